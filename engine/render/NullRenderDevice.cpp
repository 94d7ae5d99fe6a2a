/*
 * Runs draws without a GPU: the target, viewport and camera set beforehand are kept as state, and
 * clear and draw apply them to the render texture's CPU images. Draws are counted even when no
 * pixels can be produced. readPixels copies the result out as four floats per pixel.
 */
#include "engine/render/NullRenderDevice.h"

#include <algorithm>

#include "engine/render/CpuRasterizer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace engine {

void NullRenderDevice::setRenderTarget(RenderTexture* rt, int face) {
    target_ = rt;
    face_ = face;
}

void NullRenderDevice::clear(bool color, bool depth, Color c) {
    if (!target_) return;
    int w = target_->width(), h = target_->height();
    // The viewport is clipped to the target, so one lying wholly outside leaves empty loops and no
    // writes.
    int x0 = std::max(viewport_.x, 0), y0 = std::max(viewport_.y, 0);
    int x1 = std::min(viewport_.x + viewport_.width, w), y1 = std::min(viewport_.y + viewport_.height, h);
    if (color) {
        auto& img = target_->cpuColor(face_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Rows are packed with four floats per pixel: at width 4, pixel (2, 1) starts at
                // (1 * 4 + 2) * 4 = 24.
                float* p = &img[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
            }
    }
    if (depth && target_->depth() > 0) {
        auto& d = target_->cpuDepth(face_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) d[size_t(y) * size_t(w) + size_t(x)] = 1.0f;
    }
}

void NullRenderDevice::draw(const DrawCall& d) {
    if (!d.mesh || !d.material) return;
    int copies = d.instances ? d.instanceCount : 1;
    // Counting comes before the target and shader checks, so the statistics hold without
    // rasterising. 36 indices drawn with 3 instances add one draw call and 12 * 3 = 36 triangles.
    ++stats_.drawCalls;
    stats_.triangles += int(d.mesh->triangles(d.submesh).size() / 3) * copies;
    const Shader* shader = d.material->shader().get();
    if (!target_ || !shader || !shader->cpuFragment()) return;
    CpuRasterizer::Target t;
    t.color = target_->cpuColor(face_).data();
    t.depth = target_->depth() > 0 ? target_->cpuDepth(face_).data() : nullptr;
    t.width = target_->width();
    t.height = target_->height();
    PropertyResolver props(d.material, d.block);
    CpuRasterizer::Job job;
    job.mesh = d.mesh;
    job.submesh = d.submesh;
    job.view = camera_.view;
    job.projection = camera_.projection;
    job.viewport = viewport_;
    job.state = shader->state();
    auto* cullProp = props.find("_Cull");
    // The property overrides the shader's cull state just when the shader declares it. Clamping
    // comes before the cast, so a stray value such as 7 becomes 2.
    if (cullProp && shader->property("_Cull")) job.state.cull = CullMode(std::clamp(int(cullProp->v.x), 0, 2));
    job.invertCulling = d.invertCulling;
    job.fragment = &shader->cpuFragment();
    // The job points at props, a local, so it has to stay alive until the last copy is drawn.
    job.properties = &props;
    for (int i = 0; i < copies; ++i) {
        job.model = d.instances ? d.instances[i] : d.model;
        CpuRasterizer::draw(t, job);
    }
}

std::vector<float> NullRenderDevice::readPixels(RenderTexture* rt, RectInt r) {
    std::vector<float> out(size_t(std::max(r.width, 0)) * size_t(std::max(r.height, 0)) * 4, 0.0f);
    if (!rt) {
        for (size_t i = 3; i < out.size(); i += 4) out[i] = 1.0f;  // an opaque black screen
        return out;
    }
    // The bound face applies when reading the current target; another texture, or a face beyond
    // its count, is read from face 0.
    auto& img = rt->cpuColor(face_ < rt->faceCount() && rt == target_ ? face_ : 0);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            int sx = r.x + x, sy = r.y + y;
            // Pixels outside the texture keep the zeros they were filled with, so the result has
            // the requested size: x = -1 with width 3 gives one zero column, then columns 0 and 1.
            if (sx < 0 || sy < 0 || sx >= rt->width() || sy >= rt->height()) continue;
            std::copy_n(&img[(size_t(sy) * size_t(rt->width()) + size_t(sx)) * 4], 4,
                        &out[(size_t(y) * size_t(r.width) + size_t(x)) * 4]);
        }
    return out;
}

}  // namespace engine
