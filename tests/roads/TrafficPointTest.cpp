// The traffic point record inside the road-graph file, and its rule confined to the "AI/" folder.
#include <gtest/gtest.h>

#include <vector>

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/resources/Resources.h"
#include "roads/TrafficPointRef.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

std::vector<std::uint8_t> record(const TrafficPointRef& p) {
    MemoryStream m;
    BinaryWriter w(m);
    p.save(w);
    return m.takeBytes();
}

std::shared_ptr<TrafficPointRef> readBack(std::vector<std::uint8_t> bytes) {
    MemoryStream m(std::move(bytes));
    BinaryReader r(m);
    return TrafficPointRef::read(r);
}

}  // namespace

TEST(TrafficPoint, RecordRoundTripsFieldByFieldWithTheLayoutOfTheGraphFile) {
    test::TestWorld w;
    struct Case {
        const char* name;
        size_t bytes;
    };
    const RoadNodeRef from{{3, -2}, 7}, to{{3, -1}, 0};
    for (Case c : {Case{"S", 26}, Case{"", 25}, Case{"GiveWay", 32}}) {
        SCOPED_TRACE(c.name);
        TrafficPointRef p(from, to, 12.5f, c.name);
        p.signalState = 2;  // run-time values are not stored
        p.signalTimeLeft = 3.0f;
        std::vector<std::uint8_t> bytes = record(p);
        ASSERT_EQ(bytes.size(), c.bytes);
        // int32 x, int32 y, int16 index per node; float32 distance; 7-bit length and the name.
        const std::uint8_t head[] = {3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,
                                     0x00, 0x00, 0x48, 0x41};
        EXPECT_TRUE(std::equal(std::begin(head), std::end(head), bytes.begin()));
        EXPECT_EQ(bytes[24], std::string(c.name).size());
        auto back = readBack(bytes);
        EXPECT_EQ(back->fromNode, from);
        EXPECT_EQ(back->toNode, to);
        EXPECT_FLOAT_EQ(back->distance, 12.5f);
        EXPECT_EQ(back->ruleName, c.name);
        EXPECT_EQ(back->signalState, 0) << "no traffic light controls a point read from the file";
        EXPECT_FLOAT_EQ(back->signalTimeLeft, 0.0f);
        EXPECT_EQ(record(*back), bytes);
    }
    // A record cut short is an error for the graph reader to report, not a point.
    std::vector<std::uint8_t> cut = record(TrafficPointRef(from, to, 1.0f, "GiveWay"));
    cut.erase(cut.end() - 3, cut.end());
    EXPECT_THROW(readBack(cut), ReadError);
}

TEST(TrafficPoint, LoadsItsRuleOnceFromTheAIFolder) {
    test::TestWorld w;
    TrafficPointRef p({{0, 0}, 1}, {{0, 0}, 2}, 5.0f, "");
    const AIPointRule* rule = p.getRule();
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule, Resources::load<AIPointRule>("AI/PointStop"));
    EXPECT_TRUE(rule->forceStop);
    EXPECT_EQ(p.getRule(), rule) << "kept, not loaded again";
    TrafficPointRef giveWay({{0, 0}, 1}, {{0, 0}, 2}, 5.0f, "PointGiveWay");
    ASSERT_NE(giveWay.getRule(), nullptr);
    EXPECT_FALSE(giveWay.getRule()->forceStop);
    TrafficPointRef missing({{0, 0}, 1}, {{0, 0}, 2}, 5.0f, "NoSuchRule");
    EXPECT_EQ(missing.getRule(), nullptr);
    EXPECT_FALSE(missing.ruleRefused());
}

// Names in the graph file come from outside: one that climbs out of "AI/" or is absolute is refused
// with a log line and loads nothing, yet the record is kept as it was so that saving loses nothing.
TEST(TrafficPoint, RuleNamesFromTheFileAreConfinedToTheAIFolder) {
    test::TestWorld w;
    struct Case {
        const char* name;
        bool refused;
    };
    const Case cases[] = {{"../Vehicles/Parts/Tractor4x2", true}, {"..", true},          {"Sub/../../UI/Menu", true},
                          {"/etc/passwd", true},                 {"\\Windows\\x", true}, {"C:/rules/x", true},
                          {"..\\..\\secret", true},              {"Sub/../PointStop", false}, {"./PointGiveWay", false},
                          {"PointSlow", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.log().clear();
        std::vector<std::uint8_t> bytes = record(TrafficPointRef({{1, 1}, 0}, {{1, 2}, 0}, 2.0f, c.name));
        auto p = readBack(bytes);
        EXPECT_EQ(p->ruleRefused(), c.refused);
        EXPECT_EQ(w.logContains("Traffic point rule refused"), c.refused);
        if (c.refused) {
            EXPECT_EQ(p->getRule(), nullptr);
            EXPECT_FALSE(w.logContains("Refused resource path")) << "no load is even tried";
        } else {
            EXPECT_NE(p->getRule(), nullptr);
        }
        EXPECT_EQ(p->ruleName, c.name);
        EXPECT_EQ(record(*p), bytes) << "the record is saved back unchanged";
    }
    EXPECT_EQ(TrafficPointRef::rulePath("Sub/../PointStop"), std::optional<std::string>("AI/PointStop"));
    EXPECT_EQ(TrafficPointRef::rulePath("../PointStop"), std::nullopt);
}
