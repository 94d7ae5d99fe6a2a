/*
 * Turns a vehicle's JSON data record into a template object: a root with a rigidbody, state store,
 * drive, wheels, lamps, doors, dashboard, cameras, mirrors and sounds. The build steps share one
 * Build, which holds the root, and each hangs its parts below that root. Later steps find earlier
 * ones by pointer or by child path, so the names given to objects and the order in buildFrom
 * matter. Much of the wiring at run time goes through state names: a lamp, needle or lever is
 * given the name of the state it follows. Bad data raises an exception on the way, which build
 * turns into a log entry and a null result.
 */
#include "content/vehicles/VehicleTemplates.h"

#include "content/ContentRegistration.h"
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "content/environment/EnvironmentContent.h"
#include "content/vehicles/TemplateBuild.h"
#include "content/vehicles/VehicleSounds.h"
#include "content/vehicles/VehicleWorkshopFitting.h"
#include "core/persistence/ObjectStateStore.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/DataRecord.h"
#include "engine/resources/Resources.h"
#include "environment/camera/CabSeatCamera.h"
#include "environment/camera/OrbitCamera.h"
#include "environment/rain/WindshieldRain.h"
#include "vehicles/parts/AnimatedDoor.h"
#include "vehicles/parts/LightFlare.h"
#include "vehicles/parts/MirrorCamera.h"
#include "vehicles/parts/WheelSpray.h"
#include "vehicles/state/BlinkingLight.h"
#include "vehicles/state/StateAnimatedDoor.h"
#include "vehicles/state/StateGaugeNeedle.h"
#include "vehicles/state/StateGroupMember.h"
#include "vehicles/state/StateObjectToggler.h"
#include "vehicles/state/StateRotator.h"
#include "vehicles/state/SteeringWheelVisual.h"
#include "vehicles/state/VehicleAssembly.h"
#include "vehicles/state/WiperController.h"
#include "vehicles/trailer/CouplingAnchor.h"
#include "vehicles/trailer/TrailerCoupler.h"
#include "vehicles/trailer/TrailerUnit.h"
#include "vehicles/unit/AntiRollBar.h"
#include "vehicles/unit/AutomaticGearbox.h"
#include "vehicles/unit/CenterOfMassAdjuster.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/GearShifter.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "vehicles/unit/SuspendedWheel.h"
#include "vehicles/unit/VehicleConfigText.h"
#include "vehicles/unit/VehicleWheel.h"
#include "vehicles/unit/WheelSettings.h"

using namespace engine;
using nlohmann::json;
using VehicleTemplateBuild::Build;
using VehicleTemplateBuild::color;
using VehicleTemplateBuild::vec3;

