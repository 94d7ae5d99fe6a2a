// The object icon renderer: which parts it shows and that the world's look stays out of the picture.
#include <gtest/gtest.h>

#include "core/components/BehaviourToggle.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "environment/lights/LightTextureProjector.h"
#include "tests/support/TestWorld.h"
#include "ui/ObjectIconRenderer.h"

using engine::GameObject;
using engine::Vector3;

namespace {
// Each box adds one mesh renderer below its parent, and the counts in the test rest on that.
GameObject* box(GameObject* parent, const char* name, Vector3 at) {
    return engine::Primitives::createChild(parent->transform(), engine::PrimitiveType::Cube, name,
                                           engine::Material::create("Unlit/Color"), at, Vector3::one(),
                                           engine::Quaternion::identity());
}
}  // namespace

// Marked parts alone are the picture, inactive ones too; the world's sun, fog, wetness and light
// pools are kept out of the render and put back after it; scale 2 doubles the field of view.
TEST(ObjectIconRenderer, ShowsMarkedPartsAndKeepsTheWorldLookOut) {
    test::TestWorld w;
    GameObject* mc = w.create("Main");
    mc->setTag("MainCamera");
    mc->addComponent<engine::Camera>();
    auto* projector = w.create("Lights")->addComponent<LightTextureProjector>();
    auto* sun = w.create("Sun")->addComponent<engine::Light>();
    sun->setType(engine::LightType::Directional);
    engine::RenderSettings::setSun(sun);
    engine::RenderSettings::setFog(true);
    engine::Shader::setGlobalFloat("weat", 0.8f);
    // The projector needs a frame to publish its texture. The assert below makes sure there is a
    // real one to take away and put back.
    w.step();
    auto lightTex = engine::Shader::getGlobalTexture("_LightTex");
    ASSERT_EQ(lightTex, projector->lightTexture());

    GameObject* object = w.create("Thing");
    box(object, "Body", {0, 0, 0});
    GameObject* part = box(object, "Part", {5, 0, 0});
    // This component is the mark: Part carries it and Body does not, so only Part may be in the
    // picture. It is then switched off to show that an inactive part is drawn too.
    part->addComponent<BehaviourToggle>();
    part->setActive(false);

    // The start values are the opposite of what is expected during the render, so the checks fail
    // if the listener below never runs.
    int copies = 0;
    float fov = 0.0f;
    bool fogDuring = true, sunDuring = true, lightsDuring = true;
    float wetDuring = 1.0f;
    // Looks at the global state from inside the icon's own render, the one moment at which the
    // world's look is swapped out. Other cameras are passed over by name.
    int id = engine::Camera::onPreRender().addListener([&](engine::Camera* c) {
        if (c->gameObject()->name() != "IconCamera") return;
        copies = int(engine::findObjectsOfType<engine::MeshRenderer>().size());
        fov = c->fieldOfView();
        fogDuring = engine::RenderSettings::fog();
        sunDuring = engine::RenderSettings::sun() == sun;
        lightsDuring = engine::Shader::getGlobalTexture("_LightTex") == lightTex;
        wetDuring = engine::Shader::getGlobalFloat("weat");
    });
    // The scene has a renderer of its own in Body, so copies are counted against this number and
    // not against zero.
    int before = int(engine::findObjectsOfType<engine::MeshRenderer>().size());
    auto picture = ObjectIconRenderer::renderObjectIcon(object, 64, 48, 16, {1, 1, 1}, 1.0f);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 64);
    EXPECT_EQ(copies, before + 1) << "only the marked (inactive) part is copied";
    EXPECT_FALSE(fogDuring);
    EXPECT_FALSE(sunDuring);
    EXPECT_FALSE(lightsDuring);
    EXPECT_EQ(wetDuring, 0.0f);
    // From here on the call has returned, and each value must be back: wetness, for instance, went
    // from 0.8 to 0 and is 0.8 again.
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_EQ(engine::RenderSettings::sun(), sun);
    EXPECT_EQ(engine::Shader::getGlobalTexture("_LightTex"), lightTex);
    EXPECT_FLOAT_EQ(engine::Shader::getGlobalFloat("weat"), 0.8f);
    // No step lies between the render and this count, so the copies must be gone by the time the
    // call returns.
    EXPECT_EQ(int(engine::findObjectsOfType<engine::MeshRenderer>().size()), before) << "copies are gone";

    // Saved first, because the listener overwrites fov during the second render.
    float fov1 = fov;
    ObjectIconRenderer::renderObjectIcon(object, 64, 48, 16, {1, 1, 1}, 2.0f);
    EXPECT_NEAR(fov, 2.0f * fov1, 1e-3);
    // The event is global and the listener holds references to locals of this test, so it has to
    // be removed before they go.
    engine::Camera::onPreRender().removeListener(id);

    // Without an object, or with an empty size: a 1x1 picture.
    EXPECT_EQ(ObjectIconRenderer::renderObjectIcon(nullptr, 64, 48, 16, {1, 1, 1}, 1.0f)->width(), 1);
    // One side of zero is enough to count as empty, even though the height is 48.
    EXPECT_EQ(ObjectIconRenderer::renderObjectIcon(object, 0, 48, 16, {1, 1, 1}, 1.0f)->width(), 1);
}
