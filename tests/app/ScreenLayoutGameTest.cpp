// The screens a new player meets, each at a small, the usual and a wide window: no control or label
// covers another, and no label is cut short. What is checked is what the UI draws: the screen
// rectangles of the controls (anything that takes a press or a drag) and the drawn lines of every
// text, inside the lists' viewports.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/app/GameFixture.h"
#include "editor/EditorSelection.h"
#include "ui/MenuNavigator.h"
#include "ui/PauseScreens.h"
#include "ui/ScreenTransition.h"
#include "ui/map/MapScreen.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/ModShopSession.h"
#include "ui/workshop/PointActionButton.h"
#include "ui/workshop/VehicleServiceArea.h"
#include "vehicles/workshop/ModPoint.h"

using engine::GameObject;
using engine::Rect;

namespace {

// One thing the overlap check compares. The rectangle is already cut to the clip area, and for a
// label it is shrunk to the drawn lines, so empty space in a text's box never counts as overlap.
// The object pointer is not owned: use it before the game steps again.
struct Element {
    GameObject* object;
    Rect rect;  // screen pixels
    bool text;
};

// Walks up the parents and puts each name in front, so the root comes first and a fault reads like
// "Canvas/Menu/Button overlaps ...".
std::string pathOf(const GameObject* go) {
    std::string path = go->name();
    for (const GameObject* p = go->parentObject(); p; p = p->parentObject()) path = p->name() + "/" + path;
    return path;
}

// Looks at the object's own components only: a picture inside a button is not a control itself,
// while the graphic on the button's object is.
bool takesPointer(const GameObject* go) {
    for (const auto& c : go->components())
        if (dynamic_cast<engine::PointerDownHandler*>(c.get()) || dynamic_cast<engine::PointerClickHandler*>(c.get()) ||
            dynamic_cast<engine::BeginDragHandler*>(c.get()))
            return true;
    return false;
}

// Strict: the walk starts at the parent, so an object is not its own ancestor and layoutFaults
// compares for equality separately.
bool isAncestor(const GameObject* a, const GameObject* of) {
    for (const GameObject* p = of->parentObject(); p; p = p->parentObject())
        if (p == a) return true;
    return false;
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::minMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// The screen rectangle of a text's drawn lines; a text that drops lines or runs out of its rect
// sideways is reported as cut short.
bool drawnText(const engine::Text& t, const Rect& screen, Rect& out, std::string& fault) {
    const engine::Text::Layout& l = t.layout();
    const Rect local = t.rectTransform()->rect();
    // Nothing is drawn here, so `out` stays unset and the caller falls back to the whole box. This
    // return also keeps the divisions by the local size below from dividing by zero.
    if (l.lines.empty() || local.width <= 0 || local.height <= 0) {
        fault = "shows none of \"" + t.text() + "\"";
        return false;
    }
    // Trailing spaces are dropped first, since losing them cuts nothing visible: "Save game  "
    // counts as 9 characters, so a last line ending at 9 is complete and one ending at 4 is cut
    // short.
    std::string plain = l.rich.plain;
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    if (l.lines.back().end < plain.size()) fault = "is cut short: \"" + plain + "\"";
    float x0 = 1e30f, x1 = -1e30f;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        x0 = std::min(x0, l.lineX[i]);
        x1 = std::max(x1, l.lineX[i] + l.lines[i].width);
        // One unit of slack absorbs rounding: in a box 200 wide a line of 200.8 passes and one of
        // 201.5 is a fault. This fault replaces a "cut short" found above.
        if (l.lines[i].width > local.width + 1.0f) fault = "runs out of its box: \"" + plain + "\"";
    }
    // Local y grows upwards, so the lines hang down from the top. Three lines with a line height
    // of 24 and a font size of 20 reach 2 * 24 + 20 = 68 below it.
    const float y1 = l.top, y0 = l.top - (float(l.lines.size() - 1) * l.lineHeight + l.fontSize);
    // Scales from the text's local units to pixels: a box 200 wide drawn over 300 pixels gives
    // 1.5, so a line starting 20 units in starts 30 pixels in.
    const float sx = screen.width / local.width, sy = screen.height / local.height;
    out = Rect::minMaxRect(screen.xMin() + (x0 - local.xMin()) * sx, screen.yMin() + (y0 - local.yMin()) * sy,
                           screen.xMin() + (x1 - local.xMin()) * sx, screen.yMin() + (y1 - local.yMin()) * sy);
    return true;
}

Rect screenRectOf(const engine::UISystem::GraphicEntry& e) {
    Rect r = engine::RectTransformUtility::screenRect(e.graphic->rectTransform(), e.canvas->eventCamera());
    return e.clipped ? intersect(r, e.clip) : r;
}

// The graphic's own alpha times that of its groups: 0.5 in a group at 0.08 gives 0.04, which
// elements() treats as unseen.
float shownAlpha(const engine::Graphic& g) { return g.color().a * engine::CanvasGroup::alphaOf(g.gameObject()); }

bool covers(const Rect& outer, const Rect& inner) {
    return outer.xMin() <= inner.xMin() && outer.yMin() <= inner.yMin() && outer.xMax() >= inner.xMax() && outer.yMax() >= inner.yMax();
}

// What the screen shows now: its controls and its labels (not those hidden behind an opaque screen
// drawn over them), and the faults of the labels.
std::vector<Element> elements(std::vector<std::string>& faults) {
    std::vector<Element> out;
    const float screenArea = float(engine::Screen::width()) * float(engine::Screen::height());
    const auto drawn = engine::UISystem::get().graphicsInDrawOrder();
    // Only entries later in draw order can hide this one, and a single one must cover it whole:
    // several partial covers together don't count. Texts hide nothing, as they leave gaps between
    // their letters.
    auto hidden = [&](size_t i, const Rect& r) {
        for (size_t j = i + 1; j < drawn.size(); ++j)
            if (!dynamic_cast<const engine::Text*>(drawn[j].graphic) && shownAlpha(*drawn[j].graphic) >= 0.95f &&
                covers(screenRectOf(drawn[j]), r))
                return true;
        return false;
    };
    for (size_t i = 0; i < drawn.size(); ++i) {
        const auto& e = drawn[i];
        engine::Graphic* g = e.graphic;
        GameObject* go = g->gameObject();
        if (shownAlpha(*g) < 0.05f) continue;  // not seen
        Rect r = engine::RectTransformUtility::screenRect(g->rectTransform(), e.canvas->eventCamera());
        auto* text = dynamic_cast<engine::Text*>(g);
        std::string fault;
        if (text) {
            // An empty label is no fault; without this skip drawnText would report that it shows
            // nothing.
            if (text->text().empty()) continue;
            Rect lines;
            if (!drawnText(*text, r, lines, fault)) lines = r;
            r = lines;
        } else if (!takesPointer(go) || r.width * r.height > screenArea / 4) {
            continue;  // a picture, a backdrop, or a surface under everything (the camera pad, the map)
        }
        if (e.clipped) r = intersect(r, e.clip);
        if (r.width < 1 || r.height < 1) continue;  // scrolled out of its list
        if (hidden(i, r)) continue;
        // Recorded only after the clip and hidden tests, so a label scrolled away or behind an
        // opaque screen raises no fault.
        if (!fault.empty()) faults.push_back(pathOf(go) + " " + fault);
        out.push_back({go, r, text != nullptr});
    }
    return out;
}

// Every overlap of two things that are not one inside the other, and every label cut short.
std::string layoutFaults() {
    std::vector<std::string> faults;
    std::vector<Element> all = elements(faults);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Element &a = all[i], &b = all[j];
            // Nesting is intended, such as a label on its button, so it is exempt at any depth.
            if (a.object == b.object || isAncestor(a.object, b.object) || isAncestor(b.object, a.object)) continue;
            Rect both = intersect(a.rect, b.rect);
            // Both sides must exceed the slack: neighbours sharing a strip 1 pixel wide and 200
            // high pass, while a 2 by 2 overlap is a fault.
            if (both.width > 1.5f && both.height > 1.5f)
                faults.push_back(pathOf(a.object) + " overlaps " + pathOf(b.object));
        }
    // With no faults the result is the empty string, which is what the test compares against.
    std::ostringstream s;
    for (const std::string& f : faults) s << "\n  " << f;
    return s.str();
}

