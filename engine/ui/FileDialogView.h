#pragma once
#include <string>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;
class FileDialog;
class GameObject;
class RectTransform;
class ScrollRect;
class Text;

// Draws the local file dialog while one is open: its title, the folder shown, a scrolling list of the
// folders and the files that pass its filter, and Up, Cancel and Select buttons. A click on a folder
// opens it, a click on a file selects it (a second click on it confirms), Select confirms the choice.
// Put it under a canvas that sorts above the game's screens; it builds its children when it wakes.
class FileDialogView : public Cloneable<FileDialogView> {
public:
    const char* typeName() const override { return "FileDialogView"; }

    GameObject* panel() const;
    // The list rows in order (each a Button named after its entry).
    std::vector<Button*> rows() const;
    Button* upButton() const;
    Button* cancelButton() const;
    Button* selectButton() const;
    Text* folderText() const;

protected:
    void awake() override;
    void update() override;

private:
    void rebuild(FileDialog& dialog);
    static void clickEntry(const std::string& name, bool isFolder);

    Ref<GameObject> panel_;
    Ref<Text> title_;
    Ref<Text> folder_;
    Ref<ScrollRect> list_;
    Ref<Button> up_;
    Ref<Button> cancel_;
    Ref<Button> select_;
    std::vector<Ref<Button>> rows_;
    std::string shownKey_;
};

}  // namespace engine
