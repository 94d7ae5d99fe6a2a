#pragma once
#include <memory>

#include "ui/ListScreen.h"

class ProfileStore;

// The list of player profiles: create, remove and play one, or go to the map list. The rows are
// rebuilt whenever the number of profiles changes.
class ProfileListScreen : public engine::Cloneable<ProfileListScreen, ListScreen> {
public:
    static inline ProfileListScreen* instance = nullptr;
    const char* typeName() const override { return "ProfileListScreen"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/ProfileListScreen";

    engine::Ref<engine::Button> createButton, removeButton, playButton, editorButton, unselectButton;

    std::shared_ptr<ProfileStore> selected;

    // Shows the screen with nothing selected; the rows follow in the next frame.
    void show();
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
    void onDestroy() override;

protected:
    int itemCount() override;
    void rebuildRows() override;
};
