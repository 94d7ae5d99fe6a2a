/*
 * Runs a prize draw laid out as a moving strip and shows what was won. configure() fills infos,
 * start() rescales their chances once, and open() builds the information list on the first
 * showing. A spin goes from spin() through the rewarded video to startSpin(), which fills the
 * strip and its tiles; update() then moves them until the time is up, grants the selected slot's
 * reward and hands it to RewardPopup. Closing the popup calls onPopupHidden(), which brings the
 * information view back. While spinning_ is set, a second spin and hide() are refused.
 */
#include "ui/services/RouletteScreen.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "career/AdsManager.h"
#include "career/SettingsRecord.h"
#include "core/runtime/SoundSpawn.h"
#include "core/text/Localization.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/SequentialActionQueue.h"

using engine::GameObject;

void RewardItemView::setReward(const RewardInfo& reward) {
    const bool value = reward.isValueReward();
    if (GameObject* v = itemView.get()) v->setActive(!value);
    if (GameObject* v = valueView.get()) v->setActive(value);
    std::shared_ptr<engine::Sprite> icon = iconSprite(reward.getIcon());
    const std::string label = reward.rewardLabel();
    // Both views are filled whichever is visible, and an image without an icon is disabled rather
    // than left on with no sprite.
    for (engine::Image* image : {itemImage.get(), valueImage.get()})
        if (image) {
            image->setSprite(icon);
            image->setEnabled(icon != nullptr);
        }
    for (engine::Text* text : {itemCountText.get(), valueCountText.get()})
        if (text) text->setText(label);
    // The amount and its icon line up in this frame, not the next.
    if (GameObject* v = valueView.get())
        if (auto* rt = v->getComponent<engine::RectTransform>()) engine::LayoutRebuilder::forceRebuildLayoutImmediate(rt);
}

std::shared_ptr<engine::Sprite> RewardItemView::iconSprite(const std::string& path) {
    if (path.empty() || !engine::Resources::isRegistered(path)) return nullptr;
    // A copy that shares the texture: the image keeps it alive whatever the resource cache drops.
    const engine::Sprite* sprite = engine::Resources::load<engine::Sprite>(path);
    return sprite ? engine::Sprite::create(sprite->texture(), sprite->rect(), sprite->pivot(), sprite->pixelsPerUnit()) : nullptr;
}

void RouletteSlotView::setInfo(RouletteInfo& info) {
    if (engine::Image* b = background.get()) b->setColor(info.color);
    if (RewardItemView* v = rewardView.get()) v->setReward(info.getCurrentReward());
    if (engine::Text* t = chanceText.get()) t->setText(Localization::translate(Roulette::rarityKey(Roulette::rarityOf(info.chance))));
}

void RouletteRewardTile::setInfo(RouletteInfo& slot) {
    // A bare pointer to the caller's slot, which must stay in place for as long as the tile's info
    // is used; showTiles() passes elements of infos.
    info = &slot;
    if (engine::Image* b = background.get()) b->setColor(slot.color);
    if (RewardItemView* v = rewardView.get()) v->setReward(slot.getCurrentReward());
}

engine::Animator* RouletteRewardTile::animator() const { return gameObject()->getComponent<engine::Animator>(); }

void RewardPopup::showReward(const RewardInfo& reward, std::function<void()> onHide) {
    engine::Ref<RewardPopup> self(this);
    // The reward and the callback travel inside the closure, because the popup may still be
    // showing an earlier reward when this is called. Without a queue the closure runs at once.
    auto showNow = [self, reward, onHide = std::move(onHide)]() mutable {
        RewardPopup* p = self.get();
        if (!p) return;
        p->onHide_ = std::move(onHide);
        if (RewardItemView* v = p->rewardView.get()) v->setReward(reward);
        if (GameObject* s = p->screen.get()) s->setActive(true);
    };
    if (SequentialActionQueue* q = SequentialActionQueue::instance) q->enqueue(std::move(showNow));
    else showNow();
}

void RewardPopup::hide() {
    if (GameObject* s = screen.get()) s->setActive(false);
    // The callback is moved out and run before the queue goes on, since the next reward stores a
    // callback of its own in the same member.
    if (auto done = std::move(onHide_)) done();
    onHide_ = nullptr;
    if (SequentialActionQueue* q = SequentialActionQueue::instance) q->next();
}

bool RewardPopup::isShown() const { return screen && screen->activeSelf(); }

