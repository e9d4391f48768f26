/*
 * Reads a variable's bracketed format and writes numbers by it. mcPP_VariableFormat::Parse cuts
 * the text at its bars and hands the number part to ParseNumber, which also limits how wide the
 * result can get. FormatInto and WrittenValue both take their digits from FixedDigits, so the
 * value reported as written is the one the file shows. Writes makes the same range test by which
 * FixedDigits falls back to 0.
 */
#include "output/mcPP_NumberFormat.h"

#include "output/FixedDecimal.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// A product beyond this either way is written as 0.
constexpr double kLargestWritten = 1e30;
// Widest integer part of a number within kLargestWritten, with its sign
// and decimal point: "-1000000000000000000000000000000.".
constexpr int kIntegerPartBytes = 33;
// Width and precision are read from at most this many digits.
constexpr int kMostDigits = 3;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits from pos on (at most kMostDigits); -1 when there are more.
int ReadDigits(const QByteArray& text, qsizetype& pos)
{
    int value = 0;
    int count = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // The fourth digit is refused before it is added, so the value stays at most 999. Leading
        // zeros count too: a precision of "0002" fails. No digits at all give 0.
        if (++count > kMostDigits)
            return -1;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return value;
}

// The whole text as a finite double, C rules.
std::optional<double> ReadDouble(const QByteArray& text)
{
    double value = 0.0;
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // from_chars takes a minus sign but no plus sign, so the plus is skipped here.
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The end has to be reached, so "2.5mm" is refused instead of read as 2.5. from_chars also
    // accepts "inf" and "nan", which the last test keeps out.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<mcPP_VariableFormat> Fail(QString* message, const char* text)
{
    if (message)
        *message = QString::fromLatin1(text);
    return std::nullopt;
}

} // namespace

std::optional<mcPP_NumberFormat> mcPP_NumberFormat::ParseNumber(const QByteArray& text, const QByteArray& prefix)
{
    // Without this test an empty text would pass as width 0 with the default precision.
    if (text.isEmpty())
        return std::nullopt;
    mcPP_NumberFormat f;
    f.prefix = prefix;
    qsizetype pos = 0;
    // Flags may come in any order and repeat. A zero here is a flag and not part of the width:
    // "-08,2" gives left alignment, zero padding, width 8, a decimal comma and precision 2.
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '-')
            f.leftAlign = true;
        else if (c == '+')
            f.plusSign = true;
        else if (c == ' ')
            f.spaceSign = true;
        else if (c == '#')
            f.alternate = true;
        else if (c == '0')
            f.zeroPad = true;
        else
            break;
    }
    f.width = ReadDigits(text, pos);
    if (f.width < 0)
        return std::nullopt;
    // Without a point or comma the precision stays 6, as in C; a point with no digits after it
    // gives 0.
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        f.decimalComma = text[pos] == ',';
        ++pos;
        f.precision = ReadDigits(text, pos);
        if (f.precision < 0)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    // The longest text the format can give. With precision 2 a number needs up to 33 + 2 = 35
    // bytes, which leaves 119 - 35 = 84 for the prefix unless the width is larger.
    const int widest = std::max(f.width, kIntegerPartBytes + f.precision);
    if (prefix.size() + widest > kMostTextBytes)
        return std::nullopt;
    return f;
}

namespace {

// Room for the digits of any number within kLargestWritten at any precision
// a format can have.
constexpr int kDigitBytes = 160;

bool WithinWritten(double x)
{
    return std::isfinite(x) && x <= kLargestWritten && x >= -kLargestWritten;
}

// The scaled value's digits as Format writes them, before sign, padding and
// decimal comma, into out (kDigitBytes long); their count.
int FixedDigits(double value, double scale, int precision, char* out)
{
    double x = value * scale;
    if (!WithinWritten(x))
        x = 0.0;
    const int count = dz::output::FormatFixed(x, precision, out, kDigitBytes);
    // A negative count counts as failure, and the number becomes a single 0 without decimals.
    if (count < 0) {
        out[0] = '0';
        return 1;
    }
    return count;
}

} // namespace

bool mcPP_NumberFormat::Writes(double value) const
{
    // The product is tested, not the value: with a scale of 1000, 1e28 is already out of range.
    return WithinWritten(value * scale);
}

double mcPP_NumberFormat::WrittenValue(double value) const
{
    std::array<char, kDigitBytes> digits;
    const int count = FixedDigits(value, scale, precision, digits.data());
    double x = 0.0;
    // Reads the rounded digits back, then undoes the scale: 1.2346 with scale 10 and precision 2
    // is written as 12.35 and gives 1.235.
    std::from_chars(digits.data(), digits.data() + count, x);
    return x / scale;
}

double mcPP_NumberFormat::Resolution() const
{
    // Precision 3 with scale 0.5 gives 0.001 / 0.5 = 0.002. The sign of the scale is dropped
    // because a step is a distance.
    return std::pow(10.0, -precision) / std::fabs(scale);
}