namespace {

// Returns the part marked as the support leg, if any.
GameObject* buildShapes(Build& b, const json& data) {
    // The name is part of a contract: buildDashboard looks for "Body/Windscreen" and fillAssembly
    // for "Body" and "Body/Cab", so renaming this object would silently drop the rain and the
    // cabin entry.
    GameObject* body = b.child(b.root->transform(), "Body");
    GameObject* support = nullptr;
    for (const json& s : data.value("shapes", json::array())) {
        GameObject* part = b.shape(body->transform(), s);
        // With several shapes marked, the last one wins. With none the result stays null, and
        // buildFrom hands it on to a trailer alone.
        if (s.value("support", false)) support = part;
    }
    return support;
}

// Adds the controller to all kinds of vehicle, since a trailer also needs brake torques and the
// other settings. `engine` is true for drivable vehicles and decides whether a gearbox is read and
// added. Numbers left out of the data take the defaults given here, and brake and steering values
// then become 0.
SimpleVehicleController* buildDrive(Build& b, const json& d, bool engine) {
    auto* dm = b.root->addComponent<SimpleVehicleController>();
    dm->brakeTorque = d.value("brakeTorque", 0.0f);
    dm->handBrakeTorque = d.value("handBrakeTorque", 0.0f);
    dm->steerMax = d.value("steerMax", 0.0f);
    dm->overturnAngle = d.value("overturnAngle", 70.0f);
    // Each curve entry is a pair, engine speed first and torque second. An entry with fewer than
    // two numbers throws and fails the whole build.
    for (const json& k : d.value("torqueCurve", json::array())) dm->curveTorqueRPM.addKey(k.at(0).get<float>(), k.at(1).get<float>());
    // Smoothing needs a second pass, because a key's tangent depends on its neighbours on both
    // sides and the later one does not exist while keys are still being added.
    for (int i = 0; i < dm->curveTorqueRPM.length(); ++i) dm->curveTorqueRPM.smoothTangents(i);
    for (const json& g : d.value("gears", json::array())) dm->gears.push_back({g.get<float>()});
    dm->differentialRatio = d.value("differentialRatio", 1.0f);
    dm->transmissionEfficiency = d.value("transmissionEfficiency", 1.0f);
    dm->minEngineRPM = d.value("minEngineRPM", 300.0f);
    dm->minEngineRPMToDeath = d.value("minEngineRPMToDeath", 50.0f);
    dm->maxGearRPM = d.value("maxGearRPM", 2000.0f);
    dm->maxSpeed = d.value("maxSpeed", 120.0f);
    dm->overRPMBrake = d.value("overRPMBrake", 0.1f);
    dm->cruiseControlAccelFactor = d.value("cruiseControlAccelFactor", 1.0f);
    dm->cruiseControlBrakeFactor = d.value("cruiseControlBrakeFactor", 1.0f);
    // Vehicles without an engine leave here, so their data needs no "gearbox". For a drivable one
    // the next lookup throws if it is absent.
    if (!engine) return dm;
    const json& box = d.at("gearbox");
    if (box.value("type", "manual") == "automatic") {
        auto* a = b.root->addComponent<AutomaticGearbox>();
        a->gearChangeDelay = box.value("gearChangeDelay", 1.0f);
        a->gearChangeMinRPM = box.value("gearChangeMinRPM", 1000.0f);
        a->gearChangeMaxRPM = box.value("gearChangeMaxRPM", 1500.0f);
        a->automaticWait = box.value("automaticWait", 1.0f);
        a->jumpGearRPM = box.value("jumpGearRPM", 10.0f);
        dm->automatic = true;
    } else {
        // Any type other than "automatic", a misspelt one included, ends up with the manual
        // shifter.
        b.root->addComponent<GearShifter>();
    }
    return dm;
}

// A tyre of the given size with a hub, as the wheel's visible model (its own rotation stays the
// body's, so the wheel's axes are the body's).
void tyreVisual(Build& b, Transform* wheel, float radius, float width, float xOffset = 0.0f) {
    // The cylinder stands along y, so the 90 degree turn about z lays it along the axle. The hub
    // is 55% of the tyre's diameter and 2% wider, so its end faces stand just proud of the tyre's:
    // a radius of 0.5 gives a tyre 1.0 across and a hub 0.55 across.
    b.visual(wheel, "Tyre", PrimitiveType::Cylinder, {2 * radius, width, 2 * radius}, Color(0.08f, 0.08f, 0.08f),
             {xOffset, 0, 0}, {0, 0, 90});
    b.visual(wheel, "Hub", PrimitiveType::Cylinder, {1.1f * radius, width * 1.02f, 1.1f * radius}, Color(0.72f, 0.72f, 0.7f),
             {xOffset, 0, 0}, {0, 0, 90});
}

// Builds one object per axle that carries the settings, and under it a left and a right wheel that
// point to those settings. The model "package" uses VehicleWheel and gives a twin pair two wheels,
// while any other value uses a plain SuspendedWheel, one per side, with spray.
void buildWheels(Build& b, const json& w) {
    bool package = w.value("model", "engine") == "package";
    const json& tyre = w.at("tyre");
    GameObject* wheels = b.child(b.root->transform(), "Wheels");
    for (const json& a : w.at("axles")) {
        std::string name = a.at("name").get<std::string>();
        // The axle has an offset along z alone. The wheels below it are raised by their radius, so
        // the data's origin lies at the height where the tyres touch the ground.
        GameObject* axle = b.child(wheels->transform(), "Axle " + name, {0, 0, a.at("z").get<float>()});
        auto* friction = axle->addComponent<WheelFrictionSettings>();
        // A twin pair grips through its inner tyre alone (the outer one has no grip of its own), so
        // twin axles name a higher grip of their own.
        friction->friction = a.value("friction", tyre.value("friction", 1.0f));
        friction->staticFriction = tyre.value("staticFriction", 1.0f);
        friction->idleFriction = tyre.value("idleFriction", 1.0f);
        friction->highSpeedFriction = tyre.value("highSpeedFriction", 1.0f);
        auto* config = axle->addComponent<WheelConfig>();
        // Friction, size and suspension exist once per axle and are shared by pointer, so changing
        // one of them at run time affects the wheels on both sides, twins included.
        config->tireConfig = friction;
        config->radius = a.at("radius").get<float>();
        config->width = a.value("width", 0.3f);
        config->mass = a.value("mass", 20.0f);
        auto* limits = axle->addComponent<SuspensionLimits>();
        const json& s = a.at("suspension");
        limits->min = s.at("min").get<float>();
        limits->max = s.at("max").get<float>();
        limits->spring = s.value("spring", 35000.0f);
        limits->damper = s.value("damper", 4500.0f);
        // A missing or zero "antiRoll" adds no bar at all, not one with zero force.
        if (a.value("antiRoll", 0.0f) > 0.0f) axle->addComponent<AntiRollBar>()->forceFactor = a.at("antiRoll").get<float>();

        // The track is the full distance between the two wheel centres. A track of 2.0 puts them
        // at x -1.0 and 1.0, and a twin offset of 0.35 puts the outer tyres at -1.35 and 1.35.
        float half = a.at("track").get<float>() * 0.5f;
        float twin = a.value("twinOffset", 0.0f);
        for (float side : {-1.0f, 1.0f}) {
            // Holds what an inner and an outer twin wheel have in common. Drive torque is left
            // out: it is set on the inner wheel alone, after this call.
            auto setUp = [&](SuspendedWheel* sw) {
                sw->suspensionConfig = limits;
                sw->wheelConfig = config;
                sw->isSteer = a.value("steer", false);
                sw->isSuspend = a.value("liftable", false);
            };
            const char* sideName = side < 0 ? "L" : "R";
            GameObject* inner = b.child(axle->transform(), std::string("Wheel ") + name + " " + sideName,
                                        {side * half, config->radius, 0});
            SuspendedWheel* sw = package ? static_cast<SuspendedWheel*>(inner->addComponent<VehicleWheel>())
                                         : inner->addComponent<SuspendedWheel>();
            setUp(sw);
            sw->isTorque = a.value("torque", false);
            if (twin > 0.0f && package) {
                tyreVisual(b, inner->transform(), config->radius, config->width);
                GameObject* outer = b.child(axle->transform(), std::string("Wheel ") + name + " " + sideName + " Twin",
                                            {side * (half + twin), config->radius, 0});
                auto* tw = outer->addComponent<VehicleWheel>();
                setUp(tw);
                // The cast is valid because this branch runs only for the package model, where the
                // inner wheel was created as a VehicleWheel. Loosening the condition above would
                // make it undefined behaviour.
                tw->mirrorWheel = static_cast<VehicleWheel*>(sw);
                tyreVisual(b, outer->transform(), config->radius, config->width);
            } else {
                // A twin on the engine's colliders is one wide wheel that shows both tyres.
                tyreVisual(b, inner->transform(), config->radius, config->width);
                // The offset takes the sign of the side, so the second tyre always appears on the
                // outside: with an offset of 0.35 it is drawn at -0.35 on the left wheel and at
                // 0.35 on the right.
                if (twin > 0.0f) tyreVisual(b, inner->transform(), config->radius, config->width, side * twin);
            }
            if (!package) {
                // One radius below the wheel's centre is the point where the tyre meets the road,
                // which is where the drops should start.
                GameObject* spray = b.child(inner->transform(), "Spray", {0, -config->radius, 0});
                auto* p = spray->addComponent<ParticleSystem>();
                p->main.startLifetime = 0.8f;
                p->main.startSpeed = 3.0f;
                p->main.startSize = 0.5f;
                p->main.startColor = Color(0.8f, 0.85f, 0.9f, 0.35f);
                p->main.gravityModifier = 0.6f;
                p->main.maxParticles = 120;
                p->emission.rateOverTime = 60.0f;
                // Starts at zero, so no spray comes out until something raises it. At the full 60
                // drops a second, each living 0.8 s, about 48 are alive at once, well under the
                // cap of 120.
                p->emission.rateOverTimeMultiplier = 0.0f;
                spray->addComponent<WheelSpray>();
            }
        }
    }
}

// Lamps are grouped by the state bool that lights them: each group's toggler shows its lamps (light
// and flare) while the bool is on. Blinkers turn a steady request ("RepeatLeftArrowLight") into the
// blinking bool the indicator lamps follow, which trailers copy.
void buildLamps(Build& b, const json& data) {
    // Without lamps or blinkers no "Lamps" object is made, and the lamp lookups in fillAssembly
    // then give null.
    if (!data.contains("lamps") && !data.contains("blinkers")) return;
    GameObject* lamps = b.child(b.root->transform(), "Lamps");
    for (const json& k : data.value("blinkers", json::array())) {
        GameObject* g = b.child(lamps->transform(), "Blinker " + k.at("lightState").get<std::string>());
        auto* blink = g->addComponent<BlinkingLight>();
        blink->state = k.at("state").get<std::string>();
        blink->lightState = k.at("lightState").get<std::string>();
        blink->interval = k.value("interval", 0.5f);
    }
    std::map<std::string, GameObject*> groups;
    for (const json& l : data.value("lamps", json::array())) {
        std::string state = l.at("state").get<std::string>();
        // A reference to the map's slot: a state seen for the first time gets a null entry, and
        // assigning to `group` below fills that entry. Two lamps with the state "LowLight"
        // therefore share one group and one toggler. Taking a copy of the pointer would make a new
        // group for each lamp.
        GameObject*& group = groups[state];
        if (!group) {
            // The group is named exactly after its state, which is how fillAssembly finds
            // "Lamps/LowLight" and the others. The state names in the data must match those paths.
            group = b.child(lamps->transform(), state);
            auto* toggler = group->addComponent<StateObjectToggler>();
            toggler->state = state;
            toggler->imediate = true;
        }
        // Lamps shine forward along z by default, and "back" turns them round to face behind the
        // vehicle.
        Vector3 euler = l.value("back", false) ? Vector3(0, 180, 0) : Vector3();
        GameObject* lamp = b.child(group->transform(), "Lamp " + state, vec3(l, "position"), euler);
        lamp->addComponent<StateGroupMember>()->state = state;
        auto* light = lamp->addComponent<Light>();
        light->setType(l.value("type", "point") == "spot" ? LightType::Spot : LightType::Point);
        Color c = color(l, "color", Color::white());
        light->setColor(c);
        light->setIntensity(l.value("intensity", 1.0f));
        light->setRange(l.value("range", 10.0f));
        light->setSpotAngle(l.value("spotAngle", 50.0f));
        auto* flare = lamp->addComponent<LightFlare>();
        flare->light = light;
        flare->colorTint = c;
        float size = l.value("flareSize", 0.1f);
        // A small bright core and a fainter halo around it, 2.5 times as large at 35% opacity. A
        // flare size of 0.1 gives a halo of 0.25.
        flare->flares = {Flare{{0, 0}, {1, 1}, size, 0.01f, c}, Flare{{0, 0}, {1, 1}, size * 2.5f, 0.02f, c.withAlpha(0.35f)}};
        // A beam's pool of light on the road ahead (the spot light alone only grazes the ground), shown
        // and hidden with its lamp.
        if (light->type() == LightType::Spot && !l.value("back", false)) {
            // The pool grows with the light's range within limits. A range of 60 gives a reach of
            // 33 and a width of 14.85, cut to 10. A range of 10 gives 5.5, raised to 6, and a
            // width of 2.7, raised to 3.
            float reach = Mathf::clamp(light->range() * 0.55f, 6.0f, 45.0f);
            float width = Mathf::clamp(reach * 0.45f, 3.0f, 10.0f);
            Vector3 at = vec3(l, "position");
            // The position is relative to the lamp, so subtracting the lamp's height brings the
            // pool down to 0.05 above the vehicle's origin plane, however high the lamp sits. Its
            // centre lies half the reach plus 1.5 ahead. The tint follows the intensity but stays
            // between 30% and 100%, so a weak lamp still shows.
            EnvironmentContent::addLightPool(lamp->transform(), {0.0f, 0.05f - at.y, 1.5f + reach * 0.5f}, width, reach,
                                             (c * Mathf::clamp(light->intensity() * 0.6f, 0.3f, 1.0f)).withAlpha(1.0f));
        }
    }
}

// The cab's dashboard: gauge needles, the steering wheel, the indicator lever, the handbrake key
// and the wipers, all following the vehicle's state store.
void buildDashboard(Build& b, const json& data) {
    if (!data.contains("dashboard")) return;
    const json& d = data.at("dashboard");
    GameObject* dash = b.child(b.root->transform(), "Dashboard", vec3(d, "position"), vec3(d, "rotation"));
    for (const json& g : d.value("gauges", json::array())) {
        std::string state = g.at("state").get<std::string>();
        GameObject* dial = b.child(dash->transform(), "Gauge " + state, vec3(g, "position"));
        b.visual(dial->transform(), "Face", PrimitiveType::Cylinder, {0.16f, 0.01f, 0.16f}, Color(0.05f, 0.05f, 0.06f), {}, {90, 0, 0});
        // An empty pivot at the centre of the dial, set slightly towards the driver so that it is
        // not hidden in the face. The pointer hangs off it by 0.03, so turning the pivot swings
        // the pointer about its lower end instead of its middle.
        GameObject* needle = b.child(dial->transform(), "Needle", {0, 0, -0.01f});
        b.visual(needle->transform(), "Pointer", PrimitiveType::Cube, {0.008f, 0.065f, 0.004f}, Color(1.0f, 0.35f, 0.1f), {0, 0.03f, 0});
        auto* n = needle->addComponent<StateGaugeNeedle>();
        n->state = state;
        n->min = g.value("min", 0.0f);
        n->max = g.value("max", 1.0f);
        n->rotationMin = g.value("rotationMin", 120.0f);
        n->rotationMax = g.value("rotationMax", -120.0f);
        // The needle turns about the dial's own z axis, which runs through the face towards the
        // driver.
        n->up = Vector3::forward();
    }
    if (d.contains("steeringWheel")) {
        const json& w = d.at("steeringWheel");
        GameObject* wheel = b.child(dash->transform(), "SteeringWheel", vec3(w, "position"), vec3(w, "rotation"));
        float size = w.value("diameter", 0.45f);
        b.visual(wheel->transform(), "Rim", PrimitiveType::Cylinder, {size, 0.03f, size}, Color(0.1f, 0.1f, 0.1f), {}, {90, 0, 0});
        b.visual(wheel->transform(), "Spoke", PrimitiveType::Cube, {size * 0.9f, 0.04f, 0.035f}, Color(0.2f, 0.2f, 0.2f));
        wheel->addComponent<SteeringWheelVisual>();
    }
    // Builds one stalk that turns to the angle listed for the current value of a state; ArrowDir
    // -1, for example, gives -12 degrees. `key` is both the JSON field holding the position and
    // the new object's name, and a missing field builds nothing. fillAssembly recognises these
    // levers by their state names, so both places must change together.
    auto lever = [&](const char* key, const char* state, std::vector<StateRotation> table, Vector3 dir) {
        if (!d.contains(key)) return;
        GameObject* g = b.child(dash->transform(), key, vec3(d, key));
        b.visual(g->transform(), "Stalk", PrimitiveType::Cube, {0.015f, 0.015f, 0.12f}, Color(0.15f, 0.15f, 0.15f), {0, 0, 0.06f});
        auto* r = g->addComponent<StateRotator>();
        r->state = state;
        r->rotations = std::move(table);
        r->dir = dir;
        r->speed = 120.0f;
    };
    lever("indicatorLever", "ArrowDir", {{-1, -12.0f}, {0, 0.0f}, {1, 12.0f}}, Vector3::right());
    lever("handbrakeKey", "HandBrakeMode", {{0, 0.0f}, {1, 45.0f}}, Vector3::right());
    if (d.contains("wipers")) {
        const json& w = d.at("wipers");
        // One controller on the root serves the whole set, and each wiper below listens to the
        // same "Windshield" state, so they sweep together.
        b.root->addComponent<WiperController>();
        float length = w.value("length", 0.8f), sweep = w.value("sweep", 95.0f), seconds = w.value("sweepTime", 0.9f);
        int i = 0;
        std::vector<Transform*> bladeBase, bladeTip;
        for (const json& at : w.at("positions")) {
            Vector3 p{at.at(0).get<float>(), at.at(1).get<float>(), at.at(2).get<float>()};
            GameObject* hinge = b.child(b.root->transform(), "Wiper " + std::to_string(i++), p);
            // The animator sits on the hinge and its clips address this child as "Arm", so the
            // name must stay as the curves have it. The blade is moved up by half its length to
            // make it swing about its lower end.
            GameObject* arm = b.child(hinge->transform(), "Arm");
            b.visual(arm->transform(), "Blade", PrimitiveType::Cube, {0.02f, length, 0.02f}, Color(0.05f, 0.05f, 0.05f), {0, length * 0.5f, 0});
            // Base and tip are added in the same pass, so equal indices in the two lists belong to
            // the same blade. The rain further down receives them in that order.
            bladeBase.push_back(arm->transform());
            bladeTip.push_back(b.child(arm->transform(), "Tip", {0, length, 0})->transform());
            auto clip = [&](const char* name, float from, float to) {
                auto c = AnimationClip::create(name);
                c->setCurve("Arm", "localEulerAngles.z", AnimationCurve::easeInOut(0.0f, from, seconds, to));
                c->setLength(seconds);
                return c;
            };
            auto controller = AnimatorController::create("Wiper");
            // The resting state has no clip, just a length. "Open" then sweeps from 0 to -sweep
            // and "Close" starts from the angle where "Open" ended, so the blade does not jump
            // between them.
            controller->addState("Start").length = seconds;
            controller->addState("Open", clip("Wiper Open", 0.0f, -sweep));
            controller->addState("Close", clip("Wiper Close", -sweep, 0.0f));
            auto* animator = hinge->addComponent<Animator>();
            animator->setController(controller);
            auto* wiper = hinge->addComponent<StateAnimatedDoor>();
            wiper->state = "Windshield";
            wiper->repeat = true;
            wiper->animator = animator;
        }
        // Rain on the windscreen: drops painted by a camera in the cab looking out through the
        // glass, wiped by the blades.
        if (Transform* glass = b.root->transform()->find("Body/Windscreen")) {
            // Stands 1.0 behind the pane, looking forward through it. The pane's local position
            // can be used directly under the root because "Body" is created there without an
            // offset. The pane comes from buildShapes, which must therefore have run already.
            GameObject* cam = b.child(b.root->transform(), "RainCamera", glass->localPosition() - Vector3(0, 0, 1.0f));
            auto* rain = cam->addComponent<WindshieldRain>();
            rain->size = 1.2f;
            rain->renderTextureSize = 512;
            rain->dropTexture = EnvironmentContent::rainDropTexture();
            rain->dropsPerSecond = 90.0f;
            rain->dropsSize = 0.012f;
            rain->dropsSpeed = 0.08f;
            rain->clearSpeed = 0.4f;
            for (Transform* t : bladeBase) rain->cleanersBase.emplace_back(t);
            for (Transform* t : bladeTip) rain->cleanersTop.emplace_back(t);
            // The drops are shown on the mesh child of the windscreen. If the shape has no such
            // child, the rain camera still exists but nothing is attached to the glass.
            if (Transform* pane = glass->find("Windscreen Mesh")) pane->gameObject()->addComponent<RainOnGlass>()->rainDrops = rain;
        }
    }
}

// A clip that eases the child "Leaf" about its vertical axis between two angles. The path is
// relative to the object holding the animator, so buildDoors has to give its leaf that very name.
std::shared_ptr<AnimationClip> doorClip(const std::string& name, float from, float to, float seconds) {
    auto clip = AnimationClip::create(name);
    clip->setCurve("Leaf", "localEulerAngles.y", AnimationCurve::easeInOut(0.0f, from, seconds, to));
    clip->setLength(seconds);
    return clip;
}

void buildDoors(Build& b, const json& data) {
    for (const json& d : data.value("doors", json::array())) {
        std::string name = d.at("name").get<std::string>();
        GameObject* hinge = b.child(b.root->transform(), name, vec3(d, "hinge"));
        Vector3 size = vec3(d, "size", {0.05f, 1.5f, 1.0f});
        GameObject* leaf = b.child(hinge->transform(), "Leaf");
        // Moved back by half its depth, so the front edge lies on the hinge: a panel 1.0 deep
        // reaches from z 0 to z -1.0, and the door opens about its front edge.
        b.visual(leaf->transform(), "Panel", PrimitiveType::Cube, size, Color(0.6f, 0.6f, 0.62f), {0, 0, -size.z * 0.5f});
        float angle = d.value("openAngle", 70.0f), seconds = d.value("openTime", 1.0f);
        auto controller = AnimatorController::create(name);
        controller->addState("Start").length = seconds;
        // Opening and closing use the same two angles in opposite order, so each clip begins where
        // the other ends.
        controller->addState("Open", doorClip(name + " Open", 0.0f, angle, seconds));
        controller->addState("Close", doorClip(name + " Close", angle, 0.0f, seconds));
        auto* animator = hinge->addComponent<Animator>();
        animator->setController(controller);
        auto* door = hinge->addComponent<AnimatedDoor>();
        door->state = d.value("state", "");
        door->animator = animator;
    }
}

// Makes a child with a fully positional sound that stays quiet until played. Volume holds up to a
// distance of 6 and falls off from there, with 300 as the far limit.
AudioSource* source(Build& b, Transform* parent, const std::string& name, AudioClip* clip, bool loop, float volume = 1.0f) {
    GameObject* g = b.child(parent, name);
    auto* a = g->addComponent<AudioSource>();
    a->setClip(clip);
    a->setLoop(loop);
    a->setPlayOnAwake(false);
    a->setVolume(volume);
    a->setSpatialBlend(1.0f);
    a->setMinDistance(6.0f);
    a->setMaxDistance(300.0f);
    return a;
}

void buildSounds(Build& b, const json& data, SimpleVehicleController* dm, DrivableVehicle* drivable) {
    GameObject* sounds = b.child(b.root->transform(), "Sounds", {0, 1.2f, 0});
    Transform* t = sounds->transform();
    // The engine, horn and indicator need both the data and a drivable vehicle; a "sounds" entry
    // on a trailer is ignored. The air brake below the block is added to all kinds.
    if (data.contains("sounds") && drivable) {
        const json& s = data.at("sounds");
        int cylinders = s.value("cylinders", 6);
        for (const json& layer : s.value("engine", json::array())) {
            int rpm = layer.at("rpm").get<int>();
            // Layers loop and start at volume 0, so none is heard until the controller mixes them.
            // The data's own volume goes into the controller's list instead of the source.
            // Vehicles with the same cylinder count and engine speed ask for the same clip path.
            AudioSource* a = source(b, t, "Engine " + std::to_string(rpm), VehicleSounds::engineLayer(cylinders, rpm), true, 0.0f);
            dm->sounds.push_back({static_cast<float>(rpm), a, nullptr, layer.value("pitch", 1.0f), layer.value("volume", 1.0f)});
        }
        dm->startSound = source(b, t, "Engine Start", Resources::load<AudioClip>(VehicleSounds::engineStart), false);
        dm->stopSound = source(b, t, "Engine Stop", Resources::load<AudioClip>(VehicleSounds::engineStop), false);
        dm->reverseSound = source(b, t, "Reverse Beeper", Resources::load<AudioClip>(VehicleSounds::reverseBeeper), true, 0.6f);
        AudioSource* horn = source(b, t, "Horn", Resources::load<AudioClip>(VehicleSounds::horn), true);
        horn->setPlayOnAwake(true);  // heard from the moment the horn button enables it
        horn->setEnabled(false);
        drivable->hornSound = horn;
        source(b, t, "Indicator", Resources::load<AudioClip>(VehicleSounds::indicatorClick), false, 0.5f);
    }
    source(b, t, "Air Brake", Resources::load<AudioClip>(VehicleSounds::airBrake), false, 0.8f);
}

// Adds the camera rigs and, for a drivable vehicle, the exit and door points and the mirrors.
// `drivable` is null for the other kinds, while `unit` is always set, so a trailer can still have
// an orbit view.
void buildCabin(Build& b, const json& data, DrivableVehicle* drivable, VehicleUnit* unit) {
    GameObject* rigs = b.child(b.root->transform(), "Cameras");
    if (data.contains("cameras")) {
        const json& c = data.at("cameras");
        // This fixed order decides the order of the vehicle's camera list: orbit comes first and
        // cab second, whatever the order in the data.
        for (const char* key : {"orbit", "cab"}) {
            if (!c.contains(key)) continue;
            Vector3 p = vec3(c, key);
            GameObject* rig = b.child(rigs->transform(), key == std::string("orbit") ? "Orbit" : "Cab", p);
            // Both face along the road: the orbit rig stands where the view turns about (its anchor is
            // made there), the cab rig at the driver's eyes.
            rig->transform()->setLocalRotation(Quaternion::identity());
            rig->setActive(false);
            if (key == std::string("orbit")) {
                auto* orbit = rig->addComponent<OrbitCamera>();
                // Current and target distance get the same value so that the camera does not start
                // by gliding from one to the other. Without a data entry the component's own
                // default is read back and kept. The pitch below works alike.
                orbit->distance = orbit->targetDistance = c.value("orbitDistance", orbit->distance);
                orbit->startAngleY = orbit->rotationY = c.value("orbitPitch", orbit->startAngleY);
            } else {
                rig->addComponent<CabSeatCamera>();
            }
            if (key == std::string("orbit")) unit->viewCamera = rig;
            if (drivable) drivable->cameras.emplace_back(rig);
        }
    }
    if (!drivable) return;
    // Both points face away from the vehicle's side they are on.
    auto sidePoint = [&](const char* key, const char* name) -> Transform* {
        // A point that is not in the data stays null on the vehicle; no default place is made up
        // for it.
        if (!data.contains(key)) return nullptr;
        Vector3 at = vec3(data, key);
        return b.child(b.root->transform(), name, at, {0, at.x < 0 ? -90.0f : 90.0f, 0})->transform();
    };
    drivable->exitPos = sidePoint("exit", "ExitPoint");
    drivable->doorPos = sidePoint("door", "DoorPoint");
    for (const json& m : data.value("mirrors", json::array())) {
        int n = m.at("n").get<int>();
        GameObject* mirror = b.child(b.root->transform(), "Mirror " + std::to_string(n), vec3(m, "position"), {0, 180, 0});
        b.visual(mirror->transform(), "Glass", PrimitiveType::Cube, {0.05f, 0.45f, 0.25f}, Color(0.1f, 0.12f, 0.15f));
        auto* cam = mirror->addComponent<Camera>();
        cam->setFieldOfView(35.0f);
        cam->setNearClipPlane(0.2f);
        cam->setFarClipPlane(300.0f);
        // Cameras of lower depth render earlier, so a mirror's picture is drawn before a main view
        // at depth 0.
        cam->setDepth(-1.0f);
        // As the world view: no light pools, no GPS map or its markers lying on the roads.
        cam->setCullingMask(~LayerMask::getMask({"Light", "Map", "GPS"}));
        // Each mirror would render the scene once more, so its camera starts switched off.
        cam->setEnabled(false);
        auto* mc = mirror->addComponent<MirrorCamera>();
        mc->n = n;
        mc->reflectionCamera = cam;
    }
}

// Creates the visible cargo, one box per position, all of one size and colour. Every box starts
// hidden, and the unit's list keeps them in data order. Once "loadObjects" is present, its
// "positions" are required.
void buildLoad(Build& b, const json& data, VehicleUnit* unit) {
    if (!data.contains("loadObjects")) return;
    const json& l = data.at("loadObjects");
    GameObject* load = b.child(b.root->transform(), "Load");
    Vector3 size = vec3(l, "size", Vector3::one());
    Color c = color(l, "color", Color::gray());
    int i = 0;
    for (const json& p : l.at("positions")) {
        Vector3 at{p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>()};
        GameObject* item = b.visual(load->transform(), "Load " + std::to_string(i++), PrimitiveType::Cube, size, c, at);
        item->setActive(false);
        unit->loadObjects.emplace_back(item);
    }
}

// The record of which part serves which purpose, for the set-up tools.
void fillAssembly(GameObject* root, VehicleUnit* unit, SimpleVehicleController* dm, GameObject* com) {
    // Everything here is looked up by child path or state name, so this must run after the steps
    // that create the parts. A part that was not built leaves its entry null or untouched instead
    // of failing.
    auto* a = root->addComponent<VehicleAssembly>();
    Transform* t = root->transform();
    auto object = [t](const char* path) -> GameObject* {
        Transform* found = t->find(path);
        return found ? found->gameObject() : nullptr;
    };
    a->vehicle = unit;
    a->engine = dm;
    a->lowLightBase = object("Lamps/LowLight");
    a->highLightBase = object("Lamps/HighLight");
    a->brakeLightBase = object("Lamps/BrakeLight");
    a->rearLightBase = object("Lamps/RearLight");
    a->leftArrowLightBase = object("Lamps/LeftArrowLight");
    a->rightArrowLightBase = object("Lamps/RightArrowLight");
    for (auto* n : root->getComponentsInChildren<StateGaugeNeedle>(true)) {
        // The search goes on after a match, so with two gauges on the same state the later one is
        // recorded.
        if (n->state == "Fuel") a->fuelPointer = n;
        else if (n->state == "RPM") a->rpmPointer = n;
        else if (n->state == "Speed") a->speedPointer = n;
    }
    auto wipers = root->getComponentsInChildren<StateAnimatedDoor>(true);
    // Wipers come back in the order they were built, so the first position in the data counts as
    // the left one and the second as the right one. Further wipers work but are not recorded.
    if (!wipers.empty()) a->windshieldLeft = wipers.front();
    if (wipers.size() > 1) a->windshieldRight = wipers[1];
    a->steeringWheel = root->getComponentInChildren<SteeringWheelVisual>(true);
    for (auto* r : root->getComponentsInChildren<StateRotator>(true)) {
        if (r->state == "ArrowDir") a->keyArrow = r;
        else if (r->state == "HandBrakeMode") a->keyHandBrake = r;
    }
    a->bounds = unit->boxArea;
    a->exitPoint = object("ExitPoint");
    a->cabin = object("Body/Cab");
    a->body = object("Body");
    a->centerOfMass = com->transform();
    if (GameObject* w = object("Wheels")) a->wheels = w->transform();
}

// Assembles the whole vehicle in dependency order. "body" with its mass, "drive", "wheels" and
// "unit" are required for all kinds, "fuel" for a drivable one and "anchor" for a trailer.
// Whatever is missing or unknown throws, and build catches it.
GameObject* buildFrom(std::string_view name, const json& data) {
    Build b;
    b.root = GameObject::createTemplate(std::string(name));
    GameObject* root = b.root;
    std::string kind = data.value("kind", "unit");
    bool drivable = kind == "drivable";
    if (kind != "unit" && kind != "drivable" && kind != "trailer") throw std::runtime_error("kind '" + kind + "' is unknown");

    const json& bodyData = data.at("body");
    root->addComponent<ObjectStateStore>();
    auto* rb = root->addComponent<Rigidbody>();
    rb->setMass(bodyData.at("mass").get<float>());
    rb->setDrag(bodyData.value("drag", 0.0f));
    rb->setAngularDrag(bodyData.value("angularDrag", 0.05f));
    GameObject* com = b.child(root->transform(), "CenterOfMass", vec3(bodyData, "centerOfMass"));
    GameObject* tipped = bodyData.contains("overturnedCenterOfMass")
                             ? b.child(root->transform(), "OverturnedCenterOfMass", vec3(bodyData, "overturnedCenterOfMass"))
                             : nullptr;

    GameObject* support = buildShapes(b, data);
    if (data.contains("couplingAnchor")) {
        auto* coupler = root->addComponent<TrailerCoupler>();
        // `value` returns a temporary, and binding it to a const reference keeps it alive to the
        // end of this block. Limits not named in the data keep the coupler's own defaults.
        const json& limits = data.value("coupler", json::object());
        coupler->trailerAngleLimit = limits.value("angleLimit", coupler->trailerAngleLimit);
        coupler->trailerRotationLimit = limits.value("rotationLimit", coupler->trailerRotationLimit);
        b.child(root->transform(), "CouplingAnchor", vec3(data, "couplingAnchor"))->addComponent<CouplingAnchor>();
    }
    GameObject* kingpin = data.contains("anchor") ? b.child(root->transform(), "Anchor", vec3(data, "anchor")) : nullptr;

    SimpleVehicleController* dm = buildDrive(b, data.at("drive"), drivable);
    dm->centerOfMass = com;
    dm->overtunedCenterOfMass = tipped;
    buildWheels(b, data.at("wheels"));

    auto* physics = root->addComponent<VehiclePhysicsSettings>();
    // These are copies of what the rigidbody and the controller were just given, so this block has
    // to follow buildDrive. A later change to either one does not reach the copies by itself.
    physics->mass = rb->mass();
    physics->brakeTorque = dm->brakeTorque;
    physics->handBrakeTorque = dm->handBrakeTorque;
    physics->steerMax = dm->steerMax;
    physics->centerOfMass = com->transform()->localPosition();
    root->addComponent<CenterOfMassAdjuster>()->showCOM = false;

    // `unit` ends up pointing to whichever component is added, while `driven` stays null unless
    // the vehicle is drivable. The steps below use that null to leave out the driver's parts.
    VehicleUnit* unit = nullptr;
    DrivableVehicle* driven = nullptr;
    if (drivable) {
        driven = root->addComponent<DrivableVehicle>();
        unit = driven;
        const json& fuel = data.at("fuel");
        driven->maxFuel = fuel.value("maxFuel", 100.0f);
        driven->fuelRPMConsumption = fuel.value("fuelRPMConsumption", 0.1f);
        driven->fuelThrustConsumption = fuel.value("fuelThrustConsumption", 0.001f);
    } else if (kind == "trailer") {
        auto* trailer = root->addComponent<TrailerUnit>();
        // The coupling point is optional for the other kinds, so its absence can only be judged
        // here, once the kind is known to be a trailer.
        if (!kingpin) throw std::runtime_error("a trailer needs its 'anchor'");
        trailer->anchor = kingpin;
        trailer->support = support;
        unit = trailer;
    } else {
        unit = root->addComponent<VehicleUnit>();
    }
    const json& u = data.at("unit");
    static const std::map<std::string, CargoAreaType> areas = {{"None", CargoAreaType::None}, {"Bus", CargoAreaType::Bus},
                                                               {"Truck", CargoAreaType::Truck}, {"Trailer", CargoAreaType::Trailer},
                                                               {"TrailerLong", CargoAreaType::TrailerLong}};
    // Names must match exactly, capitals included. A missing "areaType" means "None", but an
    // unknown one stops the build, so a typing error does not pass as a vehicle without cargo.
    auto area = areas.find(u.value("areaType", "None"));
    if (area == areas.end()) throw std::runtime_error("unknown areaType");
    unit->areaType = area->second;
    unit->loadBulkCapacity = u.value("loadBulkCapacity", 0.0f);
    unit->loadWeightCapacity = u.value("loadWeightCapacity", 0.0f);
    unit->skipLoadXPBonusFactor = u.value("skipLoadXPBonusFactor", 0.1f);

    if (data.contains("boxArea")) {
        const json& a = data.at("boxArea");
        GameObject* footprint = b.child(root->transform(), "BoxArea");
        auto* box = footprint->addComponent<BoxCollider>();
        box->setCenter(vec3(a, "center"));
        box->setSize(vec3(a, "size", Vector3::one()));
        // As a trigger the box marks the vehicle's footprint without colliding with anything.
        box->setIsTrigger(true);
        unit->boxArea = box;
    }
    buildLoad(b, data, unit);
    buildLamps(b, data);
    buildDoors(b, data);
    buildDashboard(b, data);
    buildCabin(b, data, driven, unit);
    buildSounds(b, data, dm, driven);

    // Comes after the lamps, dashboard and cabin, whose objects it looks up, and after the box
    // area, whose pointer it copies.
    fillAssembly(root, unit, dm, com);
    std::vector<GameObject*> decalAreas = VehicleWorkshopFitting::fit(b, data);

    int layer = LayerMask::nameToLayer(data.value("layer", "Default"));
    if (layer < 0) throw std::runtime_error("unknown layer");
    // The general layer goes onto the whole tree first and the exceptions follow. In the other
    // order this call would overwrite the layers of the light pools, the trigger box and the decal
    // areas.
    root->setLayerRecursively(layer);
    // Light pools are seen by the light projector alone.
    for (auto* r : root->getComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject()->name() == "LightPool") r->gameObject()->setLayer(LayerMask::nameToLayer("Light"));
    if (unit->boxArea) unit->boxArea->gameObject()->setLayer(LayerMask::nameToLayer("Trigger"));
    for (GameObject* area : decalAreas) area->setLayer(LayerMask::nameToLayer("DecalArea"));
    return root;
}

}  // namespace

