// The logo, loading and map-loading screens.
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "ui/LoadingScreen.h"
#include "ui/StartupScreen.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/FillBar.h"
#include "core/text/Localization.h"
#include "ui/MapLoadScreen.h"

using namespace engine;
using uikit::kBackdrop;

namespace {

// The title fades and grows in while the bar under it fills; the state ends after 1.6 s.
GameObject* buildStartupScreen() {
    GameObject* root = uikit::canvasTemplate("StartupScreen", 900);
    GameObject* logo = uikit::stretchedNode(root->transform(), "Logo")->gameObject();
    uikit::fullImage(logo->transform(), "Backdrop", kBackdrop);
    Text* title = uikit::label(logo->transform(), "Title", Localization::translate("game_title"), 56, {800, 90}, {0, 40});
    title->setColor(uikit::kAccent);
    uikit::label(logo->transform(), "Tagline", Localization::translate("game_tagline"), 20, {800, 30}, {0, -20});
    uikit::fillBar(logo->transform(), "Bar", {360, 6}, {0, -70});

    // The names in the clip are paths from the node that carries the animator, here Logo, so they
    // must match the children created above. "Bar/Fill" reaches into the node that uikit::fillBar
    // makes.
    auto clip = uikit::clip("Logo", 1.6f);
    uikit::linear(*clip, "Title", "Graphic.color.a", {{0.0f, 0.0f}, {0.6f, 1.0f}});
    uikit::linear(*clip, "Title", "RectTransform.localScale.x", {{0.0f, 0.9f}, {0.6f, 1.0f}});
    uikit::linear(*clip, "Title", "RectTransform.localScale.y", {{0.0f, 0.9f}, {0.6f, 1.0f}});
    // The tagline starts at 0.3, halfway through the title's fade, and is itself half visible when
    // the title is done at 0.6.
    uikit::linear(*clip, "Tagline", "Graphic.color.a", {{0.3f, 0.0f}, {0.9f, 1.0f}});
    // The fill grows 360 in 1.2 s, or 300 per second, so at 0.8 s it is 180 wide. The end value
    // equals the width given to fillBar above and has to change with it. The full bar then stands
    // for 0.2 s until the clip ends.
    uikit::linear(*clip, "Bar/Fill", "RectTransform.sizeDelta.x", {{0.2f, 0.0f}, {1.4f, 360.0f}});
    auto controller = AnimatorController::create("Logo");
    controller->addState("Logo", clip);

    auto* screen = root->addComponent<StartupScreen>();
    screen->logoAnim = uikit::animator(logo, controller);
    screen->logoScreen = logo;
    return root;
}

// The parts the loading and map-loading screens share: backdrop, heading, version line and bar.
struct LoadingView {
    GameObject* view;
    Text* version;
    FillBar* bar;
};

// Leaves the screen component to the callers, which put their own on the root, outside the view
// that is returned hidden. The version text is left empty for that component to fill.
LoadingView loadingView(GameObject* root, const char* name, const char* headingKey) {
    GameObject* view = uikit::stretchedNode(root->transform(), name)->gameObject();
    uikit::fullImage(view->transform(), "Backdrop", kBackdrop);  // also keeps the pointer off the scene
    uikit::label(view->transform(), "Heading", Localization::translate(headingKey), 40, {800, 60}, {0, 60});
    FillBar* bar = uikit::fillBar(view->transform(), "Bar", {600, 10}, {0, -20});
    Text* version = uikit::label(view->transform(), "Version", "", 16, {400, 24});
    RectTransform* vr = version->rectTransform();
    // Anchor and pivot share the bottom right corner, so the line stays 16 from the right and 12
    // from the bottom at any screen width.
    vr->setAnchors({1, 0}, {1, 0});
    vr->setPivot({1, 0});
    vr->setAnchoredPosition({-16, 12});
    version->alignment = TextAnchor::LowerRight;
    view->setActive(false);
    return {view, version, bar};
}

GameObject* buildLoadingScreen() {
    GameObject* root = uikit::canvasTemplate("LoadingScreen", 1000);
    LoadingView parts = loadingView(root, "View", "loading");
    // The fades below use the path "", the animated node itself, so the CanvasGroup has to sit on
    // the node given to uikit::animator. Its one alpha fades everything in the view.
    parts.view->addComponent<CanvasGroup>();

    auto show = uikit::clip("Show", 0.35f);
    uikit::linear(*show, "", "CanvasGroup.alpha", {{0.0f, 0.0f}, {0.35f, 1.0f}});
    // The mirror of Show: at 0.175 s both stand at 0.5. The last key falls on the clip's length,
    // so the two times change together.
    auto hide = uikit::clip("Hide", 0.35f);
    uikit::linear(*hide, "", "CanvasGroup.alpha", {{0.0f, 1.0f}, {0.35f, 0.0f}});
    auto controller = AnimatorController::create("Loading");
    controller->addState("Show", show);
    controller->addState("Hide", hide);

    auto* screen = root->addComponent<LoadingScreen>();
    screen->anim = uikit::animator(parts.view, controller);
    screen->view = parts.view;
    screen->bar = parts.bar;
    screen->versionText = parts.version;
    return root;
}

GameObject* buildMapLoadScreen() {
    // Ten below the loading screen's order, so the loading screen covers this one while both are
    // up.
    GameObject* root = uikit::canvasTemplate("MapLoadScreen", 990);
    LoadingView parts = loadingView(root, "Screen", "loading_map");
    Text* progress = uikit::label(parts.view->transform(), "Progress", "", 18, {800, 30}, {0, -60});
    progress->setColor({0.75f, 0.78f, 0.82f, 1});

    auto* screen = root->addComponent<MapLoadScreen>();
    screen->screen = parts.view;
    // `text` receives the version line in the corner; the progress line goes to progressText.
    screen->text = parts.version;
    screen->progressText = progress;
    screen->bar = parts.bar;
    return root;
}

const ContentRegistration registration([] {
    Resources::registerTemplate(StartupScreen::templatePath, buildStartupScreen);
    Resources::registerTemplate(LoadingScreen::templatePath, buildLoadingScreen);
    Resources::registerTemplate(MapLoadScreen::templatePath, buildMapLoadScreen);
});

}  // namespace
