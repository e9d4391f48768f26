/*
 * Writes numbers as text and reads them back through std::to_chars and std::from_chars, which
 * ignore the locale, so the decimal sign is a point. The formatters share FixedText and then pad
 * or shorten its result. The scanners share NumberPrefix, which takes off white space and the sign
 * and leaves plain bytes to convert. Only FormatLength depends on outside state, the units flag.
 */
#include "util/NumberFormat.h"

#include "util/MetricUnits.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <limits>
#include <string>

using namespace dz::util;

namespace {

// Values this large are not lengths the program works with: they are shown
// as 0, which keeps every formatted number within the 100 characters its
// field may take (the width is capped there too).
constexpr double kLargestFormattedValue = 1e15;
constexpr int kMostDecimals = 60;

std::string FixedText(double value, int decimals)
{
    // Large enough for any double at the 60 decimals callers are capped to: 309 integer digits, a
    // sign, a point and the decimals make 371 characters.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

bool IsSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// The leading non-blank run of text after white space, as Latin-1 bytes,
// with an optional sign taken off.
struct SignedPrefix {
    std::string digits;
    bool negative = false;
};

// For "  -12.5mm x" this gives negative and the digits "12.5mm"; the scanners decide how much of
// that is a number. The run ends at a blank or a character beyond ASCII, and is cut at 401
// characters.
SignedPrefix NumberPrefix(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    SignedPrefix prefix;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        prefix.negative = text[pos] == u'-';
        ++pos;
    }
    for (qsizetype i = pos; i < text.size() && text[i].unicode() < 0x80 && !IsSpace(text[i]); ++i) {
        prefix.digits.push_back(static_cast<char>(text[i].unicode()));
        if (prefix.digits.size() > 400)
            break;
    }
    return prefix;
}

} // namespace

QString dz::util::FormatFixed(double value, int decimals)
{
    return QString::fromStdString(FixedText(value, std::clamp(decimals, 0, kMostDecimals)));
}

QString dz::util::FormatDouble(double value, int width, int decimals, int minDecimals)
{
    // Infinities fall under this test too and are shown as 0.
    if (value > kLargestFormattedValue || value < -kLargestFormattedValue)
        value = 0;
    decimals = std::clamp(decimals, 0, kMostDecimals);
    std::string text = FixedText(value, decimals);

    // A negative width justifies to the left, as printf does.
    const std::size_t fieldWidth = static_cast<std::size_t>(std::min(std::abs(width), 100));
    if (text.size() < fieldWidth) {
        if (width < 0)
            text.append(fieldWidth - text.size(), ' ');
        else
            text.insert(0, fieldWidth - text.size(), ' ');
    }

    // Zeros are dropped after the padding, so the result can be shorter than the width: 2.5 with
    // width 8, 3 decimals and at least 1 goes from "   2.500" to "   2.5".
    const auto point = text.find('.');
    if (minDecimals < decimals && point != std::string::npos) {
        const auto decimalsShown = [&] { return static_cast<int>(text.size() - point - 1); };
        while (!text.empty() && text.back() == '0' && decimalsShown() > minDecimals)
            text.pop_back();
        // Reached with a point at the end when no decimals need be kept: "3.000" becomes "3." and
        // then "3".
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return QString::fromStdString(text);
}

QString dz::util::FormatLength(double value)
{
    // In millimetres 12.5 gives "12.5" and 12 gives "12.0".
    return FormatDouble(value, 0, IsMetricUnits() ? 3 : 4, 1);
}

QString dz::util::FormatSecondsHMS(int seconds)
{
    // 90061 seconds give "25:01:01".
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = (seconds % 3600) % 60;
    return QString::asprintf("%02d:%02d:%02d", hours, minutes, secs);
}

std::optional<double> dz::util::ScanDouble(QStringView text)
{
    const SignedPrefix prefix = NumberPrefix(text);
    // The sign is already off, and from_chars accepts a minus of its own, so without this test
    // "--5" would read as 5.
    if (!prefix.digits.empty() && (prefix.digits[0] == '+' || prefix.digits[0] == '-'))
        return std::nullopt;
    double value = 0;
    const char* first = prefix.digits.data();
    const char* last = first + prefix.digits.size();
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ptr == first)
        return std::nullopt;
    // from_chars leaves the value untouched when it is out of range, so the result is chosen from
    // the sign of the exponent: "1e-999" gives 0 and "1e999" infinity.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large gives infinity and too small gives 0, as strtod does.
        const std::string_view digits(first, static_cast<std::size_t>(result.ptr - first));
        const auto e = digits.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return prefix.negative ? -value : value;
}

std::optional<int> dz::util::ScanInt(QStringView text)
{
    const SignedPrefix prefix = NumberPrefix(text);
    if (prefix.digits.empty() || prefix.digits[0] < '0' || prefix.digits[0] > '9')
        return std::nullopt;
    // Saturates one past the int range, so that both limits can be reached.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long value = 0;
    for (char c : prefix.digits) {
        if (c < '0' || c > '9')
            break;
        // Capping at each digit keeps the product from overflowing however long the run is.
        // "99999999999" stops at 2147483648, which the final clamp makes 2147483647, or
        // -2147483648 after a minus.
        value = std::min(value * 10 + (c - '0'), kLimit);
    }
    if (prefix.negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}
