#include "ui/workshop/PointActionButton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/OverlapSpreader.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/trailer/TrailerUnit.h"
#include "vehicles/unit/VehicleUnit.h"
#include "vehicles/workshop/ModPoint.h"

using namespace engine;

namespace {
// The menu's bands at the top and the bottom of the screen, in its canvas units (scaled from
// 1280 x 720): the vehicle's name, the display's row and the hint above, the exit and the checkout
// below. The columns stand between them.
constexpr float kTopBand = 190.0f;
constexpr float kBottomBand = 72.0f;
// Screen pixels: between the vehicle and a column, between a column and the screen's edge, and
// between two buttons of a column.
constexpr float kBeside = 16.0f;
constexpr float kEdge = 8.0f;
constexpr float kGap = 6.0f;

// The live buttons, in the order they woke: the same order every frame keeps the layout still.
struct Registry {
    const void* runtime = nullptr;
    int laidOut = -1;
    std::vector<Ref<PointActionButton>> buttons;
};
Registry& registry() {
    static Registry r;
    const void* runtime = Runtime::currentOrNull();
    if (r.runtime != runtime) {
        r = Registry{};
        r.runtime = runtime;
    }
    return r;
}

VehicleSet* setOf(const ModPoint* p) {
    const VehicleUnit* unit = p ? p->getComponentInParent<VehicleUnit>(true) : nullptr;
    return unit ? dynamic_cast<VehicleSet*>(unit->group()) : nullptr;
}

// The dot's and the leader's ends sit on the point itself; the leader runs to the button's side
// that faces the vehicle.
void placeLeader(RectTransform* line, Vector2 from, Vector2 to) {
    if (!line) return;
    const Vector2 d = to - from;
    const float length = d.magnitude();
    line->setAnchors({0, 0}, {0, 0});
    line->setPivot({0.0f, 0.5f});
    line->setAnchoredPosition(from);
    line->setSizeDelta({length, line->sizeDelta().y});
    line->transform()->setLocalRotation(length > 1e-3f ? Quaternion::fromToRotation(Vector3::right(), Vector3(d.x, d.y, 0.0f))
                                          : Quaternion::identity());
}
}  // namespace

void PointActionButton::bindPoint(ModPoint* p, ModPointButtons* b) {
    point = p;
    buttons = b;
    if (b) raycastTolerance = b->raycastTolerance;
    captionDone_ = false;
}

void PointActionButton::press() {
    if (ModPoint* p = point.get()) p->select(buttons.get());
}

std::string PointActionButton::unitCaption(const ModPoint* p) {
    const VehicleUnit* unit = p ? p->getComponentInParent<VehicleUnit>(true) : nullptr;
    const VehicleSet* set = setOf(p);
    if (!unit || !set || set->partCount() < 2) return {};
    const bool trailer = dynamic_cast<const TrailerUnit*>(unit) != nullptr;
    // Units of the same kind are numbered from the front.
    int same = 0, mine = 0;
    for (int i = 0; i < set->partCount(); ++i) {
        const VehicleUnit* u = set->part(i);
        if (!u || (dynamic_cast<const TrailerUnit*>(u) != nullptr) != trailer) continue;
        ++same;
        if (u == unit) mine = same;
    }
    std::string name = Localization::translate(trailer ? "unit_trailer" : "unit_tractor");
    if (same > 1 && mine > 0) name += " " + std::to_string(mine);
    return name;
}

bool PointActionButton::vehicleScreenRect(const Camera* camera, const VehicleSet* set, Rect& out) {
    if (!camera || !set) return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < set->partCount(); ++i) {
        const VehicleUnit* unit = set->part(i);
        if (!unit || !unit->gameObject()->activeInHierarchy()) continue;
        for (MeshRenderer* r : unit->gameObject()->getComponentsInChildren<MeshRenderer>(false)) {
            if (!r->enabled()) continue;
            const Bounds b = r->bounds();
            const Vector3 lo = b.min(), hi = b.max();
            for (int c = 0; c < 8; ++c) {
                const Vector3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
                const Vector3 s = camera->worldToScreenPoint(corner);
                if (s.z <= 0.0f) continue;
                x0 = std::min(x0, s.x);
                y0 = std::min(y0, s.y);
                x1 = std::max(x1, s.x);
                y1 = std::max(y1, s.y);
            }
        }
    }
    if (x0 > x1) return false;
    out = Rect::minMaxRect(x0, y0, x1, y1);
    return true;
}

void PointActionButton::awake() {
    workshopui::bindClick(button.get(), this, &PointActionButton::press);
    // Made under the point's buttons object: it finds its point when nobody bound it.
    if (!point)
        if (auto* b = getComponentInParent<ModPointButtons>()) bindPoint(b->point.get(), b);
    if (Transform* parent = transform()->parent()) {
        target_ = parent;
        followed_ = true;
        transform()->setParent(nullptr, false);
    }
    registry().buttons.emplace_back(this);
}

void PointActionButton::onDestroy() {
    auto& list = registry().buttons;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<PointActionButton>& r) { return !r || r.get() == this; }),
               list.end());
}

void PointActionButton::showCallout(bool shown) {
    if (Button* b = button.get()) workshopui::setShown(b->gameObject(), shown);
    workshopui::setShown(leader, shown);
    workshopui::setShown(marker, shown);
}

