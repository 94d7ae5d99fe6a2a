/*
 * Decides on which frames a mirror's camera draws, and with what texture size and view distance.
 * Start switches the camera off and gives it a texture if it has none; update then enables it just
 * for the frames that are this mirror's turn. Setting and quality are read anew each frame, so a
 * change takes effect while driving. Other code reads the result through the texture and the
 * on-screen test.
 */
#include "vehicles/parts/MirrorCamera.h"

#include <algorithm>

#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/unit/VehicleHost.h"

using namespace engine;

int MirrorCamera::mirrorSetting() { return GameSettings::instance ? GameSettings::instance->getInt("Mirror", 0) : 0; }

bool MirrorCamera::cheap() {
    // Without settings the level counts as 1, so only a software renderer makes the mirror cheap.
    int level = GameSettings::instance ? GameSettings::instance->getInt("QualityLevel", 1) : 1;
    return level <= 0 || QualitySettings::softwareRenderer();
}

int MirrorCamera::updatePeriod(bool cheap) { return cheap ? 6 : 3; }

bool MirrorCamera::rendersOnFrame(int frame, int n, int period) {
    // The double remainder keeps the phase in 0..2 for a negative n too: n = -1 gives 2, which
    // with period 6 means frames 4, 10, 16.
    if (period <= 0 || frame < 0) return false;
    // Up to three mirrors spread over the period: 0, 1, 2 every third frame; 0, 2, 4 every sixth.
    return frame % period == ((n % 3 + 3) % 3) * (period / 3);
}

int MirrorCamera::textureSide(bool cheap) { return cheap ? 128 : 256; }

void MirrorCamera::start() {
    if (Behaviour* r = reflection.get()) r->setEnabled(false);
    Camera* cam = reflectionCamera.get();
    if (!cam) return;
    cam->setEnabled(false);
    // Kept because update overwrites the camera's value; leaving cheap mode restores the distance
    // from here.
    farClip_ = cam->farClipPlane();
    // Copies of one vehicle template would otherwise all draw into the template's one texture.
    if (!cam->targetTexture()) cam->setTargetTexture(RenderTexture::create(textureSide(cheap()), textureSide(cheap()), 16));
}

void MirrorCamera::update() {
    bool on = mirrorSetting() > 0;
    if (Behaviour* r = reflection.get(); r && r->enabled() != on) r->setEnabled(on);
    if (Camera* cam = reflectionCamera.get()) {
        const bool low = cheap();
        bool render = on && rendersOnFrame(Time::frameCount(), n, updatePeriod(low));
        // A reflection sizes its own texture by the mirror quality; a plain mirror camera follows
        // the cheap size when the quality changes.
        const int side = textureSide(low);
        if (render && !reflection.get()) {
            auto t = cam->targetTexture();
            // Only a texture of exactly the other quality's size is replaced, for example 256 by
            // 256 once mirrors turn cheap; one of any other size stays. As this waits for a
            // rendering frame, the new texture is drawn into at once.
            if (t && (t->width() == textureSide(!low) && t->height() == textureSide(!low))) {
                t->release();
                cam->setTargetTexture(RenderTexture::create(side, side, 16));
            }
        }
        if (render && farClip_ > 0.0f) cam->setFarClipPlane(low ? std::min(farClip_, kCheapFarClip) : farClip_);
        if (cam->enabled() != render) cam->setEnabled(render);
    }
}

std::shared_ptr<Texture> MirrorCamera::mirrorTexture() const {
    Camera* cam = reflectionCamera.get();
    return cam ? cam->targetTexture() : nullptr;
}

bool MirrorCamera::isOnScreen() const {
    Camera* main = host<VehicleHost>().gameCamera();
    if (!main) return false;
    Vector3 p = main->worldToViewportPoint(transform()->position());
    // Viewport coordinates run from 0 to 1 across the view. The test on z is needed because a
    // point behind the camera can also land inside that square.
    return p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f && p.z > 0.0f;
}
