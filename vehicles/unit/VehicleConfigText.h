#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "vehicles/unit/ModData.h"

// The configuration text that sets mod values by mod id ("Paint,color:c = #FF0000;..."):
// entries split at ';', fields at ','; field 1 is the id, each further field "name:type = value".
// Type codes: i int, f float, s text, b bool ("True"/"False" in any case), c colour (HTML form or
// a colour name); others are ignored, as are fields without '=' or left sides without ':'.
struct VehicleConfigText {
    // The entries of the text, each cut into its fields (views into the text).
    static std::vector<std::vector<std::string_view>> entries(std::string_view text);
    // The mod id of an entry: its first field, trimmed.
    static std::string entryId(const std::vector<std::string_view>& fields);
    // The assignments of an entry (every field after the first); a later one to the same name wins.
    // A value that does not parse as its integer, float or bool type throws std::invalid_argument.
    static ModData assignments(const std::vector<std::string_view>& fields);

    // "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a colour name; false (and `out` unchanged) otherwise.
    static bool parseHtmlColor(std::string_view text, engine::Color& out);
    // The value as the log shows it.
    static std::string valueText(const RecordValue& value);
};
