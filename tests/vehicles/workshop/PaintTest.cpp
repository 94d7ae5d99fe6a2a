/*
 * Exercises vehicle paint on real objects in a test world: price lines, material copies, shared
 * slots, saving, skin lookup, skin folders and the import dialog. A test builds a `PaintedUnit`,
 * changes a section's `skin` and `color`, calls `apply()` or `applyPaint()` where a repaint is
 * wanted, and reads the result back from the renderers. Both sections of a unit use one base
 * material and one `VehiclePaintSlots`, so paint leaking from one section to the other shows up.
 * Tests on skin folders write their image files under the persistent data path before they list
 * them. Log messages are checked too, because they tell a refusal from a plain miss.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/workshop/WorkshopContent.h"
#include "engine/render/StbWrappers.h"
#include "core/runtime/GameUtils.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/services/FakeFileDialogs.h"
#include "engine/services/ServiceRegistry.h"
#include "tests/vehicles/UnitFixture.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "vehicles/workshop/PaintSection.h"
#include "vehicles/workshop/VehiclePaintSlots.h"

using namespace engine;
namespace fs = std::filesystem;
using vehicle_test::UnitWorld;

namespace {

// Encodes a single-coloured image in memory, so a test controls the exact size. The cap test asks
// for `maxSkinSize + 1` by 1, which goes over the limit in one dimension only.
std::vector<uint8_t> png(int w, int h, Color c = Color::red()) {
    Texture2D t(w, h);
    t.fill(c);
    return t.encodeToPNG();
}

// Parent folders are made first because an ofstream does not create them and would fail without a
// word. The stream is a temporary, so it is closed at the end of its statement and the file is
// complete when this returns.
void writeFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Each call makes its own texture, so comparing texture pointers tells which skin was applied.
// `value` is the price a section charges for the skin.
ModSkinInfo skinInfo(const std::string& id, int value, bool hasColor = true) {
    ModSkinInfo s;
    s.id = id;
    s.value = value;
    s.hasColor = hasColor;
    s.texture = Texture2D::create(4, 4);
    return s;
}

// A unit with paint slots and two painted parts (body and roof), each a renderer of material "Body".
struct PaintedUnit {
    VehicleUnit* unit = nullptr;
    VehiclePaintSlots* slots = nullptr;
    PaintSection* body = nullptr;
    PaintSection* roof = nullptr;
    MeshRenderer* bodyRenderer = nullptr;
    MeshRenderer* roofRenderer = nullptr;
    std::shared_ptr<Material> bodyMat;

    // `own` goes to the set the unit belongs to; the round trip test passes 1 for its second unit,
    // next to the first one with 0.
    explicit PaintedUnit(UnitWorld& uw, int own = 0) {
        unit = uw.unit("Truck", uw.set(own));
        GameObject* root = GameObject::create("Paint", unit->transform());
        // The hierarchy stays inactive until every field is filled in, so the components start
        // with their uid, material, skins and default colour in place.
        root->setActive(false);
        slots = root->addComponent<VehiclePaintSlots>();
        slots->uid = "slots";
        bodyMat = Material::create("Standard");
        bodyMat->setName("Body");
        bodyMat->setMainTexture(Texture2D::whiteTexture());
        // `part()` stores `bodyMat` in the section and in the renderer, so the material has to
        // exist by now. It also fills in the renderer pointer through its reference parameter.
        body = part(root, "BodyPart", bodyRenderer);
        roof = part(root, "RoofPart", roofRenderer);
        root->setActive(true);
    }
    // Builds one section with a mesh below it. Slot 0 of the renderer holds the section's own
    // material and slot 1 a "Glass" one, so tests can see that painting replaces just the matching
    // slot. Both sections have the id "Paint"; the uid made from the name, such as "BodyPart-uid",
    // keeps them apart.
    PaintSection* part(GameObject* root, const char* name, MeshRenderer*& renderer) {
        GameObject* o = GameObject::create(name, root->transform());
        auto* s = o->addComponent<PaintSection>();
        s->uid = std::string(name) + "-uid";
        s->id = "Paint";
        s->mat = bodyMat;
        // The first skin, "red", serves as the default. "chrome" is the one without a colour of
        // its own.
        s->customSkins = {skinInfo("red", 300), skinInfo("blue", 400), skinInfo("chrome", 900, false)};
        s->defaultColor = Color(0.2f, 0.4f, 0.6f, 1);
        GameObject* mesh = GameObject::create("Mesh", o->transform());
        renderer = mesh->addComponent<MeshRenderer>();
        auto other = Material::create("Standard");
        other->setName("Glass");
        renderer->setSharedMaterials({bodyMat, other});
        return s;
    }
};

// Adds up the differences of all four channels, alpha included, so several small deviations count
// together: 4e-6 in each channel makes 1.6e-5 and fails.
bool near(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-5f; }

}  // namespace

TEST(Paint, NewSectionShowsTheDefaultSkinInTheDefaultColourOnFreshMaterialCopies) {
    UnitWorld uw;
    PaintedUnit v(uw);
    // Nothing has called `apply()` yet: activating the unit alone gives the section its skin and
    // paint.
    ASSERT_TRUE(v.body->skin);
    EXPECT_EQ(v.body->skin->id, "red");
    auto mats = v.bodyRenderer->sharedMaterials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_NE(mats[0], v.bodyMat);  // a copy, the shared material untouched
    EXPECT_TRUE(near(mats[0]->color(), Color(0.2f, 0.4f, 0.6f, 1)));
    EXPECT_EQ(mats[0]->mainTexture(), v.body->skin->texture);
    // `skinInfo()` sets no reflection values, so these two are what a skin ends up with when it
    // names none.
    EXPECT_FLOAT_EQ(mats[0]->getFloat("_Reflect"), 1.0f);
    EXPECT_FLOAT_EQ(mats[0]->getFloat("_ReflectIntensity"), 0.25f);
    EXPECT_EQ(mats[1]->name(), "Glass");  // other materials stay as they are
    EXPECT_EQ(v.bodyMat->mainTexture(), Texture2D::whiteTexture());  // the shared one keeps its texture
    // The default skin in the default colour is the state a section starts from, so there is
    // nothing to charge.
    std::vector<ModPriceLine> lines;
    v.body->addPriceLines(lines);
    EXPECT_TRUE(lines.empty());
}

TEST(Paint, SkinsWithoutColourPaintWhiteAndColoursWithinToleranceCostNothing) {
    UnitWorld uw;
    PaintedUnit v(uw);
    v.body->color = Color(0.2f, 0.4f, 0.6f + 1e-6f, 1);  // below the tolerance
    std::vector<ModPriceLine> lines;
    v.body->addPriceLines(lines);
    EXPECT_TRUE(lines.empty());

    v.body->color = Color::green();
    // Prices come from the section's fields, so no `apply()` is needed first. Only the colour
    // differs from the default here, yet the line charges the full value of the current skin, 300
    // for "red".
    v.body->addPriceLines(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].item, "paint");
    EXPECT_EQ(lines[0].price, 300);

    // "chrome" has `hasColor` false, so the green still held in `color` is ignored and the
    // material turns white. Skin and colour now both differ from the default, but there is one
    // line at 900 and not a sum of 300 and 900.
    v.body->skin = v.body->findSkin("chrome");
    v.body->apply();
    EXPECT_TRUE(near(v.bodyRenderer->sharedMaterials()[0]->color(), Color::white()));
    lines.clear();
    v.body->addPriceLines(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].price, 900);

    EXPECT_EQ(v.body->findSkin("nothing-like-it")->id, "red");  // unknown ids fall back to the default

    // Without a material the section tints its lights.
    GameObject* lamp = GameObject::create("Lamp", v.roof->transform());
    // The lamp is added after the unit went active, so the tint also shows that lights are found
    // when they arrive later.
    auto* light = lamp->addComponent<Light>();
    v.roof->mat = nullptr;
    v.roof->color = Color::magenta();
    v.roof->applyPaint();
    EXPECT_TRUE(near(light->color(), Color::magenta()));
}

TEST(Paint, SectionsLinkedToASlotShareItsPaintAndTheSlotsRoundTrip) {
    UnitWorld uw;
    PaintedUnit v(uw);
    v.body->setBaseGroup(0);  // the slot is empty: its skin resolves to the default one
    v.roof->setBaseGroup(0);
    v.body->skin = v.body->findSkin("blue");
    v.body->color = Color::yellow();
    // The roof gets no call of its own. The body writes its paint to slot 0, and the slot hands it
    // to each section linked to it.
    v.body->apply();  // through the slot: repaints both
    EXPECT_EQ(v.slots->getPaint(0).skinId, "blue");
    EXPECT_EQ(v.roof->skin->id, "blue");
    EXPECT_TRUE(near(v.roofRenderer->sharedMaterials()[0]->color(), Color::yellow()));

    // Leaving the slot keeps the section's paint; the slot no longer reaches it.
    v.roof->setBaseGroup(-1);
    // `setPaint()` repaints the linked body by itself, without an `apply()` from the test. The
    // body and the roof now differ, which lets the round trip tell slot paint from a section's own
    // paint.
    v.slots->setPaint(0, "red", Color::cyan());
    EXPECT_EQ(v.roof->skin->id, "blue");
    EXPECT_EQ(v.body->skin->id, "red");
    EXPECT_TRUE(near(v.bodyRenderer->sharedMaterials()[0]->color(), Color::cyan()));

    MemoryStream stream;
    BinaryWriter w(stream);
    v.unit->save(w);

    // A second unit starts with red skins in the default colour and no links, so the blue, yellow
    // and cyan found below can only come from the stream.
    PaintedUnit copy(uw, 1);
    MemoryStream in(stream.takeBytes());
    BinaryReader r(in);
    copy.unit->load(r);
    EXPECT_EQ(copy.slots->getPaint(0).skinId, "red");
    EXPECT_TRUE(near(copy.slots->getPaint(0).color, Color::cyan()));
    EXPECT_TRUE(near(copy.slots->getPaint(1).color, Color::clear()));  // never loaded before the save: stored as it was
    EXPECT_EQ(copy.body->baseGroup, 0);
    // The body takes its skin from slot 0 after loading, while the unlinked roof brings back its
    // own blue and yellow.
    EXPECT_EQ(copy.body->skin->id, "red");
    EXPECT_EQ(copy.roof->baseGroup, -1);
    EXPECT_EQ(copy.roof->skin->id, "blue");
    EXPECT_TRUE(near(copy.roof->color, Color::yellow()));
}

TEST(Paint, ResourceSkinIdsStayInsideTheResources) {
    UnitWorld uw;
    PaintedUnit v(uw);
    // An id that begins with "Resources/" is looked up as a texture in the resources and not in
    // the section's list, and the resulting skin takes no colour.
    auto s = v.body->findSkin("Resources/Textures/Skins/Stripes");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->texture);
    EXPECT_FALSE(s->hasColor);
    EXPECT_TRUE(uw.w.logContains("Load Skin in resources Resources/Textures/Skins/Stripes"));

    fs::path outside = uw.w.dataDir().parent_path() / "secret";
    // Three ways out of the folder. The first climbs with "..". The second leaves the absolute
    // "/etc/passwd" once the prefix is cut off, and std::filesystem drops the left side when an
    // absolute path is appended. The third goes into a folder, climbs back above it and then names
    // a full path.
    for (std::string id : std::vector<std::string>{"Resources/../../secret", "Resources//etc/passwd", "Resources/Textures/../../" + outside.string()}) {
        EXPECT_FALSE(v.body->findSkin(id)) << id;
    }
    EXPECT_TRUE(uw.w.logContains("Refused skin Resources/../../secret: it leaves the resources"));
    // A resource that does not exist gives null as well. The fallback to the default skin is for
    // plain ids such as "nothing-like-it".
    EXPECT_FALSE(v.body->findSkin("Resources/Textures/Skins/NoSuchSkin"));

    // A profile naming such a skin leaves the section unpainted rather than reading anything.
    ModData d;
    d.put("skin_texture", std::string("Resources/../secret"));
    v.roof->load(d);
    EXPECT_FALSE(v.roof->skin);
}

TEST(Paint, CustomSkinsAreDecodedWithACapAndBadFilesAreRefused) {
    UnitWorld uw;
    fs::path dir = Paths::persistentDataPath() / "Skins" / "Custom";
    // Width and height differ so that mixing them up would fail the size checks below.
    writeFile(dir / "good.png", png(8, 4));
    writeFile(dir / "renamed.dat", png(2, 2, Color::blue()));  // an image whatever its extension
    writeFile(dir / "corrupt.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3});
    writeFile(dir / "huge.png", png(VehiclePaintSlots::maxSkinSize + 1, 1));
    writeFile(dir / "notes.txt", {'h', 'i'});
    // Only PNG and JPEG, each through its own hardened decoder: a BMP is refused whatever its name,
    // and so is the 9-byte JPEG that once made a general-purpose decoder write past an array.
    writeFile(dir / "paint.bmp", {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                  1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 255, 0, 0, 0});
    writeFile(dir / "tiny.jpg", {0xff, 0xd8, 0xff, 0xc4, 0x00, 0x1d, 0x00, 0xe7, 0xdf});
    {
        // Four bytes per pixel, as the RGBA encoder reads them: 6 * 3 * 4 = 72 bytes.
        std::vector<uint8_t> grey(6 * 3 * 4, 128);
        writeFile(dir / "photo.jpg", stb::encodeJpegRgba8(grey.data(), 6, 3));
    }

    PaintedUnit v(uw);
    v.slots->skinsDir = "Custom";
    ModSkinInfo tpl;
    tpl.reflection = 0.7f;
    tpl.specular = 0.3f;
    // An empty folder name stands for the component's own `skinsDir`. The template supplies the
    // reflection and specular values, which an image file cannot carry.
    auto skins = v.slots->loadCustomSkins("", &tpl);
    // Three of the eight files pass. They come back in order of file name, "good.png",
    // "photo.jpg", "renamed.dat", so the indices below are stable. The full path is the id and the
    // bare file name is what gets shown.
    ASSERT_EQ(skins.size(), 3u);
    EXPECT_EQ(skins[0].id, (dir / "good.png").string());
    EXPECT_EQ(skins[0].showName, "good.png");
    EXPECT_EQ(skins[0].texture->width(), 8);
    EXPECT_EQ(skins[0].texture->height(), 4);
    EXPECT_FALSE(skins[0].hasColor);
    EXPECT_FLOAT_EQ(skins[0].reflection, 0.7f);
    EXPECT_FLOAT_EQ(skins[0].specular, 0.3f);
    EXPECT_EQ(skins[1].showName, "photo.jpg");
    EXPECT_EQ(skins[1].texture->width(), 6);
    EXPECT_EQ(skins[2].showName, "renamed.dat");
    EXPECT_TRUE(uw.w.logContains("Skin refused: " + (dir / "paint.bmp").string()));
    EXPECT_TRUE(uw.w.logContains("Skin refused: " + (dir / "tiny.jpg").string()));
    EXPECT_TRUE(uw.w.logContains("Loaded skin: " + (dir / "good.png").string()));
    EXPECT_TRUE(uw.w.logContains("Skin refused: " + (dir / "corrupt.png").string()));
    EXPECT_TRUE(uw.w.logContains("Skin refused: " + (dir / "huge.png").string()));
    EXPECT_TRUE(uw.w.logContains("Skin refused: " + (dir / "notes.txt").string()));

    // Loaded once: the second listing reuses the cached texture.
    auto again = v.slots->loadCustomSkins("Custom", nullptr);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0].texture, skins[0].texture);

    // A section with a group that allows custom skins lists them after its own.
    v.body->skinsDir = "Custom";
    // The section keeps its skin list, so it has to be cleared for the new folder to count. Three
    // skins of its own and three from the folder make six.
    v.body->clearSkinCache();
    EXPECT_EQ(v.body->skinList().size(), 6u);
    EXPECT_TRUE(v.body->allowsCustomSkins());

    // Folders that would leave "Skins/" are not read.
    EXPECT_TRUE(v.slots->loadCustomSkins("../Skins/Custom", nullptr).empty());
    EXPECT_TRUE(v.slots->loadCustomSkins("Missing", nullptr).empty());
}

TEST(Paint, ImportCopiesThePickedImageIntoTheSkinsFolder) {
    UnitWorld uw;
    auto dialogs = std::make_shared<FakeFileDialogs>();
    // The registry is global and outlives the test, which is why the fake is taken out again on
    // the last line.
    ServiceRegistry::get().fileDialogs = dialogs;
    test::TempDir pictures;
    writeFile(pictures / "mine.png", png(4, 4));
    // The target folder has to exist beforehand: importing does not create it, as the
    // "NotUnpacked" case below shows.
    fs::create_directories(Paths::persistentDataPath() / "Skins" / "Imports");

    PaintedUnit v(uw);
    v.body->skinsDir = "Imports";
    int done = 0;
    dialogs->answer = {pictures / "mine.png"};
    v.body->importSkin([&] { ++done; });
    // The callback has already run when `importSkin()` returns, because the fake dialog answers at
    // once.
    EXPECT_EQ(done, 1);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    const auto& o = dialogs->shown[0];
    EXPECT_EQ(o.title, "Load");
    EXPECT_EQ(o.buttonText, "Select");
    ASSERT_EQ(o.filters.size(), 2u);
    EXPECT_EQ(o.filters[1].name, "Images");
    EXPECT_EQ(o.filters[1].extensions, (std::vector<std::string>{".jpg", ".png"}));
    // An index into `filters`, so 1 preselects "Images".
    EXPECT_EQ(o.defaultFilter, 1);
    EXPECT_FALSE(o.multiple);
    EXPECT_FALSE(o.selectFolders);
    fs::path copied = Paths::persistentDataPath() / "Skins" / "Imports" / "mine.png";
    EXPECT_TRUE(fs::exists(copied));
    v.body->clearSkinCache();
    // Custom skins follow the section's own three, so the imported file is the last entry.
    EXPECT_EQ(v.body->skinList().back().id, copied.string());

    // A path whose name climbs out, or a folder that is not there: nothing written, no callback.
    dialogs->answer = {pictures.path() / ".."};
    // The last component of this path is "..", so joining it to the skins folder would name the
    // parent folder instead of a file.
    v.body->importSkin([&] { ++done; });
    v.body->skinsDir = "NotUnpacked";
    dialogs->answer = {pictures / "mine.png"};
    v.body->importSkin([&] { ++done; });
    // The count still stands at 1 from the first import; neither of the two failed ones reached
    // its callback.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(fs::exists(Paths::persistentDataPath() / "Skins" / "NotUnpacked"));
    EXPECT_TRUE(uw.w.logContains("Skin import failed"));

    dialogs->cancel = true;  // cancelling does nothing
    v.body->importSkin([&] { ++done; });
    EXPECT_EQ(done, 1);
    ServiceRegistry::get().fileDialogs = nullptr;
}

TEST(Paint, BuiltInSkinsUnpackIntoTheDataFolderAsUsableSkins) {
    UnitWorld uw;
    auto* bundle = Resources::load<TextAsset>("Skins");
    ASSERT_NE(bundle, nullptr);
    // Unpacking puts the image files on disk, and only then can `loadCustomSkins()` list them like
    // any skin a player added.
    GameUtils::unpackBundle(Paths::persistentDataPath() / "Skins", bundle->bytes());
    PaintedUnit v(uw);
    auto skins = v.slots->loadCustomSkins(WorkshopContent::kSkinsFolder, nullptr);
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[0].showName, "Flames.png");
    EXPECT_EQ(skins[0].texture->width(), 128);

    auto* group = Resources::load<GameObject>("Mod/PaintGroupDefault");
    ASSERT_NE(group, nullptr);
    auto* g = group->getComponent<PaintSkinGroup>();
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->skins.size(), 2u);
    EXPECT_EQ(g->skins[0].id, "Plain");
    EXPECT_TRUE(g->skins[1].texture);

    // A section without its own skins takes the default group.
    v.body->customSkins.clear();
    v.body->clearSkinCache();
    ModData none;
    // The empty data names no skin, so `load()` picks the default: the first entry of the list,
    // which now comes from the default group. Clearing the cache first is what lets the section
    // notice that its own skins are gone.
    v.body->load(none);
    ASSERT_TRUE(v.body->skin);
    EXPECT_EQ(v.body->skin->id, "Plain");
}
