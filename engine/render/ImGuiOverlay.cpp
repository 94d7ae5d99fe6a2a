/*
 * Turns the current ImGui context's font atlas into a texture and gives ImGui that texture's
 * pointer as the atlas id. A function-local static keeps the last texture alive; without a context
 * nothing is built and the earlier texture stays.
 */
#include "engine/render/ImGuiOverlay.h"

#include <imgui/imgui.h>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {
std::shared_ptr<Texture2D>& fontSlot() {
    static std::shared_ptr<Texture2D> t;
    return t;
}
}  // namespace

std::shared_ptr<Texture2D> ImGuiOverlay::prepareFonts() {
    if (!ImGui::GetCurrentContext()) return nullptr;
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    auto tex = Texture2D::create(w, h, TextureFormat::RGBA32, false);
    tex->setName("ImGui font atlas");
    tex->setWrapMode(TextureWrapMode::Clamp);
    // The atlas comes top row first, ImGui samples it that way; keep its rows as they are.
    std::vector<Color32> px(size_t(w) * size_t(h));
    for (size_t i = 0; i < px.size(); ++i) px[i] = {pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]};
    tex->setPixels32(px);
    tex->apply(false);
    // Converted to the base pointer first, because ids are read back as Texture*. The id owns
    // nothing, so the slot below keeps the texture alive.
    io.Fonts->SetTexID(static_cast<Texture*>(tex.get()));
    fontSlot() = tex;
    return tex;
}

const std::shared_ptr<Texture2D>& ImGuiOverlay::fontTexture() { return fontSlot(); }

}  // namespace engine
