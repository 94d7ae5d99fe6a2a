// A map's "Info.txt": one line of four escaped fields. What is read writes back to a line that reads
// the same, and a date that cannot be read is written back as it stood.
#include <stdexcept>

#include "fuzz/support/FuzzWorld.h"
#include "world/mapfile/MapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MapInfo info;
    bool read = true;
    try {
        info.parseInfo(fuzz::text(data, size));
    } catch (const std::runtime_error&) {
        if (info.unreadDate.empty()) return 0;  // fewer than four fields: nothing to write back
        read = false;
    }
    MapInfo again;
    bool readAgain = true;
    try {
        again.parseInfo(info.infoText());
    } catch (const std::runtime_error&) {
        readAgain = false;
    }
    fuzz::check(readAgain == read, "the written line reads as the first one did");
    fuzz::check(again.uid == info.uid && again.name == info.name && again.extraText == info.extraText,
                "the fields read back as written");
    if (read) fuzz::check(MapInfo::formatDate(again.created) == MapInfo::formatDate(info.created), "the date reads back");
    else fuzz::check(again.unreadDate == info.unreadDate, "an unread date is written back as it stood");
    return 0;
}
