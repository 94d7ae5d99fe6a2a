#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class ProfileStore;
namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// One row of the profile list: the profile's name and creation date; pressing it selects the profile.
class ProfileListItem : public engine::Cloneable<ProfileListItem> {
public:
    const char* typeName() const override { return "ProfileListItem"; }

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> dateText;
    engine::Ref<engine::Button> button;
    // Shown while this row's profile is the screen's selection.
    engine::Ref<engine::GameObject> selectedView;

    void bind(std::shared_ptr<ProfileStore> profile);
    const std::shared_ptr<ProfileStore>& profile() const { return profile_; }
    void press();

    void awake() override;
    void update() override;

private:
    std::shared_ptr<ProfileStore> profile_;
};
