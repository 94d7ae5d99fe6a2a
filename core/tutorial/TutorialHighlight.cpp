/*
 * Links one object to the running tutorial. At start the highlight enters itself in the host's map
 * and hooks its button; from then on clicks go out as events, as do enabling and disabling. Each
 * update compares the active step's block list with the highlight's name and switches a
 * transparent cover on or off to match. The host is looked up anew at each use, so a highlight
 * also works when no tutorial exists or another one takes over.
 */
#include "core/tutorial/TutorialHighlight.h"

#include <algorithm>

#include "core/tutorial/PointerEventSink.h"
#include "core/tutorial/TutorialHost.h"
#include "core/tutorial/TutorialStep.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace {
// Counts from 1, so the default token 0 never matches a listener.
int nextClickToken() {
    static int token = 0;
    return ++token;
}
}  // namespace

// The cover and the click token keep their defaults: the copy makes its own cover in update and
// draws its own token in start.
TutorialHighlight::TutorialHighlight(const TutorialHighlight& other)
    : engine::Cloneable<TutorialHighlight>(other), highlightName(other.highlightName) {}

// Gives a usable name even before start has filled highlightName in, which onEnable and the block
// queries rely on.
const std::string& TutorialHighlight::effectiveName() const {
    return highlightName.empty() ? gameObject()->name() : highlightName;
}

void TutorialHighlight::start() {
    if (highlightName.empty()) highlightName = gameObject()->name();
    if (TutorialHost* host = TutorialHost::instance()) host->objects[highlightName] = this;
    if (auto* button = getComponent<engine::Button>()) {
        clickToken_ = nextClickToken();
        engine::Ref<TutorialHighlight> self(this);
        button->onClick.addListener([self, token = clickToken_] {
            // Reports only while the highlight exists and still carries the token captured here,
            // so one click is not reported for a highlight with another token.
            if (self && self->clickToken_ == token) TutorialHost::notify(self->highlightName + "Click");
        });
    }
}

void TutorialHighlight::onEnable() {
    if (TutorialHost::instance()) TutorialHost::notify(effectiveName() + "Enable");
}

void TutorialHighlight::onDisable() {
    if (TutorialHost::instance()) TutorialHost::notify(effectiveName() + "Disable");
}

void TutorialHighlight::onDestroy() {
    // Removes the name even when a later highlight took it over: the tutorial then no longer
    // points at either.
    if (TutorialHost* host = TutorialHost::instance()) {
        auto it = host->objects.find(effectiveName());
        if (it != host->objects.end()) host->objects.erase(it);
    }
}

bool TutorialHighlight::isFreeInStep() const {
    TutorialHost* host = TutorialHost::instance();
    const TutorialStep* step = host ? host->getCurrentStep() : nullptr;
    return !step || !step->blocks().count(effectiveName());
}

bool TutorialHighlight::isFree() const {
    TutorialHost* host = TutorialHost::instance();
    if (!host || host->isFinished() || isFreeInStep()) return true;
    const TutorialStep* step = host->getCurrentStep();
    // A blocked control stays usable when the step waits for it: with block "Shop,Map" and wait
    // "Map", Map is free and Shop is covered.
    return step && step->wait == effectiveName();
}

engine::GameObject* TutorialHighlight::blockLayer() const { return block_.get(); }

void TutorialHighlight::ensureBlockLayer() {
    if (block_ || !engine::RectTransform::of(gameObject())) return;
    engine::GameObject* go = engine::GameObject::create("TutorialBlock", transform());
    go->setLayer(gameObject()->layer());
    // Starts inactive, so the half-built cover takes no input; update switches it on when the step
    // blocks the object.
    go->setActive(false);
    go->transform()->setLocalScale({1, 1, 1});
    engine::RectTransform* rt = engine::ensureRectTransform(go);
    rt->stretchToParent();
    // Keeps a layout group on the object from giving the cover a slot and moving its other
    // children.
    go->addComponent<engine::LayoutElement>()->setIgnoreLayout(true);
    go->addComponent<PointerEventSink>();
    auto* image = go->addComponent<engine::Image>();
    image->setColor({0, 0, 0, 0});
    // The image is invisible but must still be hit by the pointer, otherwise the sink beside it
    // would receive no events.
    image->raycastTarget = true;
    block_ = go;
}

void TutorialHighlight::update() {
    TutorialHost* host = TutorialHost::instance();
    if (!host) return;
    ensureBlockLayer();
    engine::GameObject* block = block_.get();
    if (!block) return;
    if (!host->isFinished()) {
        engine::Transform* parent = block->transform()->parent();
        // Children added later would lie above the cover and stay clickable, so it is moved back
        // to the end, but only when it is not there already.
        if (parent && parent->getChild(parent->childCount() - 1) != block->transform()) block->transform()->setAsLastSibling();
    }
    bool blocked = !isFree();
    if (block->activeSelf() != blocked) block->setActive(blocked);
}

void TutorialHighlight::placePointer(engine::RectTransform* pointer, engine::Vector2 direction) const {
    if (!pointer) return;
    engine::Transform* arrow = pointer->transform();
    if (const engine::RectTransform* rt = engine::RectTransform::of(gameObject())) {
        auto corners = rt->getWorldCorners();
        engine::Vector3 lo = corners[0], hi = corners[0];
        // Takes the extremes over all corners, because in a rotated rectangle no fixed pair of
        // corners spans the bounding box.
        for (const engine::Vector3& c : corners) {
            lo = engine::Vector3(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
            hi = engine::Vector3(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
        }
        engine::Vector3 centre = (lo + hi) * 0.5f;
        engine::Vector3 half = (hi - lo) * 0.5f;
        // For a box from (100, 50) to (300, 150) and direction (1, 0), the centre is (200, 100)
        // and the half size (100, 50), so the arrow lands at (300, 100), the middle of the right
        // edge.
        arrow->setPosition(centre + engine::Vector3(direction.x * half.x, direction.y * half.y, 0.0f));
    } else {
        engine::Camera* camera = engine::Camera::main();
        // Without a camera the depth of -1 sends the arrow the same way as a target behind the
        // camera.
        engine::Vector3 screen = camera ? camera->worldToScreenPoint(transform()->position()) : engine::Vector3(0, 0, -1);
        arrow->setPosition(screen.z < 0.0f ? engine::Vector3(9999, 9999, 9999) : engine::Vector3(screen.x, screen.y, 0.0f));
    }
    engine::Vector3 up(direction.x, direction.y, 0.0f);
    // A zero direction cannot be normalised; the arrow then keeps its rotation.
    if (up.sqrMagnitude() > 0.0f)
        arrow->setRotation(engine::Quaternion::lookRotation(engine::Vector3::forward(), up.normalized()));
}
