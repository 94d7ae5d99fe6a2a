#pragma once
#include <string>
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class Transform;

// Builds the usual controls in code, as the game's screens and the platform screens make them: each
// returns its root object's component, under `parent` (a canvas or any UI node), with a RectTransform
// of `size` centred in the parent.
class UIFactory {
public:
    // A root screen-space overlay canvas with a scaler to 1280 x 720 matching height.
    static Canvas* createCanvas(const std::string& name, int sortingOrder = 0);
    // An empty UI node.
    static RectTransform* createNode(Transform* parent, const std::string& name, Vector2 size = {100, 100});
    static Image* createImage(Transform* parent, const std::string& name, Color color, Vector2 size = {100, 100});
    static Text* createText(Transform* parent, const std::string& name, const std::string& text, int fontSize = 20,
                            Vector2 size = {160, 30});
    // An image with a label child "Text" stretched over it.
    static Button* createButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size = {160, 40});
    // A box with a check mark child "Checkmark" and a label "Label".
    static Toggle* createToggle(Transform* parent, const std::string& name, const std::string& label, Vector2 size = {160, 30});
    // A bar "Background", a "Fill Area/Fill" and a "Handle Slide Area/Handle".
    static Slider* createSlider(Transform* parent, const std::string& name, Vector2 size = {160, 20});
    // A box with "Placeholder" and "Text" children.
    static InputField* createInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                                        Vector2 size = {200, 36});
    // A masked "Viewport" with a "Content" child anchored to its top, stretched across.
    static ScrollRect* createScrollView(Transform* parent, const std::string& name, Vector2 size = {300, 200});
};

}  // namespace engine
