// Fixed-notation text against std::to_chars, which it must equal byte for
// byte: values at and next to halves of the last digit (where the integer
// path must give way), signs and zeros, the edges of the integer path, and
// random values of every magnitude a machine file meets and beyond.

#include "output/FixedDecimal.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// Room for any double in fixed notation at the precisions tried.
constexpr int kRoom = 400;

std::string Library(double x, int precision)
{
    std::array<char, kRoom> out;
    const auto [end, ec] = std::to_chars(out.data(), out.data() + out.size(), x, std::chars_format::fixed, precision);
    return ec == std::errc() ? std::string(out.data(), end) : std::string("(no room)");
}

std::string Ours(double x, int precision)
{
    std::array<char, kRoom> out;
    const int count = dz::output::FormatFixed(x, precision, out.data(), kRoom);
    return count < 0 ? std::string("(no room)") : std::string(out.data(), static_cast<std::size_t>(count));
}

void ExpectSameText(double x, int precision)
{
    EXPECT_EQ(Ours(x, precision), Library(x, precision)) << "x = " << std::hexfloat << x << " precision " << precision;
}

TEST(FixedDecimal, EqualsTheLibraryAtHalvesSignsAndEdges)
{
    const double edge = 0x1p52;
    const double values[] = {0.0, -0.0, 0.0625, -0.0625, 0.0005, 0.0015, 0.0025, -0.0025, 0.5, 1.5, 2.5, -2.5,
                             0.49999999999999994, 1e-300, -1e-300, 5e-324, 0.1, 0.7, 1.0005, 123.4565,
                             999.9995, 9.9999999, -0.0004, -0.0005, -0.0006, edge / 1000, edge / 1000 - 0.0005,
                             std::nextafter(edge / 1000, 0.0), edge, edge - 0.5, 1e15, 1e16, 1e30, -1e30,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const double x : values)
        for (int precision = 0; precision <= 17; ++precision)
            ExpectSameText(x, precision);
}

TEST(FixedDecimal, EqualsTheLibraryOnRandomValues)
{
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<int> precisions(0, 16);
    std::uniform_real_distribution<double> exponent(-12.0, 17.0);
    std::uniform_int_distribution<std::int64_t> thousandths(-2000000000, 2000000000);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 200000; ++i) {
        const int precision = precisions(random);
        // Any magnitude; positions on a grid of thousandths, as the moves of
        // a toolpath often are, in double and through float; and any bits.
        const double spread = std::pow(10.0, exponent(random)) * (i % 2 == 0 ? 1 : -1);
        const double grid = static_cast<double>(thousandths(random)) / 1000.0;
        const double single = static_cast<float>(grid);
        const double anyBits = std::bit_cast<double>(bits(random));
        ExpectSameText(spread, precision);
        ExpectSameText(grid, precision);
        ExpectSameText(single, 3);
        ExpectSameText(anyBits, precision);
        if (testing::Test::HasFailure())
            return;
    }
}

TEST(FixedDecimal, RefusesWhatDoesNotFit)
{
    std::array<char, 8> out;
    EXPECT_EQ(dz::output::FormatFixed(-12.345, 3, out.data(), 6), -1);
    EXPECT_EQ(dz::output::FormatFixed(-12.345, 3, out.data(), 7), 7);
    EXPECT_EQ(std::string(out.data(), 7), "-12.345");
    EXPECT_EQ(dz::output::FormatFixed(1e20, 0, out.data(), 8), -1) << "the library's path refuses as well";
}

} // namespace
