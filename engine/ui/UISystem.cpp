#include "engine/ui/UISystem.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/HierarchyChanges.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/io/FileSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/ImGuiOverlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMesh.h"

namespace engine {

namespace {
// Pixel sizes baked into the atlas; texts pick the nearest one at or above their size and scale.
constexpr float kBakedSizes[] = {14.0f, 20.0f, 28.0f, 40.0f, 56.0f};
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One atlas for the whole process: every runtime's context shares it, so the fonts are baked once,
// and only when a text is first measured or drawn (a headless start without text never bakes them).
ImFontAtlas& sharedAtlas() {
    static ImFontAtlas atlas;
    return atlas;
}

ImFontAtlas& builtAtlas() {
    ImFontAtlas& atlas = sharedAtlas();
    static bool built = false;
    if (!built) {
        built = true;
        auto bytes = FileSystem::readAllBytes(kFontPath);
        for (float size : kBakedSizes) {
            ImFontConfig cfg;
            cfg.OversampleH = 2;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = false;
            if (bytes && !bytes->empty()) {
                // The atlas keeps its own copy of the file for each size.
                void* data = IM_ALLOC(bytes->size());
                std::memcpy(data, bytes->data(), bytes->size());
                cfg.FontDataOwnedByAtlas = true;
                atlas.AddFontFromMemoryTTF(data, int(bytes->size()), size, &cfg);
            } else {
                cfg.SizePixels = size;
                atlas.AddFontDefault(&cfg);
            }
        }
        if (!bytes || bytes->empty()) Log::warning("UI font ", kFontPath, " not found; using the built-in font");
        atlas.Build();
    }
    return atlas;
}

// The atlas's texture, made for the first draw and kept for the life of the process: the atlas's
// id points at it.
void prepareAtlasTexture() {
    static std::shared_ptr<Texture2D> atlasTexture;
    builtAtlas();
    if (!atlasTexture) atlasTexture = ImGuiOverlay::prepareFonts();
}

ImU32 toImColor(Color c) {
    auto b = [](float v) { return unsigned(std::lround(Mathf::clamp01(v) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Makes `ctx` current for a scope and puts back whatever was current before.
struct ContextScope {
    ImGuiContext* previous;
    explicit ContextScope(ImGuiContext* ctx) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(ctx); }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
};
}  // namespace

UISystem::UISystem() {
    makeContext();
    registerUIAnimationProperties();
}

UISystem::~UISystem() {
    if (context_) {
        if (ImGui::GetCurrentContext() == context_) ImGui::SetCurrentContext(nullptr);
        ImGui::DestroyContext(context_);
    }
}

void UISystem::makeContext() {
    ImFontAtlas& atlas = sharedAtlas();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.DisplaySize = ImVec2(float(Screen::width()), float(Screen::height()));
    ImGui::SetCurrentContext(previous);
}

UISystem& UISystem::get() { return Runtime::current().system<UISystem>(); }

UISystem* UISystem::find() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->findSystem<UISystem>() : nullptr;
}

void UISystem::registerCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    if (!overlayInstalled_) {
        // Drawn after every camera whenever a GPU device renders the frame.
        Runtime::current().system<RenderSystem>().setOverlay([this]() { return buildDrawData(); });
        overlayInstalled_ = true;
    }
}

void UISystem::unregisterCanvas(Canvas* c) {
    std::erase(canvases_, c);
    UIHitState::changed();
}

std::vector<Canvas*> UISystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->sortingCanvas() == c) out.push_back(c);
    auto key = [](const Canvas* c) {
        const Canvas* root = c->rootCanvas();
        return std::make_tuple(root->renderMode() == RenderMode::ScreenSpaceOverlay ? 1 : 0, c->sortingOrder(), c->serial());
    };
    std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
    return out;
}

