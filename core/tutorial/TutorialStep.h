#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"

// One step of the tutorial as the scene lists it: the text it shows, where its panel goes, what its
// arrow points at, the event that ends it, and the triggers it switches on and the highlights it
// blocks while it is active.
struct TutorialStep {
    std::string name;       // for the author; not read by code
    std::string text;       // translation key; empty: no text panel
    std::string viewAlign;  // alignment rectangle of the panel; empty: "Center"
    std::string arrowTarget;  // highlight the arrow points at
    engine::Vector2 arrowTargetAlign;  // from the target's centre toward the edge the arrow sits on
    std::string wait;       // event that ends the step; empty: its button ends it
    std::string trigger;    // comma-separated trigger names
    std::string block;      // comma-separated highlight names

    // `trigger` and `block` split at ',' with each part trimmed, built on first use and kept. An empty
    // list gives a set holding only the empty string.
    const std::set<std::string>& triggers() const;
    const std::set<std::string>& blocks() const;

    static std::set<std::string> splitNames(const std::string& list);
    // The text without the white space around it (how names in the lists are read).
    static std::string trimmed(std::string_view s);

private:
    mutable std::optional<std::set<std::string>> triggers_;
    mutable std::optional<std::set<std::string>> blocks_;
};
