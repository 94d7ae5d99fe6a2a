/*
 * Checks the text form of single settings lines by calling the static parse and format functions
 * of TypedTextStore, with no file or store object involved. Tables of cases drive the tests: lines
 * that must parse, lines that must be refused, floats and their text, and entries written out and
 * read back. Each test runs under a decimal-comma locale, so a number that passes through the
 * locale gives a wrong text or a refused value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "core/persistence/TypedTextStore.h"
#include "tests/core/persistence/SettingsLocale.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Adds nothing to the locale fixture; it only gives these tests their own suite name while SetUp
// and TearDown still switch the global locale around each one.
class SettingsLineTest : public test::DecimalCommaLocale {};

// Turns a value into a type letter plus its text, so one string comparison checks both which
// alternative the variant holds and what is in it: an int 2 gives "i:2", a float 2 gives "f:2".
std::string describe(const PropertyValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using V = std::decay_t<decltype(x)>;
            // The alternatives are matched by exact type, so bool and int32_t cannot be mixed up.
            // The last else takes whatever remains and reads x, y, z and w, so a new alternative
            // needs its own branch.
            if constexpr (std::is_same_v<V, std::monostate>) return "(none)";
            else if constexpr (std::is_same_v<V, std::string>) return "s:" + x;
            else if constexpr (std::is_same_v<V, int32_t>) return "i:" + std::to_string(x);
            else if constexpr (std::is_same_v<V, bool>) return x ? "b:true" : "b:false";
            else if constexpr (std::is_same_v<V, float>) return "f:" + TypedTextStore::formatFloat(x);
            else if constexpr (std::is_same_v<V, Color>) return "c:" + TypedTextStore::formatColor(x);
            else if constexpr (std::is_same_v<V, Vector3>)
                return "v:" + TypedTextStore::formatFloat(x.x) + "," + TypedTextStore::formatFloat(x.y) + "," +
                       TypedTextStore::formatFloat(x.z);
            else
                return "q:" + TypedTextStore::formatFloat(x.x) + "," + TypedTextStore::formatFloat(x.y) + "," +
                       TypedTextStore::formatFloat(x.z) + "," + TypedTextStore::formatFloat(x.w);
        },
        v);
}

}  // namespace

TEST_F(SettingsLineTest, ParsesEveryCodeAndKeepsKeysAsTheyStand) {
    struct Case {
        const char* line;
        const char* key;
        std::string value;  // describe() of the value
    };
    // The rows fix the splitting rules. The key ends at the first ':' and keeps its leading space.
    // Later ':' and '=' belong to the value, so "K:s = a = b : c" gives "a = b : c". Strings lose
    // leading spaces but keep trailing ones, while the other types ignore both. Six colour digits
    // get alpha FF, and an unknown type code is no error but leaves the key without a value.
    const Case cases[] = {
        {"Cars:i = 2", "Cars", "i:2"},
        {"Cars:I = 2", "Cars", "i:2"},
        {" Cars:i = 2", " Cars", "i:2"},
        {"Cars:i=  -17 ", "Cars", "i:-17"},
        {"Cars:i = +7", "Cars", "i:7"},
        {"Name:s = Left Shift", "Name", "s:Left Shift"},
        {"Name:s =   padded  ", "Name", "s:padded  "},
        {"Name:s = ", "Name", "s:"},
        // Values that hold the separators themselves (key bindings of those keys).
        {"Name:s = a:b", "Name", "s:a:b"},
        {"K:s = :", "K", "s::"},
        {"K:s = =", "K", "s:="},
        {"K:s = Num =", "K", "s:Num ="},
        {"K:s = Ctrl+Shift+:", "K", "s:Ctrl+Shift+:"},
        {"K:s = a = b : c", "K", "s:a = b : c"},
        {"Flag:b = True", "Flag", "b:true"},
        {"Flag:b =  fAlSe ", "Flag", "b:false"},
        {"F:f = 0.5", "F", "f:0.5"},
        {"F:F = -3", "F", "f:-3"},
        {"F:f = 1E-05", "F", "f:1E-05"},
        {"F:f = 1.234568E+07", "F", "f:1.234568E+07"},
        {"F:f = NaN", "F", "f:NaN"},
        {"F:f = -Infinity", "F", "f:-Infinity"},
        {"C:c = #FF0000FF", "C", "c:#FF0000FF"},
        {"C:c = #ff000080", "C", "c:#FF000080"},
        {"C:c =  #00FF00 ", "C", "c:#00FF00FF"},
        {"V:v = 1,2.5,-3", "V", "v:1,2.5,-3"},
        {"V:v = 1, 2.5 , -3", "V", "v:1,2.5,-3"},
        {"Q:q = 0,0,0.7071068,0.7071068", "Q", "q:0,0,0.7071068,0.7071068"},
        {"Odd:x = whatever", "Odd", "(none)"},
        {"Odd:ss = whatever", "Odd", "(none)"},
    };
    for (const Case& c : cases) {
        auto p = TypedTextStore::parseLine(c.line);
        EXPECT_TRUE(p.error.empty()) << c.line << ": " << p.error;
        EXPECT_FALSE(p.blank) << c.line;
        EXPECT_EQ(p.key, c.key) << c.line;
        EXPECT_EQ(describe(p.value), c.value) << c.line;
    }
}

TEST_F(SettingsLineTest, RefusesLinesThatDoNotParse) {
    // Each row breaks one rule: a missing separator, text left over after a number, a wrong count
    // of components or hex digits. 2147483648 is one more than an int32_t can hold, so it must be
    // refused rather than wrapped.
    const char* bad[] = {
        "no separators at all",
        "Key:s without equals",
        "Cars:i = abc",
        "Cars:i = 2147483648",
        "Cars:i = 1.5",
        "Cars:i = ",
        "F:f = 1,5",  // the decimal comma of the user's locale is not a number here
        "F:f = 0.5x",
        "Flag:b = yes",
        "C:c = FF0000FF",
        "C:c = #FF00",
        "C:c = #GG0000FF",
        "V:v = 1,2",
        "V:v = 1,2,3,4",
        "V:v = 1,,3",
        "Q:q = 0,0,1",
    };
    for (const char* line : bad) {
        auto p = TypedTextStore::parseLine(line);
        EXPECT_FALSE(p.error.empty()) << line;
        // A refused line must not also count as blank, or a reader that skips blank lines would
        // drop it without a report.
        EXPECT_FALSE(p.blank) << line;
    }
    EXPECT_TRUE(TypedTextStore::parseLine("").blank);
    EXPECT_TRUE(TypedTextStore::parseLine(" \t ").blank);
}

TEST_F(SettingsLineTest, FormatsNumbersInOneFormWhateverTheLocale) {
    struct Case {
        float v;
        const char* text;
    };
    // The rows pin seven significant digits and the points where the exponent form begins: 0.0001
    // and 9999999 stay plain, 0.00001 and 10000000 do not.
    const Case cases[] = {
        {0.5f, "0.5"},       {1.0f, "1"},
        {-3.0f, "-3"},       {0.0f, "0"},
        {0.1f, "0.1"},       {3.14159265f, "3.141593"},
        {0.0001f, "0.0001"}, {0.00001f, "1E-05"},
        {1234567.0f, "1234567"}, {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},  {12345678.0f, "1.234568E+07"},
        {1.5e-30f, "1.5E-30"},   {-2.5e20f, "-2.5E+20"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypedTextStore::formatFloat(c.v), c.text);
        auto back = TypedTextStore::parseFloat(c.text);
        // Stops the test here on failure, because the next lines dereference the result.
        ASSERT_TRUE(back) << c.text;
        // NaN compares unequal to itself, so it needs its own check. The others allow for the
        // digits lost in the text: 12345678 comes back as 12345680, two float steps away and
        // within the four that EXPECT_FLOAT_EQ accepts.
        if (std::isnan(c.v)) EXPECT_TRUE(std::isnan(*back));
        else EXPECT_FLOAT_EQ(*back, c.v) << c.text;
    }
    EXPECT_EQ(TypedTextStore::formatColor(Color(1, 0, 0, 1)), "#FF0000FF");
    // 0.5 * 255 = 127.5 rounds to the even 128; channels clamp to 0..255.
    EXPECT_EQ(TypedTextStore::formatColor(Color(0.5f, 0.25f, 2.0f, -1.0f)), "#8040FF00");
}

TEST_F(SettingsLineTest, WritesOneLinePerEntryAndRefusesWhatALineCannotHold) {
    struct Case {
        const char* key;
        PropertyValue value;
        const char* line;
    };
    // The smallest int32_t is written as a subtraction because 2147483648 does not fit an int.
    // "Num =" and the key with '=' show that this sign needs no escaping on either side.
    const Case cases[] = {
        {"Cars", int32_t{2}, "Cars:i = 2"},
        {"Cars", int32_t{-2147483647 - 1}, "Cars:i = -2147483648"},
        {"TestGPS", true, "TestGPS:b = True"},
        {"TestIA", false, "TestIA:b = False"},
        {"SteerSensibility", 0.5f, "SteerSensibility:f = 0.5"},
        {"Seat", Vector3(1, 2.5f, -3), "Seat:v = 1,2.5,-3"},
        {"Rot", Quaternion(0, 0, 0, 1), "Rot:q = 0,0,0,1"},
        {"Tint", Color(1, 0, 0, 1), "Tint:c = #FF0000FF"},
        {"Bind", std::string("Num ="), "Bind:s = Num ="},
        {"Bind", std::string(""), "Bind:s = "},
        {"Key=With=Equals", std::string("x"), "Key=With=Equals:s = x"},
    };
    for (const Case& c : cases) {
        auto line = TypedTextStore::formatLine(c.key, c.value);
        ASSERT_TRUE(line) << c.line;
        EXPECT_EQ(*line, c.line);
        auto back = TypedTextStore::parseLine(*line);
        EXPECT_EQ(back.key, c.key);
        // Compares the variant itself, so a value that came back under another type would fail
        // even if its text looked the same.
        EXPECT_TRUE(propertyValuesIdentical(back.value, c.value)) << c.line;
    }

    std::string problem;
    // An entry without a value yields no line, yet leaves the problem text empty: there is nothing
    // to write, which is not an error.
    EXPECT_FALSE(TypedTextStore::formatLine("Empty", std::monostate{}, &problem));
    EXPECT_TRUE(problem.empty());
    // A ':' in the key is refused because the parser ends the key at the first one, so the entry
    // would come back under "a".
    EXPECT_FALSE(TypedTextStore::formatLine("a:b", int32_t{1}, &problem));
    EXPECT_FALSE(problem.empty());
    problem.clear();
    // Written as it stands, this value would spill onto a second line, "lines:i = 5", which would
    // read back as a separate entry. The text was cleared above so that only this refusal can fill
    // it.
    EXPECT_FALSE(TypedTextStore::formatLine("Name", std::string("two\nlines:i = 5"), &problem));
    EXPECT_FALSE(problem.empty());
}
