/*
 * Logs analytics events through the local service and reads its file back, one JSON object per
 * line. An AnalyticsConfig, built from JSON text, a resource or defaults, is applied by initialize
 * and decides whether and where events are written. The tests cover awkward values, mistakes in
 * the configuration, a full file, a name outside the data folder and a disabled service. The last
 * one puts an in-memory fake behind AnalyticsService::instance() and checks that no file appears.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/services/FakeAnalytics.h"
#include "engine/services/LocalAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using nlohmann::json;

namespace {

// Doubles as a check that the lines are whole: a line cut short, two run together or a blank one
// makes the parser throw and fails the calling test. A file that cannot be opened gives an empty
// vector instead.
std::vector<json> readLines(const std::filesystem::path& p) {
    std::vector<json> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) out.push_back(json::parse(line));  // throws on an invalid line
    return out;
}

}  // namespace

TEST(Analytics, EventsAreJsonLinesWithTheirParameters) {
    test::TestWorld w;
    auto& a = AnalyticsService::instance();
    a.initialize(AnalyticsConfig{});
    a.logEvent("FastTravel");
    a.logEvent("FinishContract", "Status", "Completed");
    a.logEvent("LoadDelivered", {{AnalyticsService::kParameterItemName, "Gravel"}, {AnalyticsService::kParameterQuantity, 12.5}});
    a.earnVirtualCurrency("Gems", 500);
    a.spendVirtualCurrency("VehicleMods", "Money", 1200);
    a.levelUp(3);
    a.tutorialBegin();
    a.tutorialComplete();
    // JSON has no NaN, and the bytes 0xFF and 0xFE never occur in valid UTF-8. The event must be
    // written all the same, with null for the number and some string for the bytes.
    a.logEvent("Odd", {{"nan", std::nan("")}, {"bytes", std::string("\xff\xfe")}});
    // The empty name is refused, so the ten calls above and here give nine lines.
    a.logEvent("");
    EXPECT_TRUE(w.logContains("Analytics event without a name dropped"));

    auto path = w.runtime().system<LocalAnalytics>().filePath();
    EXPECT_EQ(path, w.dataDir() / "analytics.jsonl");
    auto lines = readLines(path);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0]["event"], "FastTravel");
    EXPECT_TRUE(lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["params"], json({{"Status", "Completed"}}));
    EXPECT_EQ(lines[2]["params"], json({{"item_name", "Gravel"}, {"quantity", 12.5}}));
    EXPECT_EQ(lines[3]["event"], "earn_virtual_currency");
    EXPECT_EQ(lines[3]["params"], json({{"virtual_currency_name", "Gems"}, {"value", 500}}));
    EXPECT_EQ(lines[4]["params"], json({{"item_name", "VehicleMods"}, {"virtual_currency_name", "Money"}, {"value", 1200}}));
    EXPECT_EQ(lines[5]["params"], json({{"level", 3}}));
    EXPECT_EQ(lines[6]["event"], "tutorial_begin");
    EXPECT_EQ(lines[7]["event"], "tutorial_complete");
    EXPECT_TRUE(lines[8]["params"]["nan"].is_null());
    EXPECT_TRUE(lines[8]["params"]["bytes"].is_string());
    for (size_t i = 0; i < lines.size(); ++i) {
        // seq counts from 1: the line at index 0 holds 1 and the one at index 8 holds 9.
        EXPECT_EQ(lines[i]["seq"], i + 1);
        EXPECT_EQ(lines[i]["session"], lines[0]["session"]);
        EXPECT_EQ(lines[i]["time"].get<std::string>().size(), 24u);  // 2024-05-01T12:00:00.250Z
    }
}

TEST(Analytics, ConfigurationAndItsMistakes) {
    test::TestWorld w;
    // One field has the wrong type and one key is unknown. The good fields must still be taken
    // over, while echoToLog stays false.
    auto c = AnalyticsConfig::fromJson(R"({"enabled": true, "file": "stats/events.jsonl", "maxFileKilobytes": 1,
                                          "echoToLog": "yes", "extra": 1})");
    EXPECT_EQ(c.file, "stats/events.jsonl");
    EXPECT_EQ(c.maxFileKilobytes, 1);
    EXPECT_FALSE(c.echoToLog);
    EXPECT_TRUE(w.logContains("Invalid analytics configuration: 'echoToLog' has the wrong type"));
    // Text that cannot be parsed gives the default configuration and a log line; it does not
    // throw.
    EXPECT_EQ(AnalyticsConfig::fromJson("[1,2").file, "analytics.jsonl");
    EXPECT_TRUE(w.logContains("Invalid analytics configuration: not a JSON object"));

    // A small file moves aside when full, and every line stays whole.
    auto& a = w.runtime().system<LocalAnalytics>();
    a.initialize(c);
    // The limit is 1 KB, so 40 lines would fit in one file only at under 26 bytes each. The time
    // text alone takes 24, so the file has to move aside at least once.
    for (int i = 0; i < 40; ++i) a.logEvent("Tick", "i", i);
    auto file = w.dataDir() / "stats" / "events.jsonl";
    auto old = w.dataDir() / "stats" / "events.jsonl.1";
    ASSERT_TRUE(std::filesystem::exists(old));
    EXPECT_LE(std::filesystem::file_size(file), 1024u);
    EXPECT_FALSE(readLines(old).empty());  // both files parse line by line: no event is cut
    // i runs from 0 to 39, so the newest event must be in the current file and not in the one
    // moved aside.
    EXPECT_EQ(readLines(file).back()["params"]["i"], 39);

    // A file name that leaves the data folder is refused.
    auto bad = AnalyticsConfig::fromJson(R"({"file": "../../etc/evil"})");
    a.initialize(bad);
    EXPECT_TRUE(w.logContains("Analytics file name refused: '../../etc/evil'"));
    // A refused name does not switch logging off; the default name takes its place.
    EXPECT_EQ(a.filePath(), w.dataDir() / "analytics.jsonl");

    // Switched off: nothing is written.
    a.initialize(AnalyticsConfig::fromJson(R"({"enabled": false})"));
    a.logEvent("Dropped");
    // No event was logged under the fallback name above either, so this also shows that applying a
    // configuration does not create the file.
    EXPECT_FALSE(std::filesystem::exists(w.dataDir() / "analytics.jsonl"));
    // Starts at a value the check must not give, so a callback that never ran would fail the test
    // too.
    AnalyticsStatus status = AnalyticsStatus::Available;
    a.checkDependencies([&](AnalyticsStatus s) { status = s; });
    w.step();
    EXPECT_EQ(status, AnalyticsStatus::Disabled);
}

TEST(Analytics, DependencyCheckAnswersLaterAndConfigComesFromAResource) {
    // This is the path that AnalyticsConfig::load() reads when called without an argument. The
    // registration is made through a static call before the world exists, and the test clears it
    // itself further down.
    Resources::registerAsset<TextAsset>("Config/Analytics", [] {
        return std::make_shared<TextAsset>("Analytics", std::string_view(R"({"file": "from-resource.jsonl"})"));
    });
    test::TestWorld w;
    auto& a = AnalyticsService::instance();
    a.initialize(AnalyticsConfig::load());
    int calls = 0;
    AnalyticsStatus status = AnalyticsStatus::Unavailable;
    a.checkDependencies([&](AnalyticsStatus s) {
        ++calls;
        status = s;
    });
    // No call yet shows that the answer is deferred. One step then delivers it exactly once.
    EXPECT_EQ(calls, 0);
    w.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, AnalyticsStatus::Available);
    EXPECT_STREQ(toString(status), "Available");
    a.logEvent("X");
    EXPECT_TRUE(std::filesystem::exists(w.dataDir() / "from-resource.jsonl"));
    Resources::clearRegistrations();
    // A path with no resource behind it yields the defaults, so a game without this file still
    // gets a usable configuration.
    auto fallback = AnalyticsConfig::load("Config/Missing");
    EXPECT_EQ(fallback.file, "analytics.jsonl");
}

TEST(Analytics, FakeRecordsEvents) {
    test::TestWorld w;
    auto fake = std::make_shared<FakeAnalytics>();
    AnalyticsService::setInstance(fake);
    AnalyticsService::instance().logEvent("RewardedAd", "Type", "FillTank");
    AnalyticsService::instance().levelUp(4);
    EXPECT_EQ(fake->count("RewardedAd"), 1);
    EXPECT_EQ(fake->last("RewardedAd")->value("Type"), "FillTank");
    // The fake hands parameters back as text: the number 4 given to levelUp is compared as "4".
    EXPECT_EQ(fake->last(AnalyticsService::kEventLevelUp)->value("level"), "4");
    EXPECT_FALSE(std::filesystem::exists(w.dataDir() / "analytics.jsonl"));
}
