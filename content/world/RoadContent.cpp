// The built-in road kit: the two-lane road that is bent between road pieces, the four-way crossing,
// the free road node that curves a chain, and the road end. Registered under "Editor/Final/" and
// "Editor/Objects/" like every placeable.
#include "content/world/RoadContent.h"

#include <cmath>
#include <sstream>

#include "content/ContentRegistration.h"
#include "content/world/WorldKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "environment/sky/NightLightSwitch.h"
#include "environment/traffic/TrafficLight.h"
#include "environment/traffic/TrafficLightGroup.h"
#include "roads/GraphPointTag.h"
#include "roads/NavGraph.h"
#include "world/roads/RoadElement.h"
#include "world/roads/RoadMeshBender.h"
#include "world/sections/RoadPiece.h"
#include "world/objects/SafeMesh.h"
#include "world/sections/WorldSection.h"
#include "world/terrain/ElevationSkirt.h"

using namespace engine;

namespace {
constexpr NavGraphKind graphKinds[] = {NavGraphKind::Road, NavGraphKind::Human, NavGraphKind::GPS};
const char* kindName(NavGraphKind k) { return k == NavGraphKind::Road ? "Road" : k == NavGraphKind::Human ? "Human" : "GPS"; }

GameObject* child(GameObject* parent, const std::string& name, Vector3 local = {}, float yaw = 0.0f) {
    GameObject* g = GameObject::create(name, parent->transform());
    g->transform()->setLocalPosition(local);
    g->transform()->setLocalRotation(Quaternion::euler(0.0f, yaw, 0.0f));
    return g;
}

// One 10 m piece of the road's cross-section, authored the way the bender reads it: y at half height
// and pointing down the bent road's up, normals as (across, along, up).
std::shared_ptr<Mesh> roadPieceMesh() {
    const float xs[] = {-RoadContent::halfWidth - 0.5f, -RoadContent::halfWidth, -2.0f, 0.0f, 2.0f, RoadContent::halfWidth,
                        RoadContent::halfWidth + 0.5f};
    const float top = -RoadContent::surfaceHeight * 0.5f, foot = 0.25f;
    const int columns = 7, rows = 6;
    std::vector<Vector3> v, n;
    std::vector<Vector4> uv;
    for (int r = 0; r < rows; ++r) {
        const float z = RoadContent::pieceLength * float(r) / float(rows - 1);
        for (int c = 0; c < columns; ++c) {
            const bool edge = c == 0 || c == columns - 1;
            v.emplace_back(xs[c], edge ? foot : top, z);
            n.push_back(edge ? Vector3(c == 0 ? -0.7f : 0.7f, 0.0f, -0.7f) : Vector3(0, 0, -1));
            uv.emplace_back((xs[c] + RoadContent::halfWidth) / (2.0f * RoadContent::halfWidth), z / RoadContent::pieceLength, 0, 0);
        }
    }
    std::vector<std::uint32_t> t;
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            const auto a = std::uint32_t(r * columns + c), b = a + 1, d = a + std::uint32_t(columns), e = d + 1;
            // Wound so that the bent surface faces up (the bender's frame mirrors the template's
            // up): the other way round the road was culled from above and could not be seen.
            t.insert(t.end(), {a, b, d, b, e, d});
        }
    auto mesh = Mesh::create("RoadPiece");
    mesh->setVertices(std::move(v));
    mesh->setNormals(std::move(n));
    mesh->setUVs(0, std::move(uv));
    mesh->setTriangles(std::move(t));
    return mesh;
}

