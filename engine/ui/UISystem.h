#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

struct ImDrawData;
struct ImFont;
struct ImGuiContext;

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Texture2D;

// The UI's part of the frame. It owns the UI's Dear ImGui context and fonts, places root canvases for
// the screen size (beginFrame), advances colour fades, rebuilds layouts after the updates (afterUpdate)
// and, when a GPU device draws, builds the ImGui draw data from the canvases in draw order for the
// render system's overlay. Headless everything but the draw data is kept; tests may build it by hand.
class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;
    int order() const override { return -900; }
    void beginFrame() override;
    void afterUpdate() override;
    void shutdown() override;

    // The current runtime's (made on first use) or null.
    static UISystem& get();
    static UISystem* find();

    void registerCanvas(Canvas* c);
    void unregisterCanvas(Canvas* c);
    // Root (and sorting-override) canvases, bottom-most first.
    std::vector<Canvas*> canvasesInDrawOrder() const;
    struct GraphicEntry {
        Graphic* graphic;
        Canvas* canvas;  // the canvas it is drawn with
        bool clipped;    // inside a mask: only `clip` (screen pixels) of it shows
        Rect clip;
    };
    // Graphics of the enabled canvases in draw order (bottom-most first): what pointers hit, reversed.
    std::vector<GraphicEntry> graphicsInDrawOrder() const;
    // The graphics that may lie under screen point `p`, top-most first, handed to `visit` until it
    // returns true. The walk leaves out what cannot be under the point: everything below a mask that
    // the point is outside of, and, inside a mask, every node whose rect misses the point (a list
    // row's contents stay in the row); a long list laid out in order is searched by halving, so a
    // hit test costs about the same whether or not the UI changed since the last one.
    void visitHitCandidates(Vector2 p, const std::function<bool(const GraphicEntry&)>& visit) const;
    // Everything besides the point that decides what a hit test finds: the rects', hit switches' and
    // hierarchy's versions, the screen size, and each canvas's order, mode, pose and camera. Two equal stamps find
    // the same hits at the same point.
    void hitStamp(std::vector<std::uint64_t>& out) const;

    // Sizes root canvases and rebuilds every layout now.
    void refreshLayout();
    // Builds the frame's ImGui draw data from the UI tree (works headless; nothing is rendered).
    const ImDrawData* buildDrawData();
    const ImDrawData* lastDrawData() const { return drawData_; }

    // The baked font nearest to `pixelSize` and the scale that brings it there.
    ImFont* font(float pixelSize, float& scale) const;
    // Vertical metrics of text at a pixel size.
    float lineHeight(float pixelSize) const;
    float ascent(float pixelSize) const;
    // The atlas's white pixel (uv in ImGui's orientation).
    float whiteU() const;
    float whiteV() const;

    // A graphic with a running colour fade; advanced every frame until it ends.
    void addFade(Graphic* g);

private:
    void makeContext();
    void drawCanvas(Canvas& canvas, float screenHeight);

    ImGuiContext* context_ = nullptr;
    std::vector<Canvas*> canvases_;
    std::vector<Ref<Graphic>> fades_;
    const ImDrawData* drawData_ = nullptr;
    bool overlayInstalled_ = false;
    int lastFrame_ = -1;
    // The last layout pass: its frame, the rects' version after it and the screen size.
    int layoutFrame_ = -1;
    std::uint64_t layoutVersion_ = 0;
    std::pair<int, int> layoutScreen_{0, 0};
};

// Turns on the UI's animation properties ("RectTransform.anchoredPosition.x", "Graphic.color.a", ...).
void registerUIAnimationProperties();

}  // namespace engine
