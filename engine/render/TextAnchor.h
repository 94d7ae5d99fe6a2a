#pragma once

namespace engine {

// Where a block of text sits against its anchor point or box: shared by UI texts and text meshes.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace engine
