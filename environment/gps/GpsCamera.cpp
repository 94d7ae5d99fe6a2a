/*
 * Keeps a camera looking down on GpsNavigator's follow target, turned with its heading, and draws
 * it into a texture. getRenderTexture attaches that texture and releaseRenderTexture takes it off;
 * lateUpdate switches the camera on only while one is attached and the TestGPS setting allows it.
 * The listeners added in awake change the global detail setting just around this camera's own
 * draw.
 */
#include "environment/gps/GpsCamera.h"

#include <algorithm>

#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "environment/gps/GpsNavigator.h"
#include "environment/gps/MapCamera.h"

using engine::Vector3;

void GpsCamera::awake() {
    claimInstance();
    camera_ = getComponent<engine::Camera>();
    // Far-away pieces stay in their finer level while this camera draws.
    preCull_ = engine::Camera::onPreCull().addListener([this](engine::Camera* c) {
        // The event reports every camera, and the others must keep the game's own bias.
        if (c != camera_) return;
        savedLodBias_ = engine::QualitySettings::lodBias();
        engine::QualitySettings::setLodBias(2.0f);
    });
    postRender_ = engine::Camera::onPostRender().addListener([this](engine::Camera* c) {
        if (c == camera_) engine::QualitySettings::setLodBias(savedLodBias_);
    });
}

void GpsCamera::onDestroy() {
    if (preCull_ >= 0) engine::Camera::onPreCull().removeListener(preCull_);
    if (postRender_ >= 0) engine::Camera::onPostRender().removeListener(postRender_);
    releaseInstance();
}

std::shared_ptr<engine::RenderTexture> GpsCamera::getRenderTexture(int width, int height) {
    return MapCamera::targetOfSize(camera_, width, height, 1, texWidth_, texHeight_);
}

void GpsCamera::releaseRenderTexture() {
    if (camera_) camera_->setTargetTexture(nullptr);
    // targetOfSize raises sizes to at least 1, so a remembered 0 never matches and the next
    // request makes a new texture.
    texWidth_ = texHeight_ = 0;
}

void GpsCamera::lateUpdate() {
    if (!camera_) return;
    // Only into the GPS view's texture: without one it would draw over the screen.
    const bool on = (!GameSettings::instance || GameSettings::instance->getBool("TestGPS", true)) && camera_->targetTexture();
    if (camera_->enabled() != on) camera_->setEnabled(on);
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    engine::Transform* target = gps ? gps->getFollowTarget() : nullptr;
    if (!target) return;
    Vector3 heading = target->forward();
    heading.y = 0.0f;
    // A target pointing straight up or down has no ground heading; world forward stands in.
    if (heading.sqrMagnitude() < 1e-8f) heading = Vector3(0, 0, 1);
    // Looking straight down with the heading at the top of the view, then tilted.
    engine::Quaternion rotation = engine::Quaternion::lookRotation(Vector3(0, -1, 0), heading.normalized());
    rotation = rotation * engine::Quaternion::euler(angle, 0.0f, 0.0f);
    transform()->setRotation(rotation);
    // Backing off along the view direction keeps the target centred at any tilt; with angle 0 the
    // camera sits exactly height above it.
    transform()->setPosition(target->position() - transform()->forward() * height);
}