namespace {
bool isSeparateCanvas(const UINodeComponents& n) {
    Canvas* c = n.canvas;
    return c && c->isActiveAndEnabled() && c->overrideSorting() && !c->isRootCanvas();
}

bool clipsChildren(const UINodeComponents& n) {
    if (n.rectMask && n.rectMask->enabled()) return true;
    return n.mask && n.mask->enabled() && !n.graphics.empty();
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::minMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// A node inside a clip whose rect lies wholly outside it (a list row scrolled out of view) is left
// out with everything below it, from hit tests and drawing alike: a row's contents stay in the row.
bool culled(GameObject* go, const Camera* cam, const Rect& clip) {
    auto* rt = RectTransform::of(go);
    if (!rt || !go->activeInHierarchy()) return false;
    Rect r = RectTransformUtility::screenRect(rt, cam);
    return r.xMax() < clip.xMin() || r.xMin() > clip.xMax() || r.yMax() < clip.yMin() || r.yMin() > clip.yMax();
}

// The clip's extent along one axis of the screen.
std::pair<float, float> extent(const Rect& r, int axis) { return axis == 0 ? std::pair{r.xMin(), r.xMax()} : std::pair{r.yMin(), r.yMax()}; }

// Hands `fn` the children of `go` (a node inside a clip) that are not culled by `clip`, in sibling
// order or reversed, until it returns true. Children that a layout group put one after another (a
// list's rows) are found by halving: rows wholly before the clip form a run at one end of the
// siblings and rows wholly past it a run at the other, so a long list costs a few rect tests and its
// visible rows. Other children are tested one by one. True when `fn` asked to stop.
template <class Fn>
bool forChildrenInClip(GameObject* go, const UINodeComponents& n, const Camera* cam, const Rect& clip, bool reversed, Fn&& fn) {
    const std::vector<Transform*>& kids = go->transform()->children();
    const int count = int(kids.size());
    int axis = -1;
    if (count >= 8)
        for (const auto& e : n.groupControllers)
            if (auto* group = dynamic_cast<const LayoutGroup*>(e.item); group && e.usable()) axis = group->sequenceAxis();
    int first = 0, last = count;
    if (axis >= 0) {
        auto active = [&](int i) { return kids[size_t(i)]->gameObject()->activeInHierarchy() && RectTransform::of(kids[size_t(i)]->gameObject()); };
        auto along = [&](int i) { return extent(RectTransformUtility::screenRect(RectTransform::of(kids[size_t(i)]->gameObject()), cam), axis); };
        int i0 = 0, i1 = count - 1;
        while (i0 < count && !active(i0)) ++i0;
        while (i1 > i0 && !active(i1)) --i1;
        if (i1 > i0) {
            auto [lo0, hi0] = along(i0);
            auto [lo1, hi1] = along(i1);
            const float direction = (lo1 + hi1) - (lo0 + hi0);  // the way the rows run on screen
            // Plain copies: clang before 16 cannot capture a structured binding in a lambda.
            const auto clipExtent = extent(clip, axis);
            const float cmin = clipExtent.first, cmax = clipExtent.second;
            auto before = [&](int i) {
                auto [lo, hi] = along(i);
                return direction > 0 ? hi < cmin : lo > cmax;
            };
            auto past = [&](int i) {
                auto [lo, hi] = along(i);
                return direction > 0 ? lo > cmax : hi < cmin;
            };
            // The first index in [from, count) for which `test` holds, inactive rows skipped.
            auto firstWhere = [&](int from, auto test) {
                int lo = from, hi = count;
                while (lo < hi) {
                    int mid = lo + (hi - lo) / 2, j = mid;
                    while (j < hi && !active(j)) ++j;
                    if (j < hi && !test(j)) lo = j + 1;
                    else hi = mid;
                }
                return lo;
            };
            if (direction != 0.0f) {
                first = firstWhere(0, [&](int i) { return !before(i); });
                last = firstWhere(first, past);
            }
        }
    }
    for (int k = 0; k < last - first; ++k) {
        GameObject* child = kids[size_t(reversed ? last - 1 - k : first + k)]->gameObject();
        if (culled(child, cam, clip)) continue;
        if (fn(child)) return true;
    }
    return false;
}

void collect(GameObject* go, Canvas* canvas, const Camera* cam, bool root, bool clipped, Rect clip,
             std::vector<UISystem::GraphicEntry>& out) {
    if (!go->activeInHierarchy()) return;
    auto* rt = RectTransform::of(go);
    if (!rt) return;  // not a UI node: nothing below it is drawn
    const UINodeComponents& n = rt->components();
    if (!root && isSeparateCanvas(n)) return;
    for (Graphic* g : n.graphics)
        if (g->isActiveAndEnabled()) out.push_back({g, canvas, clipped, clip});
    if (clipsChildren(n)) {
        Rect r = RectTransformUtility::screenRect(rt, cam);
        clip = clipped ? intersect(clip, r) : r;
        clipped = true;
    }
    if (clipped) {
        forChildrenInClip(go, n, cam, clip, false, [&](GameObject* child) {
            collect(child, canvas, cam, false, clipped, clip, out);
            return false;
        });
        return;
    }
    for (Transform* child : go->transform()->children()) collect(child->gameObject(), canvas, cam, false, clipped, clip, out);
}

// The graphics of `go` and below that may lie under `p`, top-most first (children before the node's
// own graphics, the last sibling first): the draw order reversed. True when `visit` asked to stop.
bool hitWalk(GameObject* go, Canvas* canvas, const Camera* cam, bool root, bool clipped, Rect clip, Vector2 p,
             const std::function<bool(const UISystem::GraphicEntry&)>& visit) {
    if (!go->activeInHierarchy()) return false;
    auto* rt = RectTransform::of(go);
    if (!rt) return false;
    const UINodeComponents& n = rt->components();
    if (!root && isSeparateCanvas(n)) return false;
    bool inner = clipped;
    Rect innerClip = clip;
    if (clipsChildren(n)) {
        Rect r = RectTransformUtility::screenRect(rt, cam);
        innerClip = clipped ? intersect(clip, r) : r;
        inner = true;
    }
    const bool pointInside = p.x >= innerClip.xMin() && p.x <= innerClip.xMax() && p.y >= innerClip.yMin() && p.y <= innerClip.yMax();
    if (!inner) {
        const auto& kids = go->transform()->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (hitWalk((*it)->gameObject(), canvas, cam, false, false, clip, p, visit)) return true;
    } else if (pointInside) {
        // Inside a clip a node whose rect misses the point holds nothing under it.
        const Rect at = Rect::minMaxRect(p.x, p.y, p.x, p.y);
        if (forChildrenInClip(go, n, cam, at, true,
                              [&](GameObject* child) { return hitWalk(child, canvas, cam, false, true, innerClip, p, visit); }))
            return true;
    }
    for (auto it = n.graphics.rbegin(); it != n.graphics.rend(); ++it)
        if ((*it)->isActiveAndEnabled() && visit({*it, canvas, clipped, clip})) return true;
    return false;
}
}  // namespace

std::vector<UISystem::GraphicEntry> UISystem::graphicsInDrawOrder() const {
    std::vector<GraphicEntry> out;
    for (Canvas* c : canvasesInDrawOrder()) collect(c->gameObject(), c, c->eventCamera(), true, false, {}, out);
    return out;
}

void UISystem::visitHitCandidates(Vector2 p, const std::function<bool(const GraphicEntry&)>& visit) const {
    const std::vector<Canvas*> canvases = canvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (hitWalk((*it)->gameObject(), *it, (*it)->eventCamera(), true, false, {}, p, visit)) return;
}

void UISystem::hitStamp(std::vector<std::uint64_t>& out) const {
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return std::uint64_t(u);
    };
    out.clear();
    out.push_back(RectTransform::layoutVersion());
    out.push_back(UIHitState::version());
    out.push_back(hierarchyChanges());
    out.push_back(std::uint64_t(std::uint32_t(Screen::width())) << 32 | std::uint32_t(Screen::height()));
    for (const Canvas* c : canvases_) {
        out.push_back(std::uint64_t(reinterpret_cast<std::uintptr_t>(c)));
        out.push_back(std::uint64_t(c->isActiveAndEnabled()) | std::uint64_t(c->overrideSorting()) << 1 |
                      std::uint64_t(c->renderMode()) << 2 | std::uint64_t(std::uint32_t(c->sortingOrder())) << 32);
        out.push_back(c->transform()->changeVersion());
        const Camera* cam = c->eventCamera();
        out.push_back(std::uint64_t(reinterpret_cast<std::uintptr_t>(cam)));
        if (!cam) continue;
        out.push_back(cam->transform()->changeVersion());
        const Rect r = cam->pixelRect();
        out.push_back(bits(r.x) << 32 | bits(r.y));
        out.push_back(bits(r.width) << 32 | bits(r.height));
        const Matrix4x4 m = cam->projectionMatrix();
        for (int i = 0; i < 16; i += 2) out.push_back(bits(m.m[i]) << 32 | bits(m.m[i + 1]));
    }
}

