#pragma once
#include <memory>

namespace engine {

class Texture2D;

// The UI module's Dear ImGui frames drawn over the cameras (RenderSystem::setOverlay). Texture ids in
// the draw data are `engine::Texture*` (Texture2D or RenderTexture); a null id is the font atlas.
class ImGuiOverlay {
public:
    // Builds the current ImGui context's font atlas into a texture and makes it the atlas's id. Works
    // headless too (the UI needs a built atlas before its first frame). Returns the texture.
    static std::shared_ptr<Texture2D> prepareFonts();
    // The texture of the last prepared atlas (null before).
    static const std::shared_ptr<Texture2D>& fontTexture();
};

}  // namespace engine
