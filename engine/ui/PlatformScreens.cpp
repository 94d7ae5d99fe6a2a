/*
 * Returns the canvas that already holds an AdvertScreenView, or else builds one with both views,
 * so repeated calls add nothing while that view exists.
 */
#include "engine/ui/PlatformScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/AdvertScreenView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FileDialogView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

namespace engine {

Canvas* PlatformScreens::install() {
    for (Canvas* c : findObjectsOfType<Canvas>(true))
        if (c->gameObject()->getComponentInChildren<AdvertScreenView>(true)) return c;
    Canvas* canvas = UIFactory::createCanvas("PlatformScreens", kSortingOrder);
    dontDestroyOnLoad(canvas->gameObject());
    UIFactory::createNode(canvas->transform(), "FileDialogView")->gameObject()->addComponent<FileDialogView>();
    UIFactory::createNode(canvas->transform(), "AdvertScreenView")->gameObject()->addComponent<AdvertScreenView>();
    // The event system sits on the kept canvas, so it outlives scene loads along with it.
    if (!EventSystem::current()) canvas->gameObject()->addComponent<EventSystem>();
    return canvas;
}

}  // namespace engine
