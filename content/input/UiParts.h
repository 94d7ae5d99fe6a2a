#pragma once
// Small helpers the code-built screens share for placing UI nodes.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace uiparts {

// Anchors and pivot at `anchor` (0..1 of the parent), placed `position` from it, of `size`.
void place(engine::RectTransform* rt, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);
// Stretched over the parent, inset by `inset` (left, bottom) and `insetMax` (right, top).
void stretch(engine::RectTransform* rt, engine::Vector2 inset = {}, engine::Vector2 insetMax = {});
// A LayoutElement with these preferred sizes (negative: left to the other sources).
void prefer(engine::GameObject* go, float width, float height);
// A text of the screens' own look.
engine::Text* label(engine::Transform* parent, const std::string& name, const std::string& text, int fontSize,
                    engine::Vector2 size, engine::Color color);
// The root node of a template: a rectangle stretched over whatever parent it is copied under.
engine::RectTransform* templateRoot(const std::string& name);

}  // namespace uiparts
