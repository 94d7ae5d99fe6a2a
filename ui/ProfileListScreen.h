#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class ProfileStore;
namespace engine {
class Button;
class GameObject;
}  // namespace engine

// The list of player profiles: create, remove and play one, or go to the map list. The rows are
// rebuilt whenever the number of profiles changes.
class ProfileListScreen : public engine::Cloneable<ProfileListScreen> {
public:
    static inline ProfileListScreen* instance = nullptr;
    const char* typeName() const override { return "ProfileListScreen"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/ProfileListScreen";

    engine::Ref<engine::GameObject> screen;
    // Buttons that need a selection, and the hint shown without one.
    engine::Ref<engine::GameObject> selectedView;
    engine::Ref<engine::GameObject> unselectedView;
    // The row template (a ProfileListItem, kept hidden) and the rows' container.
    engine::Ref<engine::GameObject> baseItem;
    engine::Ref<engine::GameObject> view;
    engine::Ref<engine::Button> createButton, removeButton, playButton, editorButton, unselectButton;

    std::shared_ptr<ProfileStore> selected;

    // Shows the screen with nothing selected; the rows follow in the next frame.
    void show();
    void hide();
    bool isShown() const;
    void selectProfile(std::shared_ptr<ProfileStore> profile);
    void unselect() { selectProfile(nullptr); }
    // Asks for a name, then creates and selects the profile.
    void createNew();
    void onNameEntered(const std::string& name);
    // Ask first, then act on the selection.
    void remove();
    void removeSelected();
    void play();
    void playSelected();
    void goEditor();

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void rebuildRows();
    int shownCount_ = -1;
};