// A plain flat strip along one 10 m road piece for the bender, `half` metres each side of the path at
// height `y` (authored like the road piece: y down the road's up, normals as (across, along, up)),
// wound to face up once bent (the bender turns the road piece's triangles round). It serves as the
// road's shape on the GPS map, a little wider than the carriageway so that it reads at map scale, and
// as the outline of the road's elevation skirt, a metre wider than the shoulders and never drawn,
// from which the terrain is blended up or down to the road.
std::shared_ptr<Mesh> flatStripMesh(const char* name, float half, float y) {
    const int rows = 6;
    std::vector<Vector3> v, n;
    for (int r = 0; r < rows; ++r) {
        const float z = RoadContent::pieceLength * float(r) / float(rows - 1);
        for (float x : {-half, half}) {
            v.emplace_back(x, y, z);
            n.emplace_back(0, 0, -1);
        }
    }
    std::vector<std::uint32_t> t;
    for (int r = 0; r + 1 < rows; ++r) {
        const auto a = std::uint32_t(r * 2), b = a + 1, d = a + 2, e = d + 1;
        t.insert(t.end(), {a, b, d, b, e, d});
    }
    auto mesh = Mesh::create(name);
    mesh->setVertices(std::move(v));
    mesh->setNormals(std::move(n));
    mesh->setTriangles(std::move(t));
    return mesh;
}

std::shared_ptr<Mesh> gpsStripMesh() {
    return flatStripMesh("RoadGps", RoadContent::halfWidth + RoadContent::gpsMargin, -RoadContent::surfaceHeight * 0.5f);
}

std::shared_ptr<Mesh> skirtOutlineMesh() { return flatStripMesh("RoadSkirtOutline", RoadContent::halfWidth + 1.0f, 0.05f); }

// The GPS map part of a section: an object holding the baked set the map's blocks read.
BlockMeshSet* gpsSet(GameObject* root, WorldSection* s) {
    auto* set = child(root, "GPS")->addComponent<BlockMeshSet>();
    s->gs.emplace_back(set);
    return set;
}

RoadLinkInfo* link(GameObject* road, RoadElement* e, const std::string& uid, NavGraphKind kind, float across, bool invert,
                   bool block) {
    GameObject* g = child(road, uid);
    auto* line = g->addComponent<RoadLinkInfo>();
    line->uid = uid;
    line->type = kind;
    line->invert = invert;
    line->blockTransition = block;
    line->d = across;
    line->size = RoadContent::laneStep;
    e->lines.emplace_back(line);
    e->lts0.push_back(SafeTransform());
    e->los.emplace_back(across, 0.0f, 0.0f);
    e->hashKeys.push_back(uid);
    e->hashValues.emplace_back(line);
    return line;
}

void addGraphs(GameObject* root, WorldSection* s, const std::function<void(NavGraph&, NavGraphKind)>& fill = {}) {
    for (NavGraphKind kind : graphKinds) {
        auto* g = child(root, std::string(kindName(kind)) + "Graph")->addComponent<NavGraph>();
        g->type = kind;
        if (fill) fill(*g, kind);
        s->agsKeys.push_back(kind);
        s->agsValues.emplace_back(g);
    }
}

