#include "output/mcPP_NumberFormat.h"

#include <QString>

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
    if (begin != end && *begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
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
    if (text.isEmpty())
        return std::nullopt;
    mcPP_NumberFormat f;
    f.prefix = prefix;
    qsizetype pos = 0;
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
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        f.decimalComma = text[pos] == ',';
        ++pos;
        f.precision = ReadDigits(text, pos);
        if (f.precision < 0)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    const int widest = std::max(f.width, kIntegerPartBytes + f.precision);
    if (prefix.size() + widest > kMostTextBytes)
        return std::nullopt;
    return f;
}

namespace {

// The scaled value's digits as Format writes them, before sign, padding and
// decimal comma.
QByteArray FixedDigits(double value, double scale, int precision)
{
    double x = value * scale;
    if (!std::isfinite(x) || x > kLargestWritten || x < -kLargestWritten)
        x = 0.0;
    std::array<char, 160> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                         std::chars_format::fixed, precision);
    return ec == std::errc() ? QByteArray(buffer.data(), end - buffer.data()) : QByteArray("0");
}

} // namespace

double mcPP_NumberFormat::WrittenValue(double value) const
{
    const QByteArray digits = FixedDigits(value, scale, precision);
    double x = 0.0;
    std::from_chars(digits.constData(), digits.constData() + digits.size(), x);
    return x / scale;
}

double mcPP_NumberFormat::Resolution() const
{
    return std::pow(10.0, -precision) / std::fabs(scale);
}

QByteArray mcPP_NumberFormat::Format(double value) const
{
    QByteArray digits = FixedDigits(value, scale, precision);
    QByteArray sign;
    if (digits.startsWith('-')) {
        sign = "-";
        digits.remove(0, 1);
    } else if (plusSign) {
        sign = "+";
    } else if (spaceSign) {
        sign = " ";
    }
    if (alternate && precision == 0)
        digits.append('.');
    if (decimalComma)
        digits.replace('.', ',');
    QByteArray number = sign + digits;
    const qsizetype pad = width - number.size();
    if (pad > 0) {
        if (leftAlign)
            number.append(QByteArray(pad, ' '));
        else if (zeroPad)
            number = sign + QByteArray(pad, '0') + digits;
        else
            number.prepend(QByteArray(pad, ' '));
    }
    return prefix + number;
}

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
        const QByteArray scaleText = numberText.mid(scaleBar + 1).trimmed();
        numberText.truncate(scaleBar);
        if (!scaleText.isEmpty()) {
            const std::optional<double> s = ReadDouble(scaleText);
            if (!s || *s == 0.0)
                return Fail(message, "Format Error: invalid scale factor");
            scale = *s;
        }
    }
    std::optional<mcPP_NumberFormat> number = mcPP_NumberFormat::ParseNumber(numberText, prefix);
    if (!number)
        return Fail(message, "Format Error: invalid number format");
    f.number = *number;
    f.number.scale = scale;
    return f;
}
