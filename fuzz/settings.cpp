// The settings file "Settings.txt", line by line through the store's line codec. Every line that
// reads writes back to a line that reads as the same entry.
#include "core/persistence/TypedTextStore.h"
#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::text(data, size);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        TypedTextStore::ParsedLine parsed = TypedTextStore::parseLine(line);
        if (parsed.blank || !parsed.error.empty()) continue;
        std::optional<std::string> written = TypedTextStore::formatLine(parsed.key, parsed.value);
        if (!written) continue;  // a key or value no line can hold is refused at save, with a log line
        TypedTextStore::ParsedLine back = TypedTextStore::parseLine(*written);
        fuzz::check(back.error.empty() && back.key == parsed.key, "a written line reads back");
        fuzz::check(TypedTextStore::formatLine(back.key, back.value) == written, "a written line reads back unchanged");
    }
    return 0;
}
