/*
 * Builds the glow mesh of a lamp at start, one quad for each flare, and hides it. Afterwards each
 * time slice only switches the renderer and recolours its material, so the mesh is not touched
 * again. Flare colours sit in the vertices, while the light's colour and intensity go into the
 * material.
 */
#include "vehicles/parts/LightFlare.h"

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

// The filter and renderer are left out on purpose: start adds new ones to the copy's own object,
// and slicedUpdate does nothing until they exist.
LightFlare::LightFlare(const LightFlare& other)
    : Cloneable<LightFlare, SlicedUpdateClient>(other),
      light(other.light),
      flareMaterial(other.flareMaterial),
      flareSpriteScale(other.flareSpriteScale),
      colorTint(other.colorTint),
      flares(other.flares) {}

void LightFlare::start() {
    if (!light) light = getComponent<Light>();
    auto* filter = gameObject()->addComponent<MeshFilter>();
    auto mesh = Mesh::create("Plane");
    for (const Flare& f : flares)
        addFlareQuad(*mesh, f.size, f.size, f.z, f.startUV, f.endUV, Color::fromRGBA32(f.color.toRGBA32()));
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    filter->setMesh(mesh);
    auto* r = gameObject()->addComponent<MeshRenderer>();
    r->setSharedMaterial(flareMaterial ? flareMaterial : Material::create("Mobile/Particles/Additive"));
    r->setReceiveShadows(false);
    r->setShadowCastingMode(ShadowCastingMode::Off);
    auto m = r->material();
    m->setColor(m->color().withAlpha(1.0f));
    // Stays hidden until the first slice has read the light, so a lamp that is off does not flash
    // at start.
    r->setEnabled(false);
    filter_ = filter;
    renderer_ = r;
}

void LightFlare::addFlareQuad(Mesh& mesh, float w, float h, float z, Vector2 s, Vector2 e, Color c) const {
    auto vertices = mesh.vertices();
    auto uv = mesh.uv(0);
    auto colors = mesh.colors();
    auto triangles = mesh.subMeshCount() > 0 ? mesh.triangles(0) : std::vector<uint32_t>{};
    // Pads colours and texture coordinates to the vertex count, since a mesh that lacked them
    // would otherwise give the new quad's entries to older vertices.
    colors.resize(vertices.size(), Color::white());
    uv.resize(vertices.size());
    // Index of the quad's first corner: with one quad already in the mesh b is 4, and the
    // triangles become 4, 5, 6 and 4, 6, 7.
    auto b = static_cast<uint32_t>(vertices.size());
    float k = flareSpriteScale;
    for (Vector3 v : {Vector3(-w, -h, z), Vector3(w, -h, z), Vector3(w, h, z), Vector3(-w, h, z)}) vertices.push_back(v * k);
    // Goes with the corners in the order above: u changes along the quad's y and v, counted from
    // the top, along its x.
    for (Vector2 t : {Vector2(s.x, 1 - s.y), Vector2(s.x, 1 - e.y), Vector2(e.x, 1 - e.y), Vector2(e.x, 1 - s.y)}) uv.push_back(t);
    for (int i = 0; i < 4; ++i) colors.push_back(c);
    for (uint32_t i : {b, b + 1, b + 2, b, b + 2, b + 3}) triangles.push_back(i);
    mesh.setVertices(std::move(vertices));
    mesh.setUVs(0, std::move(uv));
    mesh.setColors(std::move(colors));
    mesh.setTriangles(std::move(triangles), 0);
}

void LightFlare::slicedUpdate() {
    MeshRenderer* r = renderer_.get();
    if (!filter_ || !r) return;
    Light* l = light.get();
    if (!l) {
        r->material()->setColor(colorTint);
        r->setEnabled(true);
        return;
    }
    r->setEnabled(l->enabled());
    if (l->enabled()) {
        Color c = l->color();
        // Intensity travels as alpha, so a dimmer light gives the material a lower alpha.
        r->material()->setColor(Color(c.r, c.g, c.b, l->intensity()));
    }
}