bool RouletteScreen::configure(std::string_view resourcePath) {
    // Slots are collected apart from infos and replace it only after the whole record was read, so
    // a failure halfway leaves the old slots in use.
    std::vector<RouletteInfo> read;
    auto reward = [](const nlohmann::json& r) { return RewardInfo(r.at("item").get<std::string>(), r.value("count", 0)); };
    bool ok = readSettingsRecord(resourcePath, "roulette", [&](const nlohmann::json& j) {
        int i = 0;
        for (const auto& e : j.at("slots")) {
            RouletteInfo info;
            if (e.contains("reward")) info.reward = reward(e.at("reward"));
            for (const auto& r : e.value("rewards", nlohmann::json::array())) info.rewards.push_back(reward(r));
            info.chance = e.at("chance").get<float>();
            // The negated test rejects NaN as well as zero and negative chances.
            if (!(info.chance > 0.0f)) throw std::runtime_error("a slot's chance must be above 0");
            info.expireTime = e.value("expireTime", 1.0f);
            info.i = i++;
            read.push_back(std::move(info));
        }
        if (read.empty()) throw std::runtime_error("no slots");
    });
    if (!ok) return false;
    infos = std::move(read);
    // The new slots carry their chances as read, so the next start() call has to rescale them.
    rescaled_ = false;
    return true;
}

void RouletteScreen::start() {
    // open() and startSpin() also call this, in case they run before the engine's own start; the
    // flag keeps the same chances from being rescaled twice.
    if (!rescaled_) {
        Roulette::rescaleChances(infos, rarityColors);
        rescaled_ = true;
    }
}

namespace {
void clearChildren(GameObject* parent, const GameObject* keep) {
    const std::vector<engine::Transform*> children = parent->transform()->children();  // destroying edits the list
    for (engine::Transform* c : children)
        if (c->gameObject() != keep) engine::destroyImmediate(c->gameObject());
}
}  // namespace

void RouletteScreen::buildInfoList() {
    GameObject* parent = infoItemsView.get();
    RouletteSlotView* tpl = infoBaseItem.get();
    if (!parent || !tpl) return;
    // The template may sit under the same parent and must survive, as the rows are copied from it.
    clearChildren(parent, tpl->gameObject());
    std::vector<RouletteInfo*> sorted;
    for (auto& i : infos) sorted.push_back(&i);
    std::stable_sort(sorted.begin(), sorted.end(), [](const RouletteInfo* a, const RouletteInfo* b) {
        // The higher chance comes first. Truncation makes a gap below 0.001 count as none: 0.5
        // against 0.2 gives about -300 and puts 0.5 ahead, while 0.2004 against 0.2 gives 0.
        return int(1000.0f * (b->chance - a->chance)) < 0;
    });
    for (RouletteInfo* info : sorted) {
        GameObject* row = engine::instantiate(tpl->gameObject(), parent->transform());
        if (auto* view = row->getComponent<RouletteSlotView>()) view->setInfo(*info);
        row->setActive(true);
    }
}

void RouletteScreen::open() {
    if (!rescaled_) start();
    // Built when first shown: a rotating slot picks (and stores) its reward only once the player looks.
    if (!listBuilt_) {
        buildInfoList();
        listBuilt_ = true;
    }
    if (GameObject* s = screen.get()) s->setActive(true);
    if (GameObject* v = infoView.get()) v->setActive(true);
    if (GameObject* v = spinView.get()) v->setActive(false);
}

void RouletteScreen::hide() {
    if (spinning_) return;  // the spin finishes first
    if (GameObject* s = screen.get()) s->setActive(false);
}

bool RouletteScreen::isOpen() const { return screen && screen->activeSelf(); }

void RouletteScreen::spin() {
    AdsManager* ads = AdsManager::instance;
    if (!ads || spinning_) return;
    engine::Ref<RouletteScreen> self(this);
    ads->showRewardedVideo([self](bool earned) {
        if (RouletteScreen* r = self.get()) r->onSpinVideoResult(earned);
    }, "");
}

void RouletteScreen::onSpinVideoResult(bool earned) {
    if (earned) startSpin();
}

