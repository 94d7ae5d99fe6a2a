/*
 * Builds meshes, materials and textures in code and checks what they read back, and that a refused
 * change leaves the old state in place. Tests that look for log messages make a TestWorld first,
 * since logContains searches the log it holds. Materials are followed from the shader's defaults
 * through their own values and the global ones to the copies a renderer makes. Images go from
 * pixels to encoded bytes and back through loadImage, whose limits are static state of Texture2D,
 * so the tests that narrow them put them back.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/StbWrappers.h"
#include "engine/render/Texture2D.h"
#include "tests/support/TestWorld.h"

using namespace engine;

// The expected normal follows from the winding: for triangle 0, 1, 2 the edges from vertex 0 are
// (0, 2, 0) and (3, 2, 0), whose cross product (0, 0, -6) normalizes to (0, 0, -1). The bounds
// come from the corners (0, 0, 0) and (3, 2, 0), which gives the centre (1.5, 1, 0).
TEST(MeshTest, NormalsFollowClockwiseWindingAndBoundsFollowVertices) {
    auto m = Mesh::create();
    // A quad in the x-y plane, clockwise seen from -z: its front faces -z.
    m->setVertices({{0, 0, 0}, {0, 2, 0}, {3, 2, 0}, {3, 0, 0}});
    ASSERT_TRUE(m->setTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    m->recalculateNormals();
    for (Vector3 n : m->normals()) EXPECT_TRUE(n == Vector3(0, 0, -1));
    EXPECT_TRUE(m->bounds().center == Vector3(1.5f, 1, 0));
    EXPECT_TRUE(m->bounds().size() == Vector3(3, 2, 0));

    test::TestWorld w;
    EXPECT_FALSE(m->setTriangles(std::vector<uint32_t>{0, 1, 9}));
    EXPECT_TRUE(w.logContains("out of range"));
    EXPECT_EQ(m->triangles(0).size(), 6u) << "a refused index list leaves the old one";
    // The six indices still name vertices up to 3, so a list of one vertex would leave them
    // pointing past its end. A mesh must be cleared before it can shrink like this, and clear
    // drops the submeshes with the vertices.
    m->setVertices({{0, 0, 0}});
    EXPECT_EQ(m->vertexCount(), 4) << "vertices too few for the triangles are refused";
    m->clear();
    EXPECT_EQ(m->vertexCount(), 0);
    EXPECT_EQ(m->subMeshCount(), 0);
}

TEST(MeshTest, PrimitivesFaceOutwardsWithUnitSizes) {
    for (auto type : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad}) {
        auto m = Primitives::shared(type);
        const auto& v = m->vertices();
        const auto& t = m->triangles(0);
        ASSERT_FALSE(t.empty());
        for (size_t i = 0; i < t.size(); i += 3) {
            // The cross product gives the side the winding faces, and the sum of the three corner
            // normals the side the lighting sees. A positive dot product means the two agree to
            // within 90 degrees; the sum is used because corner normals differ on a smooth shape.
            // A triangle of zero area would fail too, since its cross product is zero.
            Vector3 f = Vector3::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            Vector3 stored = m->normals()[t[i]] + m->normals()[t[i + 1]] + m->normals()[t[i + 2]];
            EXPECT_GT(Vector3::dot(f, stored), 0.0f) << m->name() << " triangle " << i / 3;
        }
    }
    EXPECT_TRUE(Primitives::shared(PrimitiveType::Cube)->bounds().size() == Vector3(1, 1, 1));
    EXPECT_TRUE(Primitives::shared(PrimitiveType::Cylinder)->bounds().size() == Vector3(1, 2, 1));
    EXPECT_TRUE(Primitives::shared(PrimitiveType::Plane)->bounds().size() == Vector3(10, 0, 10));
}

TEST(MaterialTest, PropertiesRoundTripFallBackAndCopiesAreIndependent) {
    test::TestWorld w;
    auto mat = Material::create("Standard");
    EXPECT_TRUE(mat->color() == Color::white()) << "shader default";
    mat->setColor(Color::red());
    mat->setFloat("_Glossiness", 0.8f);
    mat->setInt("_Mode", 3);
    mat->setVector("_Offset", {1, 2, 3, 4});
    Matrix4x4 m = Matrix4x4::translate({1, 2, 3});
    mat->setMatrix("_ProjMatrix", m);
    auto tex = Texture2D::create(8, 8);
    // The texture is stored under the property name and read back below through mainTexture(),
    // which shows that both reach the same slot.
    mat->setTexture("_MainTex", tex);
    mat->setMainTextureOffset({0.5f, 0.25f});
    mat->setMainTextureScale({2, 3});
    mat->enableKeyword("LIGHT2_ON");
    mat->setRenderQueue(3000);
    EXPECT_FLOAT_EQ(mat->getFloat("_Glossiness"), 0.8f);
    EXPECT_EQ(mat->getInt("_Mode"), 3);
    EXPECT_TRUE(mat->getVector("_Offset") == Vector4(1, 2, 3, 4));
    EXPECT_TRUE(mat->getMatrix("_ProjMatrix") == m);
    EXPECT_EQ(mat->mainTexture(), tex);
    EXPECT_TRUE(mat->mainTextureOffset() == Vector2(0.5f, 0.25f));
    EXPECT_TRUE(mat->mainTextureScale() == Vector2(2, 3));
    EXPECT_TRUE(mat->isKeywordEnabled("LIGHT2_ON"));
    EXPECT_EQ(mat->renderQueue(), 3000);
    EXPECT_TRUE(mat->hasProperty("_SpecColor")) << "declared by the shader";
    EXPECT_FALSE(mat->hasProperty("_Nothing"));

    // The copy starts with the values, keywords and queue of its source but has an identity of its
    // own. Changing its colour and keyword afterwards must leave the source red and LIGHT2_ON, or
    // two objects would share paint by accident.
    auto copy = Material::create(*mat);
    EXPECT_NE(copy->instanceId(), mat->instanceId());
    EXPECT_TRUE(copy->color() == Color::red());
    EXPECT_TRUE(copy->isKeywordEnabled("LIGHT2_ON"));
    EXPECT_EQ(copy->renderQueue(), 3000);
    copy->setColor(Color::blue());
    copy->disableKeyword("LIGHT2_ON");
    EXPECT_TRUE(mat->color() == Color::red());
    EXPECT_TRUE(mat->isKeywordEnabled("LIGHT2_ON"));

    // Global values are what a material falls back to when it does not set the property.
    Shader::setGlobalFloat("weat", 0.7f);
    // The resolver is made before the material has its own "weat" and is not made again, yet its
    // second read gives 0.1 instead of 0.7. It looks the value up at each read, so a change to the
    // material shows without a new resolver.
    PropertyResolver r(mat.get(), nullptr);
    EXPECT_FLOAT_EQ(r.getFloat("weat"), 0.7f);
    mat->setFloat("weat", 0.1f);
    EXPECT_FLOAT_EQ(r.getFloat("weat"), 0.1f);
    Shader::enableKeyword("LIGHT2_ON");
    EXPECT_TRUE(Shader::isKeywordEnabled("LIGHT2_ON"));
    Shader::disableKeyword("LIGHT2_ON");
    EXPECT_FALSE(Shader::isKeywordEnabled("LIGHT2_ON"));

    auto unknown = Material::create("No/Such Shader");
    EXPECT_EQ(unknown->shader()->name(), "Hidden/InternalError");
    EXPECT_TRUE(w.logContains("Shader not found: No/Such Shader"));
}

// EXPECT and not ASSERT, so one run lists each name that is missing.
TEST(MaterialTest, EveryShaderTheGameNamesIsRegistered) {
    for (const char* name : {"Standard", "Unlit/Color", "Unlit/Texture", "Sprites/Default", "Mobile/Particles/Alpha Blended",
                             "Projector/Transparent", "Custom/PlanarReflection", "Custom/EditorBuildTerrain",
                             "Custom/EditorPostProcess", "Nature/Terrain/Standard", "Skybox/Cubemap", "GUI/Text Shader"})
        EXPECT_NE(Shader::find(name), nullptr) << name;
}

TEST(MaterialTest, RendererInstanceMaterialsAreCopiesMadeOnFirstAccess) {
    test::TestWorld w;
    auto shared = Material::create("Unlit/Color");
    shared->setName("Paint");
    GameObject* g = Primitives::create(PrimitiveType::Cube);
    auto* r = g->getComponent<MeshRenderer>();
    // Both slots hold the same material on purpose: the check on materials() further down shows
    // that each slot gets its own copy, even where the source is shared.
    r->setSharedMaterials({shared, shared});
    EXPECT_EQ(r->sharedMaterial(), shared);
    auto inst = r->material();
    EXPECT_NE(inst, shared);
    EXPECT_EQ(inst->name(), "Paint (Instance)");
    EXPECT_EQ(r->material(), inst) << "made once";
    EXPECT_EQ(r->sharedMaterial(), inst) << "the renderer now draws its copy";
    inst->setColor(Color::green());
    EXPECT_FALSE(shared->color() == Color::green());
    EXPECT_NE(r->materials()[0], r->materials()[1]);
    // Instantiating takes over the reference to inst but not the right to change it: the new
    // renderer's first call to material() makes a further copy, so painting the clone leaves the
    // first object alone.
    GameObject* copy = instantiate(g);
    auto* rc = copy->getComponent<MeshRenderer>();
    EXPECT_EQ(rc->sharedMaterial(), inst) << "a copy draws the same material until it makes its own";
    EXPECT_NE(rc->material(), inst);
}

// A 2 x 2 24-bit BMP, which a general image loader would take.
static std::vector<uint8_t> tinyBmp() {
    std::vector<uint8_t> b = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                              40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
                              0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // BMP rows are padded to a multiple of four bytes: two pixels of three bytes make 6, and two
    // zeros bring the row to 8. Two rows add 16 bytes to the 54 of the headers, the 70 that the
    // file header states.
    for (int row = 0; row < 2; ++row) b.insert(b.end(), {255, 0, 0, 0, 255, 0, 0, 0});
    return b;
}

// Images can come from the player: only PNG and JPEG are decoded, each by its own hardened decoder.
TEST(TextureTest, PlayerImagesArePngOrJpegAndHostileOnesAreRefused) {
    test::TestWorld w;
    // Two flat halves, red in rows 0 to 3 and blue in rows 4 to 7. JPEG loses detail, so the
    // colours are compared within 0.06, about 15 steps of 255, and sampled in the outermost rows,
    // as far as possible from the edge between the halves.
    auto src = Texture2D::create(16, 8, TextureFormat::RGBA32, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) src->setPixel(x, y, y < 4 ? Color::fromBytes(200, 30, 30, 255) : Color::fromBytes(20, 40, 220, 255));
    std::vector<uint8_t> rows = src->bytes();  // bottom row first
    std::vector<uint8_t> jpeg = stb::encodeJpegRgba8(rows.data(), 16, 8, 95);
    ASSERT_EQ(ImageDecoder::formatOf(jpeg), ImageFormat::Jpeg);
    int jw = 0, jh = 0;
    std::string why;
    ASSERT_TRUE(ImageDecoder::readSize(jpeg, jw, jh, why)) << why;
    EXPECT_EQ(jw, 16);
    EXPECT_EQ(jh, 8);
    auto t = Texture2D::create(1, 1);
    ASSERT_TRUE(t->loadImage(jpeg));
    EXPECT_EQ(t->width(), 16);
    EXPECT_EQ(t->height(), 8);
    // The encoder took row 0 (red) as the image's top row, which the texture keeps at the top.
    Color top = t->getPixel(5, 7), bottom = t->getPixel(5, 0);
    EXPECT_NEAR(top.r, 200 / 255.0f, 0.06f);
    EXPECT_NEAR(top.b, 30 / 255.0f, 0.06f);
    EXPECT_NEAR(bottom.r, 20 / 255.0f, 0.06f);
    EXPECT_NEAR(bottom.b, 220 / 255.0f, 0.06f);
    EXPECT_NEAR(bottom.a, 1.0f, 1e-6f);

    // The limits are static, so the old ones are kept and set again afterwards. A width limit of
    // 15 is one below the picture's 16 while the height of 8 just fits, so it is the width that
    // causes the refusal.
    ImageLimits saved = Texture2D::imageLimits();
    Texture2D::setImageLimits({15, 8, saved.maxBytes});
    EXPECT_FALSE(t->loadImage(jpeg));
    EXPECT_TRUE(w.logContains("larger than 15 x 8"));
    Texture2D::setImageLimits(saved);

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } refused[] = {
        // Made a general-purpose decoder write past its Huffman table.
        {"a 9-byte JPEG", {0xff, 0xd8, 0xff, 0xc4, 0x00, 0x1d, 0x00, 0xe7, 0xdf}},
        {"a JPEG header alone", {jpeg.begin(), jpeg.begin() + 20}},
        {"a BMP", tinyBmp()},
        {"a TGA", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3}},
        {"a PNG signature alone", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Without this the message from an earlier case would satisfy the check for the next one.
        w.log().clear();
        EXPECT_FALSE(t->loadImage(c.bytes));
        EXPECT_TRUE(w.logContains("Image refused"));
        EXPECT_EQ(t->width(), 16) << "the texture keeps its picture";
    }
    // The BMP is complete, so its refusal above comes from its format and not from damage.
    EXPECT_EQ(ImageDecoder::formatOf(tinyBmp()), ImageFormat::Unknown);
}

TEST(TextureTest, DecodeRefusesCorruptAndOversizedImagesAndKeepsThePicture) {
    test::TestWorld w;
    auto src = Texture2D::create(3, 2, TextureFormat::RGBA32, false);
    // Red takes 0, 80 or 160 by column and green 0 or 200 by row, so the six pixels all differ and
    // a swapped row or column would show. PNG is lossless, which allows the exact comparison
    // below.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src->setPixel(x, y, Color::fromBytes(uint8_t(x * 80), uint8_t(y * 200), 7, 255));
    std::vector<uint8_t> png = src->encodeToPNG();
    ASSERT_FALSE(png.empty());

    auto t = Texture2D::create(1, 1);
    ASSERT_TRUE(t->loadImage(png));
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->getPixels32(), src->getPixels32()) << "rows keep their order (row 0 at the bottom)";

    std::vector<uint8_t> corrupt = png;
    // The first 20 bytes stay as they are: the PNG signature, the length and type of the header
    // chunk, and the width. The data is still recognized as PNG and must be refused for what
    // follows.
    for (size_t i = 20; i < corrupt.size(); ++i) corrupt[i] ^= 0x5a;
    EXPECT_FALSE(t->loadImage(corrupt));
    std::vector<uint8_t> garbage(100, 0x42);
    EXPECT_FALSE(t->loadImage(garbage));
    EXPECT_FALSE(t->loadImage(std::span<const uint8_t>()));
    EXPECT_TRUE(w.logContains("Image refused"));
    EXPECT_EQ(t->width(), 3) << "a refused image leaves the texture as it was";

    ImageLimits saved = Texture2D::imageLimits();
    Texture2D::setImageLimits({2, 2, saved.maxBytes});
    EXPECT_FALSE(t->loadImage(png));
    EXPECT_TRUE(w.logContains("larger than 2 x 2"));
    // The size limits are now wide enough for 3 x 2, so the byte limit has to do the refusing: a
    // PNG's signature and header chunk alone take more than 10 bytes.
    Texture2D::setImageLimits({8192, 8192, 10});
    EXPECT_FALSE(t->loadImage(png));
    EXPECT_TRUE(w.logContains("bytes is more than the limit"));
    // Restored for later tests. The last comparison shows that five refusals in a row have not
    // changed a single pixel.
    Texture2D::setImageLimits(saved);
    EXPECT_EQ(t->getPixels32(), src->getPixels32());
}
