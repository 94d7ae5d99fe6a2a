#pragma once
#include <string>
#include <vector>

#include "editor/EditorObjectOption.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class InputField;
class Slider;
class Text;
}  // namespace engine
class WorldSection;
class TextSign;
class ObjectInspectorPanel;

// A section button of the inspector: its option index (-1 randomises every option).
class OptionIndexButton : public engine::Cloneable<OptionIndexButton> {
public:
    const char* typeName() const override { return "OptionIndexButton"; }
    void bind(ObjectInspectorPanel* inspector, EditorObjectOption* option, int index);
    void press();
    int index() const { return index_; }
    // The button on the same object presses it.
    void awake() override;

private:
    engine::Ref<ObjectInspectorPanel> inspector_;
    int index_ = -1;
};

// The text-sign sub-panel: its field edits the text, its slider the size; the sign shows each change.
class TextSignOptionsPanel : public engine::Cloneable<TextSignOptionsPanel> {
public:
    const char* typeName() const override { return "TextSignOptionsPanel"; }
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::InputField> input;
    engine::Ref<engine::Slider> slider;

    void bind(TextSign* sign);
    TextSign* sign() const;
    // The control handlers.
    void setText(const std::string& text);
    void setSize(float size);

private:
    engine::Ref<engine::Component> sign_;
};

// The inspector of the one selected element: one section button per option part that has an icon
// (resource "Editor/SectionButtons/" + "Random" or the icon's name), the chosen option's sub-panel and
// the element's map coordinates (one decimal, typed values move the element).
class ObjectInspectorPanel : public engine::Cloneable<ObjectInspectorPanel> {
public:
    const char* typeName() const override { return "ObjectInspectorPanel"; }
    static constexpr const char* sectionButtonPrefix = "Editor/SectionButtons/";

    engine::Ref<engine::InputField> xInput, yInput, zInput;
    // The sub-panels: the material list (a MaterialSelectPanel in it), the traffic-light group's
    // timings, the variant list (an ObjectOptionsPanel in it).
    engine::Ref<engine::GameObject> materialsUI, semaphoresUI, setsUI;
    engine::Ref<TextSignOptionsPanel> textUI;
    engine::Ref<engine::GameObject> sectionsView;

    void bind(WorldSection* element);
    void showSection(int index);
    WorldSection* element() const;
    const std::vector<engine::Ref<EditorObjectOption>>& options() const { return options_; }
    // The section buttons' names in order ("Random", "Material", ...), made or not.
    const std::vector<std::string>& sectionNames() const { return sectionNames_; }
    // The shown section (-2 none).
    int shownSection() const { return shown_; }
    // Fills the coordinate fields that are not being typed into.
    void refreshCoordinates();
    // A typed coordinate (0 x, 1 y, 2 z) in map coordinates; text that is no number changes nothing.
    void setCoordinate(int axis, const std::string& text);

    // "1234.5": one decimal, always a point.
    static std::string formatCoordinate(double v);

    void update() override;

private:
    engine::Ref<engine::Component> element_;
    std::vector<engine::Ref<EditorObjectOption>> options_;
    std::vector<std::string> sectionNames_;
    int shown_ = -2;
};
