/*
 * Finds or creates the camera that the rigs share and caches it in a static reference. Each frame
 * it refreshes the fog distances and mixer volume, and each physics step it tests for a vehicle
 * shell and sets the cutoff.
 */
#include "environment/camera/GameCamera.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Resources.h"
#include "environment/camera/CameraRig.h"

GameCamera* GameCamera::existing() {
    if (GameCamera* c = current_.get()) return c;
    // The scene search covers a camera that is not yet cached, which keeps getGameCamera() from
    // making a second one.
    if (GameCamera* c = engine::findObjectOfType<GameCamera>()) {
        current_ = c;
        return c;
    }
    return nullptr;
}

GameCamera* GameCamera::getGameCamera() {
    if (GameCamera* c = existing()) return c;
    const auto* tpl = engine::Resources::load<engine::GameObject>(templatePath);
    if (!tpl) {
        engine::Log::error("Missing built-in template ", templatePath);
        return nullptr;
    }
    engine::GameObject* o = engine::instantiate(tpl);
    // The component may sit on a child of the template, even an inactive one.
    GameCamera* c = o ? o->getComponentInChildren<GameCamera>(true) : nullptr;
    current_ = c;
    return c;
}

engine::Camera* GameCamera::getCameraComponent() {
    if (!camera_) camera_ = gameObject()->getComponent<engine::Camera>();
    return camera_.get();
}

void GameCamera::awake() {
    // The first camera keeps the role; a second one waking does not displace it.
    if (current_ && current_.get() != this) return;
    current_ = this;
}

void GameCamera::onDestroy() {
    if (current_.get() == this) current_ = engine::Ref<GameCamera>();
}

void GameCamera::update() {
    if (engine::Camera* cam = getCameraComponent()) {
        // With the default factors and a far clip of 1000, fog starts at 500 and is full at 1000.
        engine::RenderSettings::setFogStartDistance(cam->farClipPlane() * startFog);
        engine::RenderSettings::setFogEndDistance(cam->farClipPlane() * endFog);
    }
    // Time scale 1 gives 0 dB, 0.5 gives -40 dB and 0 gives -80 dB.
    if (auto m = mixer ? mixer->audioMixer() : nullptr)
        m->setFloat("Volume", engine::Mathf::lerp(-80.0f, 0.0f, engine::Time::timeScale()));
}

void GameCamera::fixedUpdate() {
    static const int32_t externMask = engine::LayerMask::getMask({"Extern"});
    engine::PhysicsWorld* w = engine::PhysicsWorld::find();
    // Without a physics world the camera counts as outside.
    inside_ = w && w->checkSphere(transform()->position(), 1.0f, externMask);
    if (auto m = mixer ? mixer->audioMixer() : nullptr)
        m->setFloat("Cutoff", inside_ ? mixerInsideCutoff : mixerOutsideCutoff);
}