QByteArray mcPP_NumberFormat::Format(double value) const
{
    std::array<char, kMostTextBytes> fitting;
    const int count = FormatInto(value, fitting.data(), kMostTextBytes);
    if (count <= kMostTextBytes)
        return QByteArray(fitting.data(), count);
    // A format made by hand, wider than any a file can give.
    QByteArray wide(count, '\0');
    FormatInto(value, wide.data(), count);
    return wide;
}

int mcPP_NumberFormat::FormatInto(double value, char* out, int capacity) const
{
    // One more byte for the point an alternate form adds.
    std::array<char, kDigitBytes + 1> buffer;
    int count = FixedDigits(value, scale, precision, buffer.data());
    char* digits = buffer.data();
    char sign = '\0';
    // The sign is taken off the digits so that zero padding can go between the two.
    if (digits[0] == '-') {
        sign = '-';
        ++digits;
        --count;
    } else if (plusSign) {
        sign = '+';
    } else if (spaceSign) {
        sign = ' ';
    }
    // Done before the comma replacement, so that the added point becomes a comma as well.
    if (alternate && precision == 0)
        digits[count++] = '.';
    if (decimalComma)
        std::replace(digits, digits + count, '.', ',');
    const int numberBytes = count + (sign != '\0' ? 1 : 0);
    // The width covers the sign and digits but not the prefix: prefix "X", width 6 and -1.5 at
    // precision 1 give two bytes of padding and 7 bytes in all.
    const int pad = std::max(0, width - numberBytes);
    const int total = static_cast<int>(prefix.size()) + numberBytes + pad;
    // Tested before the first byte is copied, so a buffer that is too small is left untouched.
    if (total > capacity)
        return total;
    char* at = std::copy(prefix.cbegin(), prefix.cend(), out);
    // Blanks go before the sign and zeros after it: -1.5 in width 7 becomes "   -1.5" or
    // "-0001.5". Left alignment overrides zero padding and fills with blanks at the end.
    if (pad > 0 && !leftAlign && !zeroPad)
        at = std::fill_n(at, pad, ' ');
    if (sign != '\0')
        *at++ = sign;
    if (pad > 0 && !leftAlign && zeroPad)
        at = std::fill_n(at, pad, '0');
    at = std::copy(digits, digits + count, at);
    if (pad > 0 && leftAlign)
        std::fill_n(at, pad, ' ');
    return total;
}

// "[X|C|X|1.3|25.4]" gives the short name X, changed mode, the prefix X, width 1, precision 3 and
// scale 25.4. Text after the first "]" is ignored.
std::optional<mcPP_VariableFormat> mcPP_VariableFormat::Parse(const QByteArray& text, QString* message)
{
    if (!text.startsWith('['))
        return Fail(message, "Format Error: No opening [");
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return Fail(message, "Format Error: No closing ]");
    const QByteArray inside = text.mid(1, close - 1);
    const qsizetype bar = inside.indexOf('|');
    if (bar < 0)
        return Fail(message, "Format Error: No | found");
    mcPP_VariableFormat f;
    f.shortName = inside.left(bar);
    if (f.shortName.isEmpty())
        return Fail(message, "Format Error: Invalid name for variable");
    const qsizetype modeAt = bar + 1;
    // The null character stands for a missing mode and matches neither letter, so "[X|]" fails
    // with the message about the flag.
    const char mode = modeAt < inside.size() ? inside[modeAt] : '\0';
    if (mode == 'A' || mode == 'a' || mode == '@')
        f.outputAlways = true;
    else if (mode == 'C' || mode == 'c' || mode == '#')
        f.outputAlways = false;
    else
        return Fail(message, "Format Error: Output Always/Changed flag should be A or C");
    if (modeAt + 1 >= inside.size() || inside[modeAt + 1] != '|')
        return Fail(message, "Format Error: | does not immediately follow Output Always/Changed flag");
    const qsizetype prefixAt = modeAt + 2;
    const qsizetype prefixEnd = inside.indexOf('|', prefixAt);
    if (prefixEnd < 0)
        return Fail(message, "Format Error: no | found to terminate prefix");
    const QByteArray prefix = inside.mid(prefixAt, prefixEnd - prefixAt);
    QByteArray numberText = inside.mid(prefixEnd + 1);
    double scale = 1.0;
    if (const qsizetype scaleBar = numberText.indexOf('|'); scaleBar >= 0) {
        // Taken out before the truncation below, which cuts the scale off the number text. A blank
        // scale leaves 1.
        const QByteArray scaleText = numberText.mid(scaleBar + 1).trimmed();
        numberText.truncate(scaleBar);
        if (!scaleText.isEmpty()) {
            const std::optional<double> s = ReadDouble(scaleText);
            // Zero is refused because WrittenValue and Resolution divide by the scale.
            if (!s || *s == 0.0)
                return Fail(message, "Format Error: invalid scale factor");
            scale = *s;
        }
    }
    // Comes after the scale, so when both are wrong the message names the scale.
    std::optional<mcPP_NumberFormat> number = mcPP_NumberFormat::ParseNumber(numberText, prefix);
    if (!number)
        return Fail(message, "Format Error: invalid number format");
    f.number = *number;
    f.number.scale = scale;
    return f;
}
