#include "output/FixedDecimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The integer path takes precisions up to this and products below kExact.
constexpr int kMostIntegerPrecision = 15;
constexpr double kExact = 0x1p52;
// How far (relative to the product) a computed fraction must lie from one
// half: four times the largest rounding error of the product.
constexpr double kHalfMargin = 0x1p-51;

constexpr std::array<double, kMostIntegerPrecision + 1> kPowers = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::array<std::uint64_t, kMostIntegerPrecision + 1> kIntegerPowers = {
    1ull,           10ull,           100ull,           1000ull,           10000ull,           100000ull,
    1000000ull,     10000000ull,     100000000ull,     1000000000ull,     10000000000ull,     100000000000ull,
    1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull};

// The decimal digits of n, most significant first, into out; their count.
int WriteDigits(std::uint64_t n, char* out)
{
    std::array<char, 20> reversed;
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = 0; i < count; ++i)
        out[i] = reversed[count - 1 - i];
    return count;
}

int ByLibrary(double x, int precision, char* out, int capacity)
{
    const auto [end, ec] = std::to_chars(out, out + capacity, x, std::chars_format::fixed, precision);
    return ec == std::errc() ? static_cast<int>(end - out) : -1;
}

} // namespace

int dz::output::FormatFixed(double x, int precision, char* out, int capacity)
{
    if (precision < 0 || precision > kMostIntegerPrecision)
        return ByLibrary(x, precision, out, capacity);
    const double scaled = std::fabs(x) * kPowers[static_cast<std::size_t>(precision)];
    if (!(scaled < kExact))
        return ByLibrary(x, precision, out, capacity);
    const double whole = std::floor(scaled);
    // Exact: both are doubles within one unit of each other.
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= scaled * kHalfMargin)
        return ByLibrary(x, precision, out, capacity);
    const std::uint64_t rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    const std::uint64_t unit = kIntegerPowers[static_cast<std::size_t>(precision)];
    // Sign, up to 16 integer digits, point and fraction.
    std::array<char, 2 + 16 + kMostIntegerPrecision> text;
    int count = 0;
    if (std::signbit(x))
        text[count++] = '-';
    count += WriteDigits(rounded / unit, text.data() + count);
    if (precision > 0) {
        text[count++] = '.';
        std::uint64_t part = rounded % unit;
        for (int i = precision; i > 0; --i) {
            text[count + i - 1] = static_cast<char>('0' + part % 10);
            part /= 10;
        }
        count += precision;
    }
    if (count > capacity)
        return -1;
    for (int i = 0; i < count; ++i)
        out[i] = text[static_cast<std::size_t>(i)];
    return count;
}
