// A language file (XML entries of a name and a value).
#include "core/text/Localization.h"
#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unordered_map<std::string, std::string> table = {{"kept", "yes"}};
    std::string error;
    if (!Localization::parseLanguage(fuzz::text(data, size), table, error)) {
        fuzz::check(!error.empty(), "a refused file says why");
        fuzz::check(table.size() == 1 && table.count("kept"), "a refused file leaves the table as it was");
    }
    return 0;
}
