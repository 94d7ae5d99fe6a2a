#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

class FillBar;
namespace engine {
class AnimationClip;
class Animator;
class AnimatorController;
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

// What the built-in screens are made of: template canvases, panels, texts, buttons and bars in the
// game's colours, and the small fade clips they animate with.
namespace uikit {

const engine::Color kBackdrop{0.07f, 0.08f, 0.1f, 1.0f};
const engine::Color kPanel{0.14f, 0.16f, 0.2f, 0.97f};
const engine::Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
const engine::Color kAccent{0.95f, 0.63f, 0.12f, 1.0f};
const engine::Color kLight{0.94f, 0.95f, 0.97f, 1.0f};
const engine::Color kButton{0.26f, 0.3f, 0.36f, 1.0f};
const engine::Color kButtonNo{0.42f, 0.2f, 0.2f, 1.0f};

// A template root: a screen-space canvas on the UI layer, scaled so that it is at least 1280 x 720
// units (a wider window gets more width, a narrower one more height).
engine::GameObject* canvasTemplate(const std::string& name, int sortingOrder);
// A node stretched over its parent.
engine::RectTransform* stretchedNode(engine::Transform* parent, const std::string& name);
// A full-size image (a backdrop, or a dimmer that also blocks the pointer from what lies below).
engine::Image* fullImage(engine::Transform* parent, const std::string& name, engine::Color color);
// A node placed at `position` from the parent's centre.
void place(engine::RectTransform* rt, engine::Vector2 position);
// A node anchored and pivoted at `anchor` of its parent (a corner, the middle of an edge), placed at
// `position` from there.
void anchorAt(engine::RectTransform* rt, engine::Vector2 anchor, engine::Vector2 position);
// Light, centred text.
engine::Text* label(engine::Transform* parent, const std::string& name, const std::string& text, int fontSize,
                    engine::Vector2 size, engine::Vector2 position = {});
engine::Button* button(engine::Transform* parent, const std::string& name, const std::string& text,
                       engine::Vector2 size = {200, 48}, engine::Color color = kButton);
// The button's label shrinks (down to 10 px) when its text is too long for it: names that come
// from the map or another language. Call it after the label's size is set.
void shrinkToFit(engine::Button* b);
// A bar with a background and a "Fill" image that a FillBar sizes from the left.
FillBar* fillBar(engine::Transform* parent, const std::string& name, engine::Vector2 size, engine::Vector2 position);

std::shared_ptr<engine::AnimationClip> clip(const std::string& name, float length);
// Straight segments through the points (time, value).
void linear(engine::AnimationClip& clip, const std::string& path, const std::string& property,
            std::initializer_list<std::pair<float, float>> points);
// An animator on the object, running in unscaled time (screens also move while the game is paused),
// with the controller's states.
engine::Animator* animator(engine::GameObject* on, std::shared_ptr<engine::AnimatorController> controller);

}  // namespace uikit