struct WindowSize {
    int width, height;
};
constexpr WindowSize kSizes[] = {{1280, 720}, {800, 600}, {1920, 1080}};

// Without a transition object there is nothing to wait for, so that counts as done.
bool transitionDone() { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }

void go(const char* menu) {
    if (MenuNavigator* nav = MenuNavigator::instance) nav->go(menu);
}

struct ScreenCase {
    const char* name;
    // Brings the screen up; false when it could not.
    std::function<bool(test::Game&)> open;
};

}  // namespace

TEST(ScreenLayoutGameTest, NoControlOrLabelCoversAnotherOnAnyScreenAtAnyWindowSize) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    g.w().stepSeconds(1.0);

    // The order matters: all cases run in one game, each starting from what the previous one left.
    // The workshop closes the map opened before it, and the chosen point comes from the session
    // the workshop case entered.
    const ScreenCase screens[] = {
        {"on foot, the main menu", [](test::Game&) { return MenuNavigator::instance && MenuNavigator::instance->isShown(MenuNavigator::mainMenu); }},
        {"driving", [](test::Game& game) {
             test::Game::truck()->enterAsPlayer();
             return game.waitFor([] { return DrivableVehicle::actual != nullptr; }, 30.0);
         }},
        {"the pause menu", [](test::Game&) {
             go(PauseMenu::menuName);
             return MenuNavigator::instance->isShown(PauseMenu::menuName);
         }},
        {"the options", [](test::Game&) {
             go(MenuNavigator::optionsMenu);
             return MenuNavigator::instance->isShown(MenuNavigator::optionsMenu);
         }},
        {"the controls", [](test::Game&) {
             go("ControlsMenu");
             return MenuNavigator::instance->isShown("ControlsMenu");
         }},
        {"the map", [](test::Game&) {
             go(MenuNavigator::mainMenu);
             MapScreen::open();
             return MapScreen::instance && MapScreen::instance->isOpen();
         }},
        {"the workshop", [](test::Game& game) {
             if (MapScreen::instance) MapScreen::instance->close();
             auto areas = engine::findObjectsOfType<VehicleServiceArea>();
             ModShopSession::getOrCreate()->enter(areas.empty() ? nullptr : areas.front());
             if (!game.waitFor([] { return ModShopSession::instance->active && ModMenu::instance && transitionDone(); }, 60.0))
                 return false;
             // The points' buttons are among what is checked: they must be up.
             game.w().step(2);
             auto buttons = engine::findObjectsOfType<PointActionButton>();
             return std::any_of(buttons.begin(), buttons.end(),
                                [](PointActionButton* b) { return b->button && b->button->gameObject()->activeInHierarchy(); });
         }},
        {"the workshop, a point chosen", [](test::Game& game) {
             // The point with the most sections: the widest row of section buttons.
             ModPoint* point = nullptr;
             // Null entries are skipped, and a tie keeps the first: section counts of 3, 5, 5
             // choose the second point.
             for (const auto& m : ModShopSession::instance->mods)
                 if (m && (!point || m->mods().size() > point->mods().size())) point = m.get();
             if (!point) return false;
             ModMenu::instance->selectPoint(point);
             game.w().step(2);
             return ModMenu::instance->modView && ModMenu::instance->modView->activeInHierarchy();
         }},
        {"the world editor", [](test::Game& game) {
             MapCatalog::getInstance().editMap(MapCatalog::getInstance().getCurrentMap());
             return game.waitFor([] {
                 return EditorSelection::editorRunning() && WorldMapStore::instance && WorldMapStore::instance->finishedLoad;
             });
         }},
    };

    for (const ScreenCase& screen : screens) {
        SCOPED_TRACE(screen.name);
        // Stops the whole test, since later cases build on this screen.
        ASSERT_TRUE(screen.open(g)) << "the screen opens";
        g.w().stepSeconds(0.5);
        for (WindowSize size : kSizes) {
            engine::Screen::setResolution(size.width, size.height, false);
            // Lets the UI lay itself out for the new size before it is measured.
            g.w().step(3);
            EXPECT_EQ(layoutFaults(), "") << screen.name << " at " << size.width << " x " << size.height;
        }
        // The last size tried was 1920 x 1080; going back means each screen is opened at the usual
        // size.
        engine::Screen::setResolution(1280, 720, false);
        g.w().step(2);
    }
}
