/*
 * Mirrors the local ad service's screen state in a full-screen panel. awake() builds the panel,
 * texts and close button once and leaves them hidden; update() then reads the service and sets
 * visibility, wording, countdown and close button from it. Taps travel the other way, as
 * clickScreen() or closeScreen() calls, and the view itself changes only when the service's state
 * does. Without a runtime or service the panel stays hidden.
 */
#include "engine/ui/AdvertScreenView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"

namespace engine {

namespace {
// Looked up on each use rather than cached, so a missing runtime or service simply gives null.
LocalAdService* service() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->findSystem<LocalAdService>() : nullptr;
}
}  // namespace

GameObject* AdvertScreenView::panel() const { return panel_.get(); }
Text* AdvertScreenView::countdownText() const { return countdown_.get(); }
Button* AdvertScreenView::closeButton() const { return close_.get(); }

void AdvertScreenView::awake() {
    if (panel_) return;  // a copy of a built view brings its children along
    ensureRectTransform(gameObject())->stretchToParent();
    // The panel is a button: a tap on the advert itself.
    Image* bg = UIFactory::createImage(transform(), "AdvertPanel", {0.08f, 0.08f, 0.1f, 0.97f});
    bg->rectTransform()->stretchToParent();
    auto* tap = bg->gameObject()->addComponent<Button>();
    tap->transition = Selectable::Transition::None;
    tap->onClick.addListener([] {
        if (auto* s = service()) s->clickScreen();
    });
    panel_ = bg->gameObject();
    Text* title = UIFactory::createText(bg->transform(), "Title", "Advertisement", 40, {800, 60});
    title->alignment = TextAnchor::MiddleCenter;
    title->setColor(Color::white());
    title->rectTransform()->setAnchoredPosition({0, 60});
    title_ = title;
    Text* count = UIFactory::createText(bg->transform(), "Countdown", "", 28, {800, 40});
    count->alignment = TextAnchor::MiddleCenter;
    count->setColor({0.85f, 0.85f, 0.85f, 1});
    count->rectTransform()->setAnchoredPosition({0, -10});
    countdown_ = count;
    Button* close = UIFactory::createButton(bg->transform(), "CloseButton", "Close", {140, 44});
    RectTransform* cr = close->gameObject()->getComponent<RectTransform>();
    // Anchors and pivot all sit at the top-right corner, so the negative offset moves the button
    // 20 units inward on both axes.
    cr->setAnchors({1, 1}, {1, 1});
    cr->setPivot({1, 1});
    cr->setAnchoredPosition({-20, -20});
    close->onClick.addListener([] {
        if (auto* s = service()) s->closeScreen();
    });
    close_ = close;
    // Only the panel is switched off; this component's own object is left as it is, so update()
    // can show the panel later.
    bg->gameObject()->setActive(false);
}

void AdvertScreenView::update() {
    LocalAdService* s = service();
    bool visible = s && s->screen().visible;
    if (GameObject* p = panel_.get(); p && p->activeSelf() != visible) p->setActive(visible);
    if (!visible) return;
    const auto& screen = s->screen();
    // Always the last child: drawn over (and catching the pointer before) any sibling screen.
    if (Transform* parent = transform()->parent(); parent && transform()->siblingIndex() != parent->childCount() - 1)
        transform()->setAsLastSibling();
    if (Text* t = title_.get())
        t->setText(screen.kind == AdKind::RewardedVideo ? "Rewarded video" : "Advertisement");
    // Rounded up so the last fraction still shows: 2.1 gives "3 s", 0.2 gives "1 s", and 0 or less
    // leaves the text empty.
    int seconds = int(std::ceil(std::max(0.0f, screen.secondsLeft)));
    if (Text* c = countdown_.get()) {
        std::string what = screen.kind == AdKind::RewardedVideo ? "Reward in " : "Closes in ";
        c->setText(seconds > 0 ? what + std::to_string(seconds) + " s" : "");
    }
    if (Button* b = close_.get(); b && b->gameObject()->activeSelf() != screen.skippable) b->gameObject()->setActive(screen.skippable);
}

}  // namespace engine
