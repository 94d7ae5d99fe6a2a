// The message and text-input dialogs, the toast and timed notice, the screen transition and the
// save indicator.
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "ui/ToastMessage.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "ui/AnimatedOverlay.h"
#include "ui/CancelKeyButton.h"
#include "core/text/Localization.h"
#include "ui/MessageDialog.h"
#include "ui/ScreenTransition.h"
#include "ui/TextInputDialog.h"

using namespace engine;

namespace {

// A dimmed screen with a panel in the middle; returns the panel.
GameObject* modalPanel(GameObject* view, Vector2 size) {
    // The dim goes in before the panel because later siblings draw over earlier ones. In the other
    // order it would cover the panel and take the clicks meant for its buttons.
    uikit::fullImage(view->transform(), "Dim", uikit::kDim);  // takes the pointer off what lies below
    Image* panel = UIFactory::createImage(view->transform(), "Panel", uikit::kPanel, size);
    return panel->gameObject();
}

// The root stays active and carries the component, while everything visible hangs under `view`,
// which can be switched off without switching off the dialog itself.
GameObject* buildMessageDialog() {
    GameObject* root = uikit::canvasTemplate("MessageDialog", 2000);
    GameObject* view = uikit::stretchedNode(root->transform(), "View")->gameObject();
    GameObject* panel = modalPanel(view, {640, 300});
    // Text and buttons share the 300-high panel without touching: the text, 170 high around y 40,
    // reaches down to -45, and the button row, 56 high around -95, starts at -67.
    Text* text = uikit::label(panel->transform(), "Text", "", 22, {580, 170}, {0, 40});
    RectTransform* row = UIFactory::createNode(panel->transform(), "Buttons", {580, 56});
    uikit::place(row, {0, -95});
    // The layout only positions the buttons. With child control and forced expansion off they keep
    // their own 200 x 52. Two take 2 * 200 + 24 = 424 of the row's 580; three would need 648,
    // wider than the panel itself.
    auto* layout = row->gameObject()->addComponent<HorizontalLayoutGroup>();
    layout->spacing = 24;
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;

    // The templates are hidden through their holder and keep their own active flags, so a copy
    // placed under an active parent shows without being switched on. The holder sits beside
    // `view`, not in it, so clearing or toggling the view leaves the templates alone.
    GameObject* templates = UIFactory::createNode(root->transform(), "ButtonTemplates")->gameObject();
    Button* plain = uikit::button(templates->transform(), "Button", "", {200, 52});
    Button* no = uikit::button(templates->transform(), "ButtonNo", "", {200, 52}, uikit::kButtonNo);
    templates->setActive(false);
    view->setActive(false);

    auto* dialog = root->addComponent<MessageDialog>();
    // The order counts: index 0 is the plain button, index 1 the one in the `kButtonNo` colour.
    dialog->baseButton = {plain->gameObject(), no->gameObject()};
    dialog->view = view;
    dialog->buttonsView = row->gameObject();
    dialog->text = text;
    return root;
}

// Built on the same split as the message dialog: a live root with the component, and a hidden
// `screen` with all that is drawn.
GameObject* buildTextInputDialog() {
    GameObject* root = uikit::canvasTemplate("TextInputDialog", 2010);
    GameObject* screen = uikit::stretchedNode(root->transform(), "Screen")->gameObject();
    GameObject* panel = modalPanel(screen, {600, 280});
    Text* desc = uikit::label(panel->transform(), "Description", "", 22, {540, 40}, {0, 85});
    InputField* field = UIFactory::createInputField(panel->transform(), "Input", "", {480, 44});
    field->characterLimit = 40;
    uikit::place(field->gameObject()->getComponent<RectTransform>(), {0, 20});
    // The captions are translated when the builder runs. At x -115 and 115 the two 200-wide
    // buttons span -215 to -15 and 15 to 215, which leaves a gap of 30 between them.
    Button* cancel = uikit::button(panel->transform(), "Cancel", Localization::translate("cancel"), {200, 52}, uikit::kButtonNo);
    uikit::place(cancel->gameObject()->getComponent<RectTransform>(), {-115, -80});
    cancel->gameObject()->addComponent<CancelKeyButton>();
    Button* ok = uikit::button(panel->transform(), "Confirm", Localization::translate("ok"), {200, 52});
    uikit::place(ok->gameObject()->getComponent<RectTransform>(), {115, -80});
    screen->setActive(false);

    // The component receives direct references, so renaming a node above does not break it. No
    // click listeners are attached in this builder.
    auto* dialog = root->addComponent<TextInputDialog>();
    dialog->screen = screen;
    dialog->descText = desc;
    dialog->inputField = field;
    dialog->confirmButton = ok;
    dialog->cancelButton = cancel;
    return root;
}

// The toast near the bottom, and the notice near the top.
GameObject* buildNotices() {
    GameObject* root = uikit::canvasTemplate("Notices", 2500);
    Image* toastBack = UIFactory::createImage(root->transform(), "Toast", {0.05f, 0.05f, 0.06f, 0.85f}, {720, 56});
    toastBack->raycastTarget = false;
    RectTransform* tr = toastBack->rectTransform();
    // Both anchors sit at the middle of the bottom edge, so the 170 below is measured from that
    // edge whatever the screen's height.
    tr->setAnchors({0.5f, 0}, {0.5f, 0});
    tr->setAnchoredPosition({0, 170});  // above the screens' bottom row of buttons
    auto* group = toastBack->gameObject()->addComponent<CanvasGroup>();
    // The group's switch also covers the text inside, whose own `raycastTarget` is not touched, so
    // the toast does not swallow clicks meant for the screen under it.
    group->blocksRaycasts = false;
    Text* toastText = uikit::label(toastBack->transform(), "Text", "", 20, {700, 50});

    Image* noticeBack = UIFactory::createImage(root->transform(), "Notice", {0.05f, 0.05f, 0.06f, 0.85f}, {520, 44});
    noticeBack->raycastTarget = false;
    RectTransform* nr = noticeBack->rectTransform();
    nr->setAnchors({0.5f, 1}, {0.5f, 1});
    nr->setAnchoredPosition({0, -60});
    uikit::label(noticeBack->transform(), "Text", Localization::translate("please_wait"), 18, {500, 40});
    // The notice is hidden by its active flag. The toast's object stays active, and its component
    // gets the `CanvasGroup` and a fade time instead.
    noticeBack->gameObject()->setActive(false);

    auto* toast = root->addComponent<ToastMessage>();
    toast->view = group;
    toast->text = toastText;
    toast->fadeDuration = 0.5f;
    // Placed on the root rather than on the notice, so the component stays active while its `view`
    // is switched off.
    root->addComponent<TimedNotice>()->view = noticeBack->gameObject();
    return root;
}

// Black in over 0.3 s ("doAction" when covered), out again over 0.3 s ("end").
GameObject* buildScreenTransition() {
    GameObject* root = uikit::canvasTemplate("ScreenTransition", 3000);
    // Starts fully transparent, so nothing is seen before the animation plays.
    Image* cover = uikit::fullImage(root->transform(), "Cover", {0, 0, 0, 0});
    auto anim = uikit::clip("Anim", 0.6f);
    // The empty path means the animator's own object, which is why the animator goes on the cover.
    // Alpha rises to 1 at 0.3 s and falls back to 0 at 0.6 s; at 0.15 s it is 0.5.
    uikit::linear(*anim, "", "Graphic.color.a", {{0.0f, 0.0f}, {0.3f, 1.0f}, {0.6f, 0.0f}});
    AnimationEvent covered;
    // Has to match the curve's peak. If the fade times change and this does not, the action runs
    // while the old screen can still be seen.
    covered.time = 0.3f;
    covered.functionName = "doAction";
    anim->addEvent(covered);
    AnimationEvent clear;
    clear.time = 0.6f;
    clear.functionName = "end";
    anim->addEvent(clear);
    auto controller = AnimatorController::create("Transition");
    // Has no clip, so nothing drives the cover's alpha in this state.
    controller->addState("Idle");
    controller->addState("Anim", anim);
    uikit::animator(cover->gameObject(), controller);
    // Animation events are delivered to components on the animator's object, so this one belongs
    // on the cover and not on the root. The event names above must match its methods.
    cover->gameObject()->addComponent<ScreenTransition>();
    return root;
}

// "saving" in the corner: in, a moment, out.
GameObject* buildSaveIndicator() {
    GameObject* root = uikit::canvasTemplate("SaveIndicator", 2400);
    Text* text = uikit::label(root->transform(), "Indicator", Localization::translate("saving"), 18, {200, 30});
    text->raycastTarget = false;
    RectTransform* rt = text->rectTransform();
    rt->setAnchors({1, 1}, {1, 1});
    // With anchor and pivot both in the top right corner, the offset below is the margin between
    // the two corners: 16 from the right edge and 12 from the top. A wider box would grow to the
    // left.
    rt->setPivot({1, 1});
    rt->setAnchoredPosition({-16, -12});
    text->alignment = TextAnchor::UpperRight;
    text->setAlpha(0.0f);
    auto empty = uikit::clip("Empty", 0.1f);
    // Writes alpha 0 from start to end, so entering this state in the middle of "Anim" takes the
    // text off at once.
    uikit::linear(*empty, "", "Graphic.color.a", {{0.0f, 0.0f}, {0.1f, 0.0f}});
    auto anim = uikit::clip("Anim", 1.6f);
    // Fades in over 0.3 s, stays full for 0.9 s and fades out over the last 0.4 s; at 1.4 s alpha
    // is 0.5.
    uikit::linear(*anim, "", "Graphic.color.a", {{0.0f, 0.0f}, {0.3f, 1.0f}, {1.2f, 1.0f}, {1.6f, 0.0f}});
    auto controller = AnimatorController::create("SaveIndicator");
    controller->addState("Empty", empty);
    controller->addState("Anim", anim);
    // The overlay sits on the root, but the animator it drives is on the text, since the clips
    // address the graphic of the animator's own object.
    auto* overlay = root->addComponent<AnimatedOverlay>();
    overlay->anim = uikit::animator(text->gameObject(), controller);
    return root;
}

// The builders are handed over as functions, not called here. Each path comes from the component
// class, so class and registration share one string. The timed notice has no path of its own: it
// comes with the toast's template.
const ContentRegistration registration([] {
    Resources::registerTemplate(MessageDialog::templatePath, buildMessageDialog);
    Resources::registerTemplate(TextInputDialog::templatePath, buildTextInputDialog);
    Resources::registerTemplate(ToastMessage::templatePath, buildNotices);
    Resources::registerTemplate(ScreenTransition::templatePath, buildScreenTransition);
    Resources::registerTemplate(AnimatedOverlay::templatePath, buildSaveIndicator);
});

}  // namespace