void UISystem::beginFrame() {
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) c->updateRootRect();
    float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
    std::erase_if(fades_, [&](Ref<Graphic>& g) { return !g || !g->advanceFade(dt, udt); });
}

void UISystem::afterUpdate() { refreshLayout(); }

void UISystem::shutdown() {
    canvases_.clear();
    fades_.clear();
    drawData_ = nullptr;
}

void UISystem::addFade(Graphic* g) { fades_.emplace_back(g); }

void UISystem::refreshLayout() {
    for (Canvas* c : canvasesInDrawOrder()) {
        if (c->isRootCanvas()) c->updateRootRect();
        if (auto* rt = c->rectTransform()) LayoutRebuilder::forceRebuildLayoutImmediate(rt);
    }
    layoutFrame_ = Time::frameCount();
    layoutVersion_ = RectTransform::layoutVersion();
    layoutScreen_ = {Screen::width(), Screen::height()};
}

float UISystem::whiteU() const { return builtAtlas().TexUvWhitePixel.x; }
float UISystem::whiteV() const { return builtAtlas().TexUvWhitePixel.y; }

ImFont* UISystem::font(float pixelSize, float& scale) const {
    ImFontAtlas& atlas = builtAtlas();
    ImFont* best = nullptr;
    for (ImFont* f : atlas.Fonts) {
        best = f;
        if (f->FontSize >= pixelSize - 0.01f) break;
    }
    scale = best && best->FontSize > 0 ? pixelSize / best->FontSize : 1.0f;
    return best;
}

