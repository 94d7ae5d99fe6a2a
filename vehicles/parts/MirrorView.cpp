/*
 * Each frame looks up mirror n of the driven vehicle, shows or hides its picture and hands it the
 * mirror's current texture.
 */
#include "vehicles/parts/MirrorView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RawImage.h"
#include "vehicles/parts/MirrorCamera.h"
#include "vehicles/unit/DrivableVehicle.h"

void MirrorView::update() {
    DrivableVehicle* vehicle = DrivableVehicle::actual;
    MirrorCamera* mirror = vehicle ? vehicle->mirrorCamera(n) : nullptr;
    int setting = MirrorCamera::mirrorSetting();
    // Setting 2 shows the view even without a vehicle or mirror; the image then keeps the texture
    // it had.
    bool shown = (mirror && !mirror->isOnScreen() && setting == 1) || setting == 2;
    if (engine::GameObject* v = view.get(); v && v->activeSelf() != shown) v->setActive(shown);
    if (engine::RawImage* picture = image.get(); picture && mirror) picture->setTexture(mirror->mirrorTexture());
}
