// The map camera and the route lines it draws (the map screen's views of the world), and the GPS
// camera of the driving display's heading-up view.
#include "content/ContentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "environment/camera/CameraGroupRegistry.h"
#include "environment/gps/GpsCamera.h"
#include "environment/gps/MapCamera.h"
#include "ui/map/RoutePreview.h"

using namespace engine;

namespace {

// The map's colours are its own, by day and by night: unlit. Its textures have no depth, so what
// lies on top is drawn later: the roads (queue 2000), then the route lines (2100), then the markers
// and route stops (2200).
std::shared_ptr<Material> mapMaterial(Color colour, int queue) {
    auto m = Material::create("Unlit/Color");
    m->setColor(colour);
    m->setRenderQueue(queue);
    return m;
}

// A top-down orthographic camera over the map's ground colour, drawing one layer into the texture
// its view asks for; off until then. Made inactive: the caller adds its own component, then wakes it.
GameObject* mapViewCamera(GameObject* root, const char* name, const char* layer, float size, float far, float depth) {
    GameObject* g = GameObject::create(name, root->transform());
    g->setActive(false);
    auto* cam = g->addComponent<Camera>();
    cam->setOrthographic(true);
    cam->setOrthographicSize(size);
    cam->setNearClipPlane(1.0f);
    cam->setFarClipPlane(far);
    cam->setCullingMask(1 << LayerMask::nameToLayer(layer));
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor({0.16f, 0.2f, 0.18f, 1.0f});
    cam->setDepth(depth);
    cam->setEnabled(false);
    return g;
}

// Above the GPS map at the scene origin (the GPS navigator's frame): the camera that draws layer
// "Map" into the map screen's texture, and the route lines it shows.
GameObject* buildMapCamera() {
    const int mapLayer = LayerMask::nameToLayer("Map");
    GameObject* root = GameObject::createTemplate("MapViews");
    GameObject* camObject = mapViewCamera(root, "MapCamera", "Map", 250.0f, 3000.0f, -10.0f);
    camObject->addComponent<CameraGroupRegistry>()->group = "Map";
    camObject->addComponent<MapCamera>();
    camObject->setActive(true);

    // The GPS view: layer "GPS" (the GPS map's blocks, the route line, the markers), straight down
    // over the driven vehicle with its heading at the top.
    GameObject* gpsObject = mapViewCamera(root, "GpsCamera", "GPS", 70.0f, 1000.0f, -11.0f);
    gpsObject->addComponent<GpsCamera>();
    gpsObject->setActive(true);

    GameObject* previewObject = GameObject::create("RoutePreview", root->transform());
    previewObject->setActive(false);
    auto* preview = previewObject->addComponent<RoutePreview>();
    auto line = [&](const char* name, Color c, float width) {
        GameObject* g = GameObject::create(name, previewObject->transform());
        g->setLayer(mapLayer);
        auto* l = g->addComponent<LineRenderer>();
        l->setSharedMaterial(mapMaterial(c, 2100));
        l->startWidth = l->endWidth = width;
        l->setEnabled(false);
        return l;
    };
    preview->routeLines = line("Route", {0.2f, 0.6f, 1.0f, 1.0f}, 1.0f);
    LineRenderer* legBase = line("Leg", {1, 1, 1, 1}, 1.0f);
    legBase->gameObject()->setActive(false);
    preview->previewLinesBase = legBase;
    preview->previewMaterials = {mapMaterial({0.95f, 0.63f, 0.12f, 1}, 2100),
                                 mapMaterial({0.3f, 0.9f, 0.4f, 1}, 2100)};
    GameObject* stop = GameObject::create("Stop", previewObject->transform());
    Primitives::createChild(stop->transform(), PrimitiveType::Cylinder, "Disc",
                            mapMaterial({0.95f, 0.95f, 0.95f, 1}, 2200), {}, {14, 0.5f, 14});
    GameObject* number = GameObject::create("Number", stop->transform());
    number->transform()->setLocalPosition({0, 2.0f, 0});
    number->transform()->setLocalRotation(Quaternion::euler(90, 0, 0));
    auto* text = number->addComponent<TextMesh>();
    text->setCharacterSize(1.0f);
    text->setFontSize(80);
    text->setAnchor(TextAnchor::MiddleCenter);
    text->setColor({0.05f, 0.05f, 0.05f, 1});
    number->addComponent<MeshRenderer>();
    auto* item = stop->addComponent<RouteStopItem>();
    item->label = text;
    stop->setLayerRecursively(mapLayer);
    stop->setActive(false);
    preview->basePoint = item;
    previewObject->setActive(true);
    return root;
}

const ContentRegistration registration([] { Resources::registerTemplate("Environment/MapViews", buildMapCamera); });

}  // namespace
