#include "ui/workshop/PointActionButton.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/OverlapSpreader.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/workshop/ModPoint.h"

using namespace engine;

namespace {
// The menu's bands at the top and the bottom of the screen, in its canvas units.
constexpr float kTopBand = 190.0f;
constexpr float kBottomBand = 72.0f;

// Points close together on the vehicle would put their buttons over each other.
OverlapSpreader& spreader() {
    static OverlapSpreader s;
    return s;
}
}  // namespace

void PointActionButton::bindPoint(ModPoint* p, ModPointButtons* b) {
    point = p;
    buttons = b;
    if (b) raycastTolerance = b->raycastTolerance;
}

void PointActionButton::press() {
    if (ModPoint* p = point.get()) p->select(buttons.get());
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
}

void PointActionButton::lateUpdate() {
    Transform* target = target_.get();
    if (followed_ && !target) {
        destroy(gameObject());
        return;
    }
    Button* b = button.get();
    if (!b) return;
    // Offered only while the menu shows the points (no point selected) and the vehicle is out.
    ModMenu* menu = ModMenu::instance;
    bool offered = menu && menu->modPoints && menu->modPoints->activeInHierarchy() && target &&
                   target->gameObject()->activeInHierarchy();
    Camera* cam = Camera::main();
    Vector3 screen;
    if (offered && cam) {
        screen = cam->worldToScreenPoint(target->position());
        offered = screen.z > 0.0f;  // behind the camera nothing shows
    } else {
        offered = false;
    }
    workshopui::setShown(b->gameObject(), offered);
    if (!offered) return;
    // The template's canvas has no scaler: its units are screen pixels from the lower left.
    if (RectTransform* rt = b->gameObject()->getComponent<RectTransform>()) {
        rt->setAnchors({0, 0}, {0, 0});
        rt->setPivot({0.5f, 0.5f});
        // Kept between the menu's top band (the vehicle's name, the display's row, the hint) and its
        // bottom buttons, whose canvases are scaled from 1280 x 720: a point high on the vehicle
        // gets its button just below the band.
        const Vector2 size = rt->sizeDelta();
        const float scale = std::min(float(Screen::width()) / 1280.0f, float(Screen::height()) / 720.0f);
        const float low = kBottomBand * scale + size.y * 0.5f, high = float(Screen::height()) - kTopBand * scale - size.y * 0.5f;
        Vector2 at{screen.x, screen.y};
        if (low < high) at.y = std::clamp(at.y, low, high);
        rt->setAnchoredPosition(spreader().place(at, size, low - size.y * 0.5f, high + size.y * 0.5f));
    }
}