float UISystem::lineHeight(float pixelSize) const { return pixelSize; }

float UISystem::ascent(float pixelSize) const {
    float scale = 1.0f;
    ImFont* f = font(pixelSize, scale);
    return f ? f->Ascent * scale : pixelSize * 0.8f;
}

namespace {
struct DrawContext {
    ImDrawList* list;
    Camera* camera;
    float screenHeight;
    ImTextureID fontTexture;
    ImVec2 whiteUv;
    UIMesh mesh;
    std::vector<ImVec2> screen;
    ImVec4 clip;  // the current clip rectangle, ImGui's orientation
    bool clipped = false;  // inside a mask
};

// The CanvasGroups on one object, applied to the alpha coming from above.
float groupAlpha(const UINodeComponents& n, float alpha) {
    for (CanvasGroup* g : n.groups)
        if (g->enabled()) alpha = g->ignoreParentGroups ? g->alpha() : alpha * g->alpha();
    return alpha;
}

void drawGraphic(const Graphic& g, float alpha, DrawContext& ctx) {
    ctx.mesh.clear();
    g.populateMesh(ctx.mesh);
    UIMesh& m = ctx.mesh;
    if (m.vertices.empty() || m.indices.empty()) return;
    // A 16-bit index space per draw command; a graphic this large is cut short.
    if (m.vertices.size() >= 65535) {
        m.vertices.resize(65532);
        size_t keep = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            if (m.indices[i] < 65532 && m.indices[i + 1] < 65532 && m.indices[i + 2] < 65532) {
                m.indices[keep++] = m.indices[i];
                m.indices[keep++] = m.indices[i + 1];
                m.indices[keep++] = m.indices[i + 2];
            }
        m.indices.resize(keep);
    }
    const Matrix4x4& world = g.transform()->localToWorldMatrix();
    std::vector<ImVec2>& screen = ctx.screen;
    screen.resize(m.vertices.size());
    ImVec2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        Vector3 w = world.multiplyPoint3x4({m.vertices[i].position.x, m.vertices[i].position.y, 0.0f});
        Vector3 s = ctx.camera ? ctx.camera->worldToScreenPoint(w) : w;
        if (ctx.camera && s.z < 0.0f) return;  // behind the camera
        screen[i] = ImVec2(s.x, ctx.screenHeight - s.y);
        lo = ImVec2(std::min(lo.x, screen[i].x), std::min(lo.y, screen[i].y));
        hi = ImVec2(std::max(hi.x, screen[i].x), std::max(hi.y, screen[i].y));
    }
    // Wholly outside the clip (a row scrolled out of its list): nothing to draw.
    if (hi.x < ctx.clip.x || lo.x > ctx.clip.z || hi.y < ctx.clip.y || lo.y > ctx.clip.w) return;
    ImTextureID tex = m.texture ? static_cast<ImTextureID>(m.texture) : ctx.fontTexture;
    ctx.list->PushTextureID(tex);
    ctx.list->PrimReserve(int(m.indices.size()), int(m.vertices.size()));
    ImDrawIdx base = ImDrawIdx(ctx.list->_VtxCurrentIdx);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const auto& v = m.vertices[i];
        Color c = v.color;
        c.a *= alpha;
        ImVec2 uv = m.solid ? ctx.whiteUv : ImVec2(v.uv.x, v.uv.y);
        ctx.list->PrimWriteVtx(screen[i], uv, toImColor(c));
    }
    for (uint32_t idx : m.indices) ctx.list->PrimWriteIdx(ImDrawIdx(base + idx));
    ctx.list->PopTextureID();
}