GameObject* buildRoad() {
    GameObject* g = GameObject::createTemplate(RoadContent::roadUid);
    auto* e = g->addComponent<RoadElement>();
    e->uid = RoadContent::roadUid;
    e->type = WorldObjectType::Road;
    e->section = SectionKind::Connection;
    e->groundAlign = true;
    addGraphs(g, e);

    GameObject* surface = child(g, "Surface");
    auto* filter = surface->addComponent<MeshFilter>();
    filter->setMesh(roadPieceMesh());
    auto* renderer = surface->addComponent<MeshRenderer>();
    renderer->setSharedMaterial(WorldKit::material("Asphalt"));
    auto* collider = surface->addComponent<MeshCollider>();
    auto* bender = surface->addComponent<RoadMeshBender>();
    bender->merge = true;
    e->meshes.emplace_back(bender);
    e->rmfs.emplace_back(filter);
    e->rmrs.emplace_back(renderer);
    e->rmcs.emplace_back(collider);
    e->mgs.emplace_back(nullptr);
    e->ts0.push_back(SafeTransform());
    // The second slot is bent only for the GPS map (a slot with a mesh set is left out of the scene's
    // meshes): a filter without a renderer, so the world never draws it.
    BlockMeshSet* gps = gpsSet(g, e);
    auto* gpsFilter = gps->gameObject()->addComponent<MeshFilter>();
    gpsFilter->setMesh(gpsStripMesh());
    auto* gpsBender = gps->gameObject()->addComponent<RoadMeshBender>();
    gpsBender->merge = true;
    gps->mrs.emplace_back(gpsFilter);
    gps->ts.push_back(SafeTransform());
    e->meshes.emplace_back(gpsBender);
    e->rmfs.emplace_back(gpsFilter);
    e->rmrs.emplace_back(nullptr);
    e->rmcs.emplace_back(nullptr);
    e->mgs.emplace_back(gps);
    e->ts0.push_back(SafeTransform());
    auto* lod = g->addComponent<LODGroup>();
    lod->setLODs({LOD(0.01f, {Ref<Renderer>(renderer)})});
    e->l = lod;

    // A second slot: the skirt's outline, bent like the surface; no renderer and no collider.
    GameObject* elevation = child(g, "Elevation");
    auto* outline = elevation->addComponent<MeshFilter>();
    outline->setMesh(skirtOutlineMesh());
    auto* outlineBender = elevation->addComponent<RoadMeshBender>();
    outlineBender->merge = true;
    e->meshes.emplace_back(outlineBender);
    e->rmfs.emplace_back(outline);
    e->rmrs.emplace_back(nullptr);
    e->rmcs.emplace_back(nullptr);
    e->mgs.emplace_back(nullptr);
    e->ts0.push_back(SafeTransform());
    e->elevations.emplace_back(elevation->addComponent<ElevationSkirt>());

    // Right-hand traffic: the lane on the path's right runs with it, the other against it.
    for (NavGraphKind kind : {NavGraphKind::Road, NavGraphKind::GPS}) {
        link(g, e, std::string(kindName(kind)) + "Right", kind, RoadContent::laneOffset, false, false);
        link(g, e, std::string(kindName(kind)) + "Left", kind, -RoadContent::laneOffset, true, false);
    }
    link(g, e, "WalkRight", NavGraphKind::Human, RoadContent::halfWidth + 1.0f, false, true);
    link(g, e, "WalkLeft", NavGraphKind::Human, -RoadContent::halfWidth - 1.0f, false, true);
    return g;
}

RoadPiece* piece(GameObject* root, WorldSection* s, const std::string& uid, Vector3 local, float yaw, bool intermediate) {
    auto* p = child(root, uid, local, yaw)->addComponent<RoadPiece>();
    p->uid = uid;
    p->intermadiate = intermediate;
    p->roadID = RoadContent::roadUid;
    s->rs.emplace_back(p);
    s->hashKeys.push_back(uid);
    s->hashValues.emplace_back(p);
    return p;
}