void RouletteScreen::startSpin() {
    // Tested again here because the video ends some time after spin() made its own check.
    if (spinning_ || infos.empty()) return;
    if (!rescaled_) start();
    if (GameObject* v = infoView.get()) v->setActive(false);
    if (GameObject* v = spinView.get()) v->setActive(true);
    GameObject* parent = spinItemsView.get();
    RouletteRewardTile* tpl = spinBaseItem.get();
    tiles_.clear();
    shownSlots_.clear();
    // The strip's tile width follows the template's; 100 applies when there is no template or it
    // has no rectangle.
    float width = 100.0f;
    if (tpl)
        if (auto* rt = tpl->gameObject()->getComponent<engine::RectTransform>()) width = rt->sizeDelta().x;
    strip_.reset(Roulette::buildSpinBag(infos), width);
    if (parent && tpl) {
        clearChildren(parent, tpl->gameObject());
        for (size_t k = 0; k < strip_.tiles().size(); ++k) {
            GameObject* tile = engine::instantiate(tpl->gameObject(), parent->transform());
            tile->setActive(true);
            tiles_.emplace_back(tile->getComponent<RouletteRewardTile>());
        }
    }
    // No slot has index -1, so the showTiles() call below fills the new tiles.
    shownSlots_.assign(tiles_.size(), -1);
    showTiles(false);
    // Starting one frame below zero lets an update with the same delta bring the clock to exactly
    // 0, so that frame does not shorten the spin.
    elapsed_ = -engine::Time::unscaledDeltaTime();
    // With the defaults, 1000 x (1 - 0.1) gives a peak of 900 strip units per second.
    peak_ = speedFactor * (1.0f - speedVar);
    spinning_ = true;
}

void RouletteScreen::showTiles(bool selectionChanged) {
    for (size_t k = 0; k < tiles_.size() && k < strip_.tiles().size(); ++k) {
        RouletteRewardTile* tile = tiles_[k].get();
        if (!tile) continue;
        const RouletteStrip::Tile& t = strip_.tiles()[k];
        if (auto* rt = tile->gameObject()->getComponent<engine::RectTransform>()) {
            engine::Vector2 p = rt->anchoredPosition();
            rt->setAnchoredPosition({t.x, p.y});
        }
        // A tile shows another slot only when it came round to the other end.
        if (shownSlots_[k] != t.slot) {
            tile->setInfo(infos[size_t(t.slot)]);
            shownSlots_[k] = t.slot;
        }
        if (engine::Animator* a = tile->animator()) a->setBool("Selected", int(k) == strip_.selected());
    }
    // The first layout from startSpin() passes false, so the tick and the pointer wait for a real
    // change of selection.
    if (!selectionChanged) return;
    SoundSpawn::play(tickSound, engine::Vector3::zero());
    if (engine::Animator* pointer = pointerAnim.get()) pointer->play("Anim", 0, 0.0f);
}

void RouletteScreen::update() {
    if (!spinning_) return;
    const float dt = engine::Time::unscaledDeltaTime();
    if (elapsed_ < duration) {
        // The speed is read before the clock moves on. At 2.5 of 5 seconds the default curve gives
        // 0.5, and with a peak of 900 the strip moves at 450 units per second.
        const float speed = speedOverTime.evaluate(elapsed_ / duration) * peak_;
        elapsed_ += dt;
        // How far each tile is from the centre before this frame's move.
        for (size_t k = 0; k < tiles_.size() && k < strip_.tiles().size(); ++k)
            if (RouletteRewardTile* tile = tiles_[k].get())
                if (engine::Animator* a = tile->animator())
                    a->setFloat("Distance", std::clamp(std::fabs(strip_.tiles()[k].x) / 1000.0f, 0.01f, 0.99f));
        const bool changed = strip_.advance(speed * dt);
        showTiles(changed);
        return;
    }
    // Cleared before the popup is shown, so hide() and a new spin are accepted again from here on.
    spinning_ = false;
    RouletteInfo& won = infos[size_t(strip_.tiles()[size_t(strip_.selected())].slot)];
    // Copied once, so that the grant and the popup use the same reward even if the slot's current
    // one changes meanwhile.
    const RewardInfo reward = won.getCurrentReward();
    reward.grantReward();
    engine::Ref<RouletteScreen> self(this);
    auto back = [self] {
        if (RouletteScreen* r = self.get()) r->onPopupHidden();
    };
    // Without a popup the views switch back at once; the reward has been granted in either case.
    if (RewardPopup* popup = RewardPopup::instance) popup->showReward(reward, back);
    else back();
}

void RouletteScreen::onPopupHidden() {
    if (GameObject* v = infoView.get()) v->setActive(true);
    if (GameObject* v = spinView.get()) v->setActive(false);
}
