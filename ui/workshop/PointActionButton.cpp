#include "ui/workshop/PointActionButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/workshop/ModPoint.h"

using namespace engine;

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
        rt->setAnchoredPosition({screen.x, screen.y});
    }
}
