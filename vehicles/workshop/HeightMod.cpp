/*
 * Keeps one suspension height, hands it to the suspended wheels below and turns an optional anchor
 * towards their mean travel. Loading applies the height at once.
 */
#include "vehicles/workshop/HeightMod.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "vehicles/unit/SuspendedWheel.h"
#include "vehicles/unit/WheelSettings.h"
#include "vehicles/workshop/ModDataValues.h"
#include "vehicles/workshop/ModPriceLine.h"

using engine::Vector3;

void HeightMod::writeData(ModData& data) { data.put("height", height); }

void HeightMod::readData(const ModData& data) {
    height = modValueOr<float>(data, "height", 1.0f);
    apply();
}

void HeightMod::addPriceLines(std::vector<ModPriceLine>& lines) {
    // A height never saved counts as 1.0, so an untouched mod costs nothing; any difference costs
    // the same flat price.
    float saved = modValueOr<float>(savedData(), "height", 1.0f);
    if (height != saved) lines.push_back({this, "height", value});
}

void HeightMod::apply() {
    float travel = 0.0f;
    int wheels = 0;
    for (SuspendedWheel* w : getComponentsInChildren<SuspendedWheel>(true)) {
        w->suspensionFactor = height;
        // Limits of -0.1 and 0.1 at height 1.5 add 0.3. A wheel without limits adds nothing but
        // still counts in the mean.
        if (SuspensionLimits* limits = w->suspensionConfig.get()) travel += (limits->max - limits->min) * w->suspensionFactor;
        ++wheels;
    }
    // Without wheels there is no mean travel to follow: the anchor stays as it is.
    engine::Transform* anchor = stretchAnchor.get();
    if (!anchor || wheels == 0) return;
    Vector3 target = transform()->position() - transform()->up() * (travel / static_cast<float>(wheels));
    Vector3 dir = target - anchor->position();
    // An anchor already at the target has no direction to turn to.
    if (dir.sqrMagnitude() < 1e-12f) return;
    anchor->setRotation(engine::Quaternion::fromToRotation(anchor->forward(), dir) * anchor->rotation());
}
