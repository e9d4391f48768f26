#pragma once
// Runs a test under a comma-decimal C locale, as the program does for a
// Spanish user once Qt has set the locale from the environment.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class SpanishLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        ASSERT_NE(std::setlocale(LC_ALL, "es_ES.UTF-8"), nullptr) << "es_ES.UTF-8 locale missing";
        ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};
