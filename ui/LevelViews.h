#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class FillBar;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The player's level and the experience towards the next one, with a bar; rewritten only when one
// of them changes.
class LevelXpLabel : public engine::Cloneable<LevelXpLabel> {
public:
    const char* typeName() const override { return "LevelXpLabel"; }

    engine::Ref<engine::Text> levelText, xpText;
    engine::Ref<FillBar> barView;

    void update() override;
    // Button handler: in developer mode adds 100 experience.
    void press();

private:
    int shownXp_ = -1;
    int shownLevel_ = -1;
};

// A lock with the level a thing needs, shown while the player is below it.
class LevelLockView : public engine::Cloneable<LevelLockView> {
public:
    const char* typeName() const override { return "LevelLockView"; }

    engine::Ref<engine::GameObject> view;
    engine::Ref<engine::Text> levelText;

    void setRequiredLevel(int level);
    // True when the player has the level, or none is needed (below 1).
    bool isUnlocked() const;
    int requiredLevel() const { return required_; }

private:
    int required_ = 0;
};
