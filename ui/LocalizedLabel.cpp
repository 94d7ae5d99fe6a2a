/*
 * Finds the Text component on the label's own object at each enabling and fills it with the key's
 * translation, or logs a warning if there is none.
 */
#include "ui/LocalizedLabel.h"

#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

void LocalizedLabel::onEnable() {
    engine::Text* text = getComponent<engine::Text>();
    if (!text) {
        engine::Log::warning("LocalizedLabel '", key, "' on ", gameObject()->name(), " has no text to show");
        return;
    }
    text->setText(Localization::translate(key));
}
