#pragma once
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <stdexcept>

namespace test {

// Runs the settings tests under a locale that writes "1,5" for one and a half, so any number that
// goes through the C or C++ locale shows up as a failure. scripts/setup.sh installs the locales.
class DecimalCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::locale();
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
        } catch (const std::runtime_error&) {
            FAIL() << "locale de_DE.UTF-8 is missing (Debian package locales-all, see scripts/setup.sh)";
        }
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        ASSERT_STREQ(buf, "1,5") << "the decimal-comma locale did not take effect";
    }
    void TearDown() override {
        std::locale::global(previous_);
        std::setlocale(LC_ALL, "C");
    }

private:
    std::locale previous_;
};

}  // namespace test
