#include "vehicles/parts/MirrorCamera.h"

#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/unit/VehicleHost.h"

using namespace engine;

int MirrorCamera::mirrorSetting() { return GameSettings::instance ? GameSettings::instance->getInt("Mirror", 0) : 0; }

void MirrorCamera::start() {
    if (Behaviour* r = reflection.get()) r->setEnabled(false);
    Camera* cam = reflectionCamera.get();
    if (!cam) return;
    cam->setEnabled(false);
    // Copies of one vehicle template would otherwise all draw into the template's one texture.
    if (!cam->targetTexture()) cam->setTargetTexture(RenderTexture::create(256, 256, 16));
}

void MirrorCamera::update() {
    bool on = mirrorSetting() > 0;
    if (Behaviour* r = reflection.get(); r && r->enabled() != on) r->setEnabled(on);
    if (Camera* cam = reflectionCamera.get()) {
        bool render = on && Time::frameCount() % 3 == n;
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
    return p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f && p.z > 0.0f;
}
