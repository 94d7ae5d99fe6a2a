#include "ui/services/RouletteScreen.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "career/AdsManager.h"
#include "career/SettingsRecord.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/SequentialActionQueue.h"

using engine::GameObject;

void RewardPopup::showReward(const RewardInfo& reward, std::function<void()> onHide) {
    engine::Ref<RewardPopup> self(this);
    auto showNow = [self, reward, onHide = std::move(onHide)]() mutable {
        RewardPopup* p = self.get();
        if (!p) return;
        p->onHide_ = std::move(onHide);
        if (engine::Text* t = p->labelText.get()) t->setText(reward.rewardLabel().empty() ? reward.item : reward.rewardLabel());
        if (GameObject* s = p->screen.get()) s->setActive(true);
    };
    if (SequentialActionQueue* q = SequentialActionQueue::instance) q->enqueue(std::move(showNow));
    else showNow();
}

void RewardPopup::hide() {
    if (GameObject* s = screen.get()) s->setActive(false);
    if (auto done = std::move(onHide_)) done();
    onHide_ = nullptr;
    if (SequentialActionQueue* q = SequentialActionQueue::instance) q->next();
}

bool RewardPopup::isShown() const { return screen && screen->activeSelf(); }

bool RouletteScreen::configure(std::string_view resourcePath) {
    std::vector<RouletteInfo> read;
    auto reward = [](const nlohmann::json& r) { return RewardInfo(r.at("item").get<std::string>(), r.value("count", 0)); };
    bool ok = readSettingsRecord(resourcePath, "roulette", [&](const nlohmann::json& j) {
        int i = 0;
        for (const auto& e : j.at("slots")) {
            RouletteInfo info;
            if (e.contains("reward")) info.reward = reward(e.at("reward"));
            for (const auto& r : e.value("rewards", nlohmann::json::array())) info.rewards.push_back(reward(r));
            info.chance = e.at("chance").get<float>();
            if (!(info.chance > 0.0f)) throw std::runtime_error("a slot's chance must be above 0");
            info.expireTime = e.value("expireTime", 1.0f);
            info.i = i++;
            read.push_back(std::move(info));
        }
        if (read.empty()) throw std::runtime_error("no slots");
    });
    if (!ok) return false;
    infos = std::move(read);
    rescaled_ = false;
    return true;
}

void RouletteScreen::start() {
    if (!rescaled_) {
        Roulette::rescaleChances(infos, rarityColors);
        rescaled_ = true;
    }
}

namespace {
// A row or tile: its image takes the slot's colour, its text the reward's label.
void bindTile(GameObject* g, RouletteInfo& info, bool withChance) {
    if (auto* image = g->getComponent<engine::Image>()) image->setColor(info.color);
    if (auto* text = g->getComponentInChildren<engine::Text>(true)) {
        const RewardInfo& r = info.getCurrentReward();
        std::string label = r.rewardLabel().empty() ? r.item : r.rewardLabel();
        if (withChance) label += "\n" + Localization::translate(Roulette::rarityKey(Roulette::rarityOf(info.chance)));
        text->setText(label);
    }
}
void clearChildren(GameObject* parent, const GameObject* keep) {
    const std::vector<engine::Transform*> children = parent->transform()->children();  // destroying edits the list
    for (engine::Transform* c : children)
        if (c->gameObject() != keep) engine::destroyImmediate(c->gameObject());
}
}  // namespace

void RouletteScreen::buildInfoList() {
    GameObject* parent = infoItemsView.get();
    const GameObject* tpl = infoBaseItem.get();
    if (!parent || !tpl) return;
    clearChildren(parent, tpl);
    std::vector<RouletteInfo*> sorted;
    for (auto& i : infos) sorted.push_back(&i);
    std::stable_sort(sorted.begin(), sorted.end(), [](const RouletteInfo* a, const RouletteInfo* b) {
        return int(1000.0f * (b->chance - a->chance)) < 0;
    });
    for (RouletteInfo* info : sorted) {
        GameObject* row = engine::instantiate(tpl, parent->transform());
        bindTile(row, *info, true);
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
    if (spinning_ || infos.empty()) return;
    if (!rescaled_) start();
    if (GameObject* v = infoView.get()) v->setActive(false);
    if (GameObject* v = spinView.get()) v->setActive(true);
    GameObject* parent = spinItemsView.get();
    const GameObject* tpl = spinBaseItem.get();
    tiles_.clear();
    float width = 100.0f;
    if (tpl)
        if (auto* rt = tpl->getComponent<engine::RectTransform>()) width = rt->sizeDelta().x;
    strip_.reset(Roulette::buildSpinBag(infos), width);
    if (parent && tpl) {
        clearChildren(parent, tpl);
        for (size_t k = 0; k < strip_.tiles().size(); ++k) {
            GameObject* tile = engine::instantiate(tpl, parent->transform());
            tile->setActive(true);
            tiles_.emplace_back(tile);
        }
    }
    showTiles();
    elapsed_ = -engine::Time::unscaledDeltaTime();
    peak_ = speedFactor * (1.0f - speedVar);
    spinning_ = true;
}

void RouletteScreen::showTiles() {
    for (size_t k = 0; k < tiles_.size() && k < strip_.tiles().size(); ++k) {
        GameObject* tile = tiles_[k].get();
        if (!tile) continue;
        const RouletteStrip::Tile& t = strip_.tiles()[k];
        if (auto* rt = tile->getComponent<engine::RectTransform>()) {
            engine::Vector2 p = rt->anchoredPosition();
            rt->setAnchoredPosition({t.x, p.y});
        }
        bindTile(tile, infos[size_t(t.slot)], false);
        if (auto* image = tile->getComponent<engine::Image>(); image && int(k) == strip_.selected())
            image->setColor(engine::Color::lerp(infos[size_t(t.slot)].color, engine::Color::white(), 0.5f));
    }
}

void RouletteScreen::update() {
    if (!spinning_) return;
    const float dt = engine::Time::unscaledDeltaTime();
    if (elapsed_ < duration) {
        const float speed = speedOverTime.evaluate(elapsed_ / duration) * peak_;
        elapsed_ += dt;
        strip_.advance(speed * dt);
        showTiles();
        return;
    }
    spinning_ = false;
    RouletteInfo& won = infos[size_t(strip_.tiles()[size_t(strip_.selected())].slot)];
    const RewardInfo reward = won.getCurrentReward();
    reward.grantReward();
    engine::Ref<RouletteScreen> self(this);
    auto back = [self] {
        if (RouletteScreen* r = self.get()) r->onPopupHidden();
    };
    if (RewardPopup* popup = RewardPopup::instance) popup->showReward(reward, back);
    else back();
}

void RouletteScreen::onPopupHidden() {
    if (GameObject* v = infoView.get()) v->setActive(true);
    if (GameObject* v = spinView.get()) v->setActive(false);
}