// The crossing's lanes as authoring text ("v -x y z", "l a b"): every lane coming in runs to every
// other outlet's lane going out; pedestrians cross between the four corners.
std::string crossingLines(NavGraphKind kind) {
    std::ostringstream text;
    int count = 0;
    auto vertex = [&](Vector3 p) {
        text << "v " << -p.x << ' ' << p.y + RoadContent::surfaceHeight << ' ' << p.z << '\n';
        return ++count;
    };
    const float h = RoadContent::crossingHalf;
    if (kind == NavGraphKind::Human) {
        const float c = RoadContent::halfWidth + 1.0f;
        int corners[4];
        const Vector3 at[4] = {{c, 0, c}, {-c, 0, c}, {-c, 0, -c}, {c, 0, -c}};
        for (int i = 0; i < 4; ++i) corners[i] = vertex(at[i]);
        for (int i = 0; i < 4; ++i) text << "l " << corners[i] << ' ' << corners[(i + 1) % 4] << '\n';
        // The corners reach out to where the sidewalks of the four roads end.
        for (int i = 0; i < 4; ++i) {
            const float yaw = 90.0f * float(i);
            const Vector3 out = Quaternion::euler(0, yaw, 0) * Vector3(0, 0, h);
            const Vector3 right = Quaternion::euler(0, yaw, 0) * Vector3(1, 0, 0);
            for (float side : {1.0f, -1.0f}) {
                const int end = vertex(out + right * (c * side));
                const Vector3 corner = out * (c / h) + right * (c * side);
                for (int k = 0; k < 4; ++k)
                    if (Vector3::distance(at[k], corner) < 0.01f) text << "l " << end << ' ' << corners[k] << '\n';
            }
        }
        return text.str();
    }
    int in[4], out[4];
    for (int i = 0; i < 4; ++i) {
        const Quaternion q = Quaternion::euler(0, 90.0f * float(i), 0);
        const Vector3 outlet = q * Vector3(0, 0, h), right = q * Vector3(1, 0, 0);
        in[i] = vertex(outlet - right * RoadContent::laneOffset);
        out[i] = vertex(outlet + right * RoadContent::laneOffset);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (i != j) text << "l " << in[i] << ' ' << out[j] << '\n';
    return text.str();
}

// Lights on the crossing's four ways in, at the stop line 2 m before it on the lane coming in: the
// north-south pair and the east-west pair take turns (12 s green, 3 s yellow each). The lights form a
// group whose turns and green times the editor's inspector edits; a crossing stored before the group
// existed has no values for it and keeps these, so it runs exactly as it always did.
void addTrafficLights(GameObject* crossing) {
    const float h = RoadContent::crossingHalf;
    const std::vector<float> greens(4, 12.0f);
    const std::vector<int> orders = {0, 1, 0, 1};
    const float yellow = 3.0f;
    const auto timings = TrafficLightGroup::computeTimings(greens, orders, yellow);
    GameObject* group = child(crossing, "TrafficLights");
    auto* turns = group->addComponent<TrafficLightGroup>();
    turns->uid = "TrafficLights";
    turns->showName = "Traffic lights";
    turns->yellow = yellow;
    for (std::size_t i = 0; i < greens.size(); ++i) {
        turns->greens[i] = greens[i];
        turns->orders[i] = orders[i];
    }
    if (auto* owner = crossing->getComponent<WorldObject>()) owner->os.emplace_back(turns);
    for (int i = 0; i < 4; ++i) {
        const float yaw = 90.0f * float(i);
        const Quaternion q = Quaternion::euler(0, yaw, 0);
        const Vector3 right = q * Vector3(1, 0, 0), out = q * Vector3(0, 0, 1);
        GameObject* light = child(group, "Light" + std::to_string(i), out * (h + 2.0f) - right * RoadContent::laneOffset, yaw + 180.0f);
        // The mast stands at the kerb on the right of the cars that stop here (the light's own x runs
        // that way), its lamps facing them.
        GameObject* pole = child(light, "Mast", {RoadContent::halfWidth - RoadContent::laneOffset + 0.6f, 0, 0});
        WorldKit::part(pole, "Pole", PrimitiveType::Cube, {0, 1.6f, 0}, {0.15f, 3.2f, 0.15f}, WorldKit::material("Metal"), false);
        WorldKit::part(pole, "Head", PrimitiveType::Cube, {0, 3.0f, 0}, {0.35f, 1.0f, 0.3f}, WorldKit::material("Metal"), false);
        auto* tl = light->addComponent<TrafficLight>();
        auto* phase = light->addComponent<TrafficLightPhase>();
        phase->order = orders[std::size_t(i)];
        phase->green = greens[std::size_t(i)];
        const Color colours[3] = {Color(1, 0.1f, 0.05f), Color(1, 0.7f, 0.0f), Color(0.1f, 1, 0.3f)};
        Ref<NightLightSwitch>* lamps[3] = {&tl->stopLight, &tl->waitLight, &tl->goLight};
        for (int k = 0; k < 3; ++k) {
            GameObject* lamp = child(pole, std::string("Lamp") + std::to_string(k), {0, 3.3f - 0.3f * float(k), -0.16f});
            auto m = Material::create("Standard");
            m->setColor(colours[k]);
            GameObject* glow = Primitives::createChild(lamp->transform(), PrimitiveType::Cube, "Glow", m, {}, {0.2f, 0.2f, 0.05f},
                                                       Quaternion::identity());
            auto* sw = lamp->addComponent<NightLightSwitch>();
            sw->os.emplace_back(glow);
            *lamps[k] = sw;
        }
        tl->goDuration = greens[std::size_t(i)];
        tl->waitDuration = yellow;
        tl->stopDuration = timings[std::size_t(i)].red;
        tl->baseTime = timings[std::size_t(i)].offset;
    }
}

GameObject* buildCrossing() {
    GameObject* g = GameObject::createTemplate(RoadContent::crossingUid);
    auto* s = g->addComponent<RoadPieceObject>();
    s->uid = RoadContent::crossingUid;
    s->section = SectionKind::Crossing;
    const float h = RoadContent::crossingHalf;
    WorldKit::part(g, "Surface", PrimitiveType::Cube, {0, RoadContent::surfaceHeight - 0.5f, 0}, {2 * h, 1.0f, 2 * h},
                   WorldKit::material("Asphalt"), true);
    const char* names[] = {"North", "East", "South", "West"};
    for (int i = 0; i < 4; ++i) {
        const float yaw = 90.0f * float(i);
        piece(g, s, names[i], Quaternion::euler(0, yaw, 0) * Vector3(0, RoadContent::surfaceHeight, h), yaw, false);
    }
    addGraphs(g, s, [&](NavGraph& graph, NavGraphKind kind) {
        const std::string path = std::string("World/Roads/Crossing") + kindName(kind);
        const std::string text = crossingLines(kind);
        Resources::registerAsset<TextAsset>(path, [text, path] { return std::make_shared<TextAsset>(path, std::string_view(text)); });
        graph.graphSrc = Resources::load<TextAsset>(path);
        if (kind == NavGraphKind::Human) return;
        // Each lane coming in is labelled from the marker that looks straight across.
        for (int i = 0; i < 4; ++i) {
            const Quaternion q = Quaternion::euler(0, 90.0f * float(i), 0);
            const Vector3 at = q * Vector3(-RoadContent::laneOffset, RoadContent::surfaceHeight, h);
            GameObject* marker = child(graph.gameObject(), std::string("Lane") + names[i], at, 90.0f * float(i) + 180.0f);
            marker->addComponent<GraphPointTag>();
        }
    });
    addTrafficLights(g);
    // On the GPS map: the crossing's square, as wide as the roads' strips.
    SafeMesh square;
    const float m = h + RoadContent::gpsMargin;
    square.vertices = {{-m, RoadContent::surfaceHeight, -m}, {-m, RoadContent::surfaceHeight, m},
                       {m, RoadContent::surfaceHeight, m}, {m, RoadContent::surfaceHeight, -m}};
    square.normals.assign(4, Vector3::up());
    square.triangles.push_back({{0, 1, 2, 0, 2, 3}});
    BlockMeshSet* gps = gpsSet(g, s);
    gps->sms.push_back(std::move(square));
    gps->ts.push_back(SafeTransform());
    return g;
}

// A single piece: a free node inside a chain (intermediate) or the end of a road.
GameObject* buildSinglePiece(const char* uid, bool intermediate) {
    GameObject* g = GameObject::createTemplate(uid);
    auto* s = g->addComponent<RoadPieceObject>();
    s->uid = uid;
    s->section = SectionKind::Connection;
    if (intermediate) s->type = WorldObjectType::RoadPoint;
    RoadPiece* p = piece(g, s, "Piece", {0, RoadContent::surfaceHeight, 0}, 0.0f, intermediate);
    // A free node faces back along its chain: the roads through it run along its negated forward,
    // which is where its right-hand side vector points the lanes the right way on both roads.
    if (intermediate) p->axis = {0, 0, -1};
    return g;
}

void registerPlaceable(const std::string& name, GameObject* (*builder)()) {
    Resources::registerTemplate("Editor/Final/" + name, builder);
    Resources::registerTemplate("Editor/Objects/" + name, builder);
}
}  // namespace

void RoadContent::registerRoads() {
    registerPlaceable(roadUid, buildRoad);
    registerPlaceable(crossingUid, buildCrossing);
    registerPlaceable(nodeUid, [] { return buildSinglePiece(nodeUid, true); });
    // The free node the editor's road extend handle lays on open ground.
    registerPlaceable("RoadOutObject", [] { return buildSinglePiece("RoadOutObject", true); });
    registerPlaceable(endUid, [] { return buildSinglePiece(endUid, false); });
}

static const ContentRegistration roads(RoadContent::registerRoads);