namespace VehicleTemplates {

// Each name serves twice, as the data record's name and as the template's name, so a new vehicle
// needs an entry here and a record of the same name. The list is created on the first call and
// lives on, so the returned reference stays valid.
const std::vector<std::string>& names() {
    static const std::vector<std::string> n = {"Tractor4x2", "CityBus", "Semitrailer3Axle", "FlatbedSemitrailer2Axle"};
    return n;
}

std::string partPath(std::string_view name) { return std::string(partsFolder) + std::string(name); }

// Returns null, with a log entry, when the record is missing or its content is invalid, so callers
// must check the result. The catch covers both the errors thrown in buildFrom and those of the
// JSON library, such as a missing field or a wrong type.
GameObject* build(std::string_view name) {
    std::string dataPath = std::string(dataFolder) + std::string(name);
    auto* record = Resources::load<DataRecord>(dataPath);
    if (!record) {
        Log::error("Vehicle data '", dataPath, "' is missing");
        return nullptr;
    }
    try {
        return buildFrom(name, record->json());
    } catch (const std::exception& e) {
        Log::error("Invalid vehicle data '", dataPath, "': ", e.what());
        return nullptr;
    }
}

void registerTemplates() {
    // Registers a factory, not a finished vehicle: the data is read when the template is built, so
    // the records and sounds need not exist yet at this point. The name is captured by copy, so
    // the factory does not depend on the loop variable.
    for (const std::string& n : names()) Resources::registerTemplate(partPath(n), [n] { return build(n); });
}

}  // namespace VehicleTemplates

namespace {
// Being a namespace-scope object, it is set up during static initialisation, so no other code has
// to call registerTemplates by name.
const ContentRegistration registration([] { VehicleTemplates::registerTemplates(); });
}  // namespace
