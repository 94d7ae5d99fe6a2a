/*
 * Settles the reward of each slot, turns slot weights into shares and a mixed bag, and runs the
 * strip that shows the bag. rescaleChances() comes before buildSpinBag(), which reads each chance
 * as a share of 1; the bag then goes to RouletteStrip::reset(), and advance() moves the tiles.
 * Rotating rewards are remembered in the profile, while the strip's state lives only in memory.
 */
#include "career/Roulette.h"

#include <algorithm>
#include <cmath>

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

const RewardInfo& RouletteInfo::getCurrentReward() {
    if (reward_) return *reward_;
    if (rewards.empty()) {
        reward_ = reward;
        return *reward_;
    }
    ProfileStore* p = ProfileManager::currentStore();
    const std::string expireKey = "Roulette_expire_t" + std::to_string(i);
    const std::string rewardKey = "Roulette_reward" + std::to_string(i);
    const LocalClock::Ticks now = LocalClock::now();
    if (expireDate == 0) {
        expireDate = now;
        // A damaged date counts as expired: a new reward is picked and a sound date stored.
        if (p && !LocalClock::read(p->getLong(expireKey, LocalClock::store(now)), expireDate)) expireDate = now;
        ri = p ? p->getInt(rewardKey, 0) : 0;
    }
    // An index the list no longer has (fewer rewards than when it was stored) is picked anew.
    if (now >= expireDate || ri < 0 || ri >= int(rewards.size())) {
        // Days become minutes: an expireTime of 1.5 gives 2160.
        expireDate = LocalClock::addMinutes(now, double(expireTime) * 24.0 * 60.0);
        ri = engine::Random::range(0, int(rewards.size()));
        if (p) {
            p->setLong(expireKey, LocalClock::store(expireDate));
            p->setInt(rewardKey, ri);
        }
    }
    reward_ = rewards[size_t(ri)];
    return *reward_;
}

namespace Roulette {

Rarity rarityOf(float chance) {
    if (chance <= 0.01f) return Rarity::Rare;
    if (chance <= 0.1f) return Rarity::Uncommon;
    return Rarity::Common;
}

const char* rarityKey(Rarity rarity) {
    switch (rarity) {
        case Rarity::Rare: return "rare";
        case Rarity::Uncommon: return "uncommon";
        case Rarity::Common: break;
    }
    return "common";
}

void rescaleChances(std::vector<RouletteInfo>& infos, const std::array<engine::Color, 3>& rarityColors) {
    float sum = 0.0f;
    for (const auto& s : infos) sum += s.chance;
    // Written as a negation so that a NaN sum is turned away too.
    if (!(sum > 0.0f)) return;
    float residual = 0.0f;
    for (auto& s : infos) {
        s.chance /= sum;
        s.color = rarityColors[size_t(rarityOf(s.chance))];
        // Six equal weights: each share is 16.67 percent and rounds to 17, so the residual is 6 *
        // -0.33 = -2. The first slot drops to 14.67, which rounds to 15, and 15 + 5 * 17 = 100.
        residual += 100.0f * s.chance - float(engine::Mathf::roundToInt(100.0f * s.chance));
    }
    // The most likely slot takes the remainder (the first of equals, to the thousandth).
    auto top = infos.begin();
    for (auto it = infos.begin(); it != infos.end(); ++it)
        if (int(1000.0f * (it->chance - top->chance)) > 0) top = it;
    if (top != infos.end()) top->chance += residual / 100.0f;
}

std::vector<int> buildSpinBag(const std::vector<RouletteInfo>& infos) {
    std::vector<int> bag;
    for (size_t k = 0; k < infos.size(); ++k) {
        // A share of 0.002 rounds to 0 but still gets one entry, so the slot can appear on the
        // strip.
        const int n = std::clamp(engine::Mathf::roundToInt(100.0f * infos[k].chance), 1, 100);
        for (int c = 0; c < n; ++c) {
            const int at = bag.empty() ? 0 : engine::Random::range(0, int(bag.size()));
            bag.insert(bag.begin() + at, int(k));
        }
    }
    return bag;
}

}  // namespace Roulette

int RouletteStrip::nextEntry() {
    if (bag_.empty()) return 0;
    int e = bag_[draw_];
    draw_ = (draw_ + 1) % bag_.size();
    return e;
}

void RouletteStrip::reset(std::vector<int> bag, float tileWidth) {
    bag_ = std::move(bag);
    draw_ = 0;
    width_ = tileWidth;
    tiles_.clear();
    // With a width of 100 the pitch is 120 and the tiles run from -960 to 960; index 8 lies at 0
    // and starts selected.
    for (int k = -halfWidth; k <= halfWidth; ++k) tiles_.push_back({float(k) * (width_ + spacing), nextEntry()});
    selected_ = halfWidth;
}

bool RouletteStrip::advance(float distance) {
    const float pitch = width_ + spacing;
    for (Tile& t : tiles_) {
        t.x -= distance;
        // A long frame may move a tile past more than one pitch.
        while (t.x < -pitch * float(halfWidth)) {
            t.slot = nextEntry();
            // Moving by 17 pitches keeps the gaps even: at pitch 120 a tile at -970 goes to 1070,
            // one pitch right of the tile at 950.
            t.x += pitch * float(tileCount);
        }
    }
    int best = 0;
    for (int k = 1; k < int(tiles_.size()); ++k)
        if (std::fabs(tiles_[size_t(k)].x) < std::fabs(tiles_[size_t(best)].x)) best = k;
    // Tiles are compared, not slots, so passing to a neighbour that shows the same slot still
    // counts as a change.
    const bool changed = best != selected_;
    selected_ = best;
    return changed;
}