void PointActionButton::refreshCaption() {
    if (captionDone_) return;
    captionDone_ = true;
    const std::string name = unitCaption(point.get());
    Text* c = caption.get();
    if (c) c->setText(name);
    // Without a unit's name the button's own name takes its whole height.
    if (Text* l = label.get()) {
        RectTransform* rt = l->rectTransform();
        const float h = button ? button->gameObject()->getComponent<RectTransform>()->sizeDelta().y : rt->sizeDelta().y;
        const bool two = c && !name.empty();
        rt->setSizeDelta({rt->sizeDelta().x, two ? h * 0.55f : h});
        rt->setAnchoredPosition({0.0f, two ? h * 0.2f : 0.0f});
    }
}

void PointActionButton::lateUpdate() {
    if (followed_ && !target_) {
        destroy(gameObject());
        return;
    }
    Registry& reg = registry();
    if (reg.laidOut == Time::frameCount()) return;
    reg.laidOut = Time::frameCount();
    layoutAll();
}

void PointActionButton::layoutAll() {
    struct Placing {
        PointActionButton* owner;
        RectTransform* rt;
        Vector2 anchor;
        Vector2 size;
        bool left;
        float y = 0.0f;
    };
    std::vector<Placing> shown;
    ModMenu* menu = ModMenu::instance;
    // Offered only while the menu shows the points (no point selected) and the vehicle is out.
    const bool menuOffers = menu && menu->modPoints && menu->modPoints->activeInHierarchy();
    Camera* cam = Camera::main();
    std::vector<VehicleSet*> sets;
    for (const auto& ref : registry().buttons) {
        PointActionButton* pb = ref.get();
        if (!pb) continue;
        Transform* target = pb->target_.get();
        Button* b = pb->button.get();
        bool offered = menuOffers && cam && b && target && target->gameObject()->activeInHierarchy() &&
                       pb->gameObject()->activeInHierarchy();
        Vector3 screen;
        if (offered) {
            screen = cam->worldToScreenPoint(target->position());
            offered = screen.z > 0.0f;  // behind the camera nothing shows
        }
        RectTransform* rt = offered ? b->gameObject()->getComponent<RectTransform>() : nullptr;
        pb->showCallout(rt != nullptr);
        if (!rt) continue;
        pb->refreshCaption();
        if (VehicleSet* s = setOf(pb->point.get()); s && std::find(sets.begin(), sets.end(), s) == sets.end()) sets.push_back(s);
        shown.push_back({pb, rt, {screen.x, screen.y}, rt->sizeDelta(), false});
    }
    if (shown.empty()) return;

    // What the vehicle covers on screen; without a set, what the points span.
    float vx0 = 1e30f, vx1 = -1e30f;
    for (VehicleSet* s : sets) {
        Rect r;
        if (!vehicleScreenRect(cam, s, r)) continue;
        vx0 = std::min(vx0, r.xMin());
        vx1 = std::max(vx1, r.xMax());
    }
    if (vx0 > vx1)
        for (const Placing& p : shown) {
            vx0 = std::min(vx0, p.anchor.x);
            vx1 = std::max(vx1, p.anchor.x);
        }
    const float centre = (vx0 + vx1) * 0.5f;

    // The template's canvas has no scaler: its units are screen pixels from the lower left, while
    // the menu's bands are scaled from 1280 x 720.
    const float width = float(Screen::width()), height = float(Screen::height());
    const float scale = std::min(width / 1280.0f, height / 720.0f);
    float buttonH = 0.0f, buttonW = 0.0f;
    for (const Placing& p : shown) {
        buttonH = std::max(buttonH, p.size.y);
        buttonW = std::max(buttonW, p.size.x);
    }
    const float low = kBottomBand * scale + kGap + buttonH * 0.5f;
    const float high = height - kTopBand * scale - kGap - buttonH * 0.5f;
    const float step = buttonH + kGap;
    const int room = OverlapSpreader::capacity(step, low, high);

    // Each to the side its point is on; a side with more than its column holds hands the ones
    // nearest the middle to the other.
    for (Placing& p : shown) p.left = p.anchor.x < centre;
    auto count = [&](bool left) {
        return int(std::count_if(shown.begin(), shown.end(), [&](const Placing& p) { return p.left == left; }));
    };
    for (bool left : {true, false}) {
        while (count(left) > room && count(!left) < room) {
            Placing* nearest = nullptr;
            for (Placing& p : shown)
                if (p.left == left && (!nearest || std::fabs(p.anchor.x - centre) < std::fabs(nearest->anchor.x - centre)))
                    nearest = &p;
            nearest->left = !left;
        }
    }

    for (bool left : {true, false}) {
        std::vector<float> wanted;
        std::vector<Placing*> column;
        for (Placing& p : shown)
            if (p.left == left) {
                wanted.push_back(p.anchor.y);
                column.push_back(&p);
            }
        if (column.empty()) continue;
        const std::vector<float> ys = OverlapSpreader::column(wanted, step, low, high);
        // Beside the vehicle, but never past the screen's edge.
        const float half = buttonW * 0.5f;
        float x = left ? vx0 - kBeside - half : vx1 + kBeside + half;
        x = std::clamp(x, kEdge + half, std::max(kEdge + half, width - kEdge - half));
        for (size_t i = 0; i < column.size(); ++i) {
            Placing& p = *column[i];
            p.rt->setAnchors({0, 0}, {0, 0});
            p.rt->setPivot({0.5f, 0.5f});
            p.rt->setAnchoredPosition({x, ys[i]});
            const Vector2 inner{left ? x + p.size.x * 0.5f : x - p.size.x * 0.5f, ys[i]};
            placeLeader(p.owner->leader.get(), p.anchor, inner);
            if (RectTransform* m = p.owner->marker.get()) {
                m->setAnchors({0, 0}, {0, 0});
                m->setPivot({0.5f, 0.5f});
                m->setAnchoredPosition(p.anchor);
            }
        }
    }
}
