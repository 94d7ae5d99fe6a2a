#pragma once
#include <array>
#include <optional>
#include <vector>

#include "career/LocalClock.h"
#include "career/RewardInfo.h"
#include "engine/math/Color.h"

// One slot of the roulette: its reward (or rewards it rotates among, each kept `expireTime` days and
// remembered in the profile as "Roulette_expire_t" + i and "Roulette_reward" + i), its weight and
// its rarity colour.
struct RouletteInfo {
    RewardInfo reward;
    std::vector<RewardInfo> rewards;
    float chance = 1.0f;
    float expireTime = 1.0f;
    engine::Color color = engine::Color::white();
    int i = 0;
    // Not read from the profile yet while 0 (the smallest date).
    LocalClock::Ticks expireDate = 0;
    int ri = 0;

    // The slot's reward; a rotating slot picks a new one once its time is up. Determined once and
    // then kept for as long as this record lives.
    const RewardInfo& getCurrentReward();

private:
    std::optional<RewardInfo> reward_;
};

namespace Roulette {
enum class Rarity { Common = 0, Uncommon = 1, Rare = 2 };
Rarity rarityOf(float chance);
// The translation key of the rarity: "common", "uncommon", "rare".
const char* rarityKey(Rarity rarity);
// Weights to shares of 1, each slot coloured by its rarity; what rounding to whole percent loses is
// given to the most likely slot. Weights summing to 0 or less are a data error: left as they are.
void rescaleChances(std::vector<RouletteInfo>& infos, const std::array<engine::Color, 3>& rarityColors);
// The slots' indices, each as often as its whole percent (at least once, at most 100), in random order.
std::vector<int> buildSpinBag(const std::vector<RouletteInfo>& infos);
}  // namespace Roulette

// The spinning strip: 17 tiles 20 units apart, each showing a bag entry; a tile that leaves the left
// end comes back at the right end with the next entry. The tile nearest the centre is selected.
class RouletteStrip {
public:
    static constexpr int tileCount = 17;
    static constexpr int halfWidth = 8;
    static constexpr float spacing = 20.0f;

    struct Tile {
        float x = 0.0f;
        // Index into the slots (the bag entry it shows).
        int slot = 0;
    };

    // Lays the tiles out from the bag (which must not be empty).
    void reset(std::vector<int> bag, float tileWidth);
    // Moves every tile left by the distance; true when another tile became the selected one.
    bool advance(float distance);
    int selected() const { return selected_; }
    const std::vector<Tile>& tiles() const { return tiles_; }
    float tileWidth() const { return width_; }

private:
    int nextEntry();
    std::vector<int> bag_;
    std::vector<Tile> tiles_;
    size_t draw_ = 0;
    float width_ = 100.0f;
    int selected_ = 0;
};
