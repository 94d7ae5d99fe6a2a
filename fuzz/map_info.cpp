// A map's "Info.txt": one line of four escaped fields. The line a save writes reads back to the same
// line (carriage returns are dropped on writing, by design), and a date that cannot be read is
// written back as it stood.
#include <stdexcept>

#include "fuzz/support/FuzzWorld.h"
#include "world/mapfile/MapInfo.h"

namespace {
// Reads a line; false when the reader refuses it (the fields read before the failure stay set).
bool parse(MapInfo& info, std::string_view line) {
    try {
        info.parseInfo(line);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MapInfo info;
    bool read = parse(info, fuzz::text(data, size));
    if (!read && info.unreadDate.empty()) return 0;  // fewer than four fields: nothing a save would write
    const std::string written = info.infoText();
    MapInfo again;
    bool readAgain = parse(again, written);
    fuzz::check(again.infoText() == written, "a saved line reads back to the same line: [" + written + "] became [" +
                                                 again.infoText() + "]");
    if (read && readAgain) fuzz::check(again.created == info.created, "the date reads back");
    if (!readAgain) fuzz::check(!again.unreadDate.empty(), "an unread date is kept to be written back");
    return 0;
}