// A graphic whose rect lies wholly outside the clip, skipped before its mesh is built (texts that may
// overflow their rect are left to the test on their glyphs).
bool outsideClip(const Graphic& g, const DrawContext& ctx) {
    if (auto* t = dynamic_cast<const Text*>(&g);
        t && (t->horizontalOverflow == HorizontalWrapMode::Overflow || t->verticalOverflow == VerticalWrapMode::Overflow))
        return false;
    auto* rt = g.rectTransform();
    if (!rt) return true;
    Rect r = RectTransformUtility::screenRect(rt, ctx.camera);
    float top = ctx.screenHeight - r.yMax(), bottom = ctx.screenHeight - r.yMin();
    return r.xMax() < ctx.clip.x || r.xMin() > ctx.clip.z || bottom < ctx.clip.y || top > ctx.clip.w;
}

void drawObject(GameObject* go, bool root, float alpha, DrawContext& ctx) {
    if (!go->activeInHierarchy()) return;
    auto* rt = RectTransform::of(go);
    if (!rt) return;
    const UINodeComponents& n = rt->components();
    if (!root && isSeparateCanvas(n)) return;
    alpha = groupAlpha(n, alpha);
    if (alpha <= 0.0f) return;
    bool maskOn = n.mask && n.mask->enabled();
    for (Graphic* g : n.graphics) {
        if (!g->isActiveAndEnabled()) continue;
        if (maskOn && !n.mask->showMaskGraphic) continue;
        if (outsideClip(*g, ctx)) continue;
        drawGraphic(*g, alpha, ctx);
    }
    bool clip = clipsChildren(n);
    ImVec4 outer = ctx.clip;
    if (clip) {
        Rect r = RectTransformUtility::screenRect(rt, ctx.camera);
        ctx.list->PushClipRect(ImVec2(r.xMin(), ctx.screenHeight - r.yMax()), ImVec2(r.xMax(), ctx.screenHeight - r.yMin()), true);
        ctx.clip = ctx.list->_ClipRectStack.back();
    }
    bool inside = clip || ctx.clipped;
    bool outerClipped = ctx.clipped;
    ctx.clipped = inside;
    if (inside) {
        Rect screenClip = Rect::minMaxRect(ctx.clip.x, ctx.screenHeight - ctx.clip.w, ctx.clip.z, ctx.screenHeight - ctx.clip.y);
        forChildrenInClip(go, n, ctx.camera, screenClip, false, [&](GameObject* child) {
            drawObject(child, false, alpha, ctx);
            return false;
        });
    } else {
        for (Transform* child : go->transform()->children()) drawObject(child->gameObject(), false, alpha, ctx);
    }
    ctx.clipped = outerClipped;
    if (clip) {
        ctx.list->PopClipRect();
        ctx.clip = outer;
    }
}
}  // namespace

void UISystem::drawCanvas(Canvas& canvas, float screenHeight) {
    ImGuiIO& io = ImGui::GetIO();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    DrawContext ctx{list, canvas.eventCamera(), screenHeight, io.Fonts->TexID, ImVec2(whiteU(), whiteV()), {}, {},
                    list->_ClipRectStack.back()};
    // A nested canvas drawn on its own still fades with the groups above it.
    float alpha = 1.0f;
    if (GameObject* parent = canvas.gameObject()->parentObject()) alpha = CanvasGroup::alphaOf(parent);
    drawObject(canvas.gameObject(), true, alpha, ctx);
}

const ImDrawData* UISystem::buildDrawData() {
    ContextScope scope(context_);
    prepareAtlasTexture();
    ImGuiIO& io = ImGui::GetIO();
    float w = float(Screen::width()), h = float(Screen::height());
    io.DisplaySize = ImVec2(w, h);
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    // The frame's layout pass ran after the updates; it is done again only when a rect, a text or a
    // graphic changed since (or the window did).
    if (layoutFrame_ != Time::frameCount() || layoutVersion_ != RectTransform::layoutVersion() ||
        layoutScreen_ != std::pair{Screen::width(), Screen::height()})
        refreshLayout();
    ImGui::NewFrame();
    for (Canvas* c : canvasesInDrawOrder()) drawCanvas(*c, h);
    ImGui::Render();
    drawData_ = ImGui::GetDrawData();
    return drawData_;
}

}  // namespace engine
