// The game camera ("Camera") and the walking player ("Player") with its two camera rigs and skins.
#include <memory>

#include "content/ContentRegistration.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "environment/camera/GameCamera.h"
#include "environment/quality/QualityManager.h"
#include "environment/camera/OnFootLookCamera.h"
#include "environment/camera/PlayerOrbitCamera.h"
#include "environment/player/Player.h"

using namespace engine;

namespace {

// The mixer the game camera silences and muffles; kept for the whole run.
const std::shared_ptr<AudioMixer>& gameMixer() {
    static const std::shared_ptr<AudioMixer> mixer = AudioMixer::create("Game");
    return mixer;
}

GameObject* child(GameObject* parent, const char* name, Vector3 pos) {
    GameObject* g = GameObject::createTemplate(name);
    g->transform()->setParent(parent->transform(), false);
    g->transform()->setLocalPosition(pos);
    return g;
}

GameObject* shape(GameObject* parent, const char* name, PrimitiveType type, Vector3 pos, Vector3 scale, Color colour) {
    return Primitives::createChild(parent->transform(), type, name, Primitives::colouredMaterial(colour), pos, scale);
}

GameObject* buildCamera() {
    GameObject* root = GameObject::createTemplate("Camera");
    root->setTag("MainCamera");
    auto* cam = root->addComponent<Camera>();
    cam->setNearClipPlane(0.1f);
    cam->setFarClipPlane(1000.0f);
    // Light pools are drawn only into the light texture, never seen themselves; the GPS map, its
    // markers and route lines only by the map and GPS views.
    cam->setCullingMask(~((1 << LayerMask::nameToLayer("Light")) | (1 << LayerMask::nameToLayer("Map")) |
                          (1 << LayerMask::nameToLayer("GPS"))));
    root->addComponent<CameraFogClip>();
    root->addComponent<AudioListener>();
    auto* game = root->addComponent<GameCamera>();
    game->mixer = gameMixer()->master();
    game->mixerOutsideCutoff = AudioMixerGroup::kOpenCutoffHz;
    game->mixerInsideCutoff = 1500.0f;
    return root;
}

GameObject* buildPlayer() {
    GameObject* root = GameObject::createTemplate("Player");
    root->setLayer(LayerMask::nameToLayer("Entity"));
    // The capsule's bottom is the step the ground ray looks down from.
    auto* body = root->addComponent<CharacterController>();
    body->setRadius(0.3f);
    body->setHeight(1.4f);
    body->setCenter({0.0f, 1.1f, 0.0f});
    body->stepOffset = 0.0f;

    shape(root, "Body", PrimitiveType::Cylinder, {0, 0.75f, 0}, {0.5f, 0.65f, 0.35f}, Color(0.2f, 0.35f, 0.6f, 1));
    shape(root, "Face", PrimitiveType::Sphere, {0, 1.55f, 0}, {0.3f, 0.3f, 0.3f}, Color(0.9f, 0.75f, 0.62f, 1));
    GameObject* hairShort = shape(root, "HairShort", PrimitiveType::Sphere, {0, 1.66f, -0.02f}, {0.32f, 0.16f, 0.32f},
                                  Color(0.25f, 0.16f, 0.08f, 1));
    GameObject* hairCap = shape(root, "HairCap", PrimitiveType::Cylinder, {0, 1.7f, 0}, {0.34f, 0.06f, 0.34f},
                                Color(0.7f, 0.1f, 0.1f, 1));
    hairCap->setActive(false);

    // The eye just in front of the face, so the first-person view never looks out of the body.
    GameObject* look = child(root, "OnFootCamera", {0, 1.62f, 0.22f});
    look->setActive(false);
    auto* lookRig = look->addComponent<OnFootLookCamera>();
    lookRig->mouseSensitivity = 0.25f;

    GameObject* orbit = child(root, "OrbitCamera", {0, 1.3f, 0});
    orbit->setActive(false);
    auto* orbitRig = orbit->addComponent<PlayerOrbitCamera>();
    orbitRig->distance = orbitRig->targetDistance = 4.0f;
    orbitRig->minTargetDistance = 1.5f;
    orbitRig->maxTargetDistance = 12.0f;
    orbitRig->radius = 0.4f;
    orbitRig->radiusCorrection = 0.1f;
    orbitRig->minAngle = -40.0f;
    orbitRig->maxAngle = 80.0f;

    auto* player = root->addComponent<Player>();
    player->speed = 1.6f;
    player->collider = body;
    player->cameras = {lookRig, orbitRig};
    PlayerSkins hair;
    hair.name = "hair";
    hair.showName = "Hair";
    hair.skins = {hairShort, hairCap};
    player->skins.push_back(std::move(hair));
    return root;
}

const ContentRegistration registration([] {
    Resources::registerTemplate(GameCamera::templatePath, buildCamera);
    Resources::registerTemplate(Player::templatePath, buildPlayer);
});

}  // namespace
