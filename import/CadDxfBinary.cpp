/*
 * Rewrites a binary DXF file as the text form, one line for each group code and one for its value.
 * After the sentinel the code width is settled once, then codes and values are read in turn, the
 * code deciding how many bytes its value takes. Each read checks the bytes left and moves a shared
 * position, so one wrong size would misread everything after it. A damaged value ends the
 * conversion with no result.
 */
#include "import/CadDxfBinary.h"

#include "import/CadDxfScan.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The length is given because the literal holds a zero byte that belongs to the sentinel; counting
// up to the first zero would give 21.
constexpr std::string_view kSentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
// The extended-code marker of one-byte codes.
constexpr unsigned char kExtendedCode = 255;

enum class ValueType { text, real, int16, int32, int64, byte, chunk };

bool In(int code, int from, int to)
{
    return code >= from && code <= to;
}

ValueType TypeOf(int code)
{
    if (In(code, 310, 319) || code == 1004)
        return ValueType::chunk;
    if (In(code, 290, 299))
        return ValueType::byte;
    if (In(code, 60, 79) || In(code, 170, 179) || In(code, 270, 289) || In(code, 370, 389) || In(code, 400, 409) ||
        In(code, 1060, 1070))
        return ValueType::int16;
    if (In(code, 90, 99) || In(code, 420, 459) || code == 1071)
        return ValueType::int32;
    if (In(code, 160, 169))
        return ValueType::int64;
    if (In(code, 10, 59) || In(code, 110, 149) || In(code, 210, 239) || In(code, 460, 469) || In(code, 1010, 1059))
        return ValueType::real;
    return ValueType::text;
}

class Converter {
public:
    explicit Converter(const QByteArray& bytes) : data_(bytes) {}

    std::optional<QByteArray> Run()
    {
        at_ = static_cast<qsizetype>(kSentinel.size());
        // In a file of one-byte codes the first code 0 is followed by the first letter of its
        // text, so a second zero byte can only be the high half of a two-byte code.
        const bool wide = at_ + 1 < data_.size() && data_[at_] == '\0' && data_[at_ + 1] == '\0';
        while (at_ < data_.size()) {
            // Beyond what the reader takes: the text is refused as too big
            // without being made whole.
            if (out_.size() > CadDxfScanLimits::kMaxFileBytes)
                break;
            int code = 0;
            if (!Code(wide, code) || !Value(code))
                return std::nullopt;
        }
        return out_;
    }

private:
    // Compares with the bytes left instead of adding to the position, so a large count cannot
    // overflow.
    bool Has(qsizetype count) const { return count >= 0 && data_.size() - at_ >= count; }
    unsigned Byte(qsizetype i) const { return static_cast<unsigned char>(data_[at_ + i]); }

    bool Code(bool wide, int& code)
    {
        // Codes are stored low byte first: FF E8 03 in a one-byte file is 0x03E8, code 1000, and
        // takes three bytes.
        if (wide || (Has(1) && Byte(0) == kExtendedCode)) {
            const qsizetype skip = wide ? 0 : 1;
            if (!Has(skip + 2))
                return false;
            code = static_cast<int>(Byte(skip) | (Byte(skip + 1) << 8));
            at_ += skip + 2;
        } else {
            // Run enters its loop only with a byte left, so this read needs no check of its own.
            code = static_cast<int>(Byte(0));
            at_ += 1;
        }
        char line[16];
        // The longest code, 65535, takes five digits and a line break, well within the buffer.
        const int length = std::snprintf(line, sizeof line, "%3d\n", code);
        out_.append(line, length);
        return true;
    }

    template <class T>
    bool Integer(qsizetype size)
    {
        if (!Has(size))
            return false;
        // Built from the last byte down, since the file stores the low byte first: 2C 01 becomes
        // 0x012C, 300. Copying the low bytes into T then gives the sign: FF FF is -1 as a 16-bit
        // integer.
        std::uint64_t raw = 0;
        for (qsizetype i = size; i-- > 0;)
            raw = (raw << 8) | Byte(i);
        at_ += size;
        T value;
        std::memcpy(&value, &raw, sizeof value);
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
        Line(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
        return true;
    }

    bool Value(int code)
    {
        switch (TypeOf(code)) {
        case ValueType::int16:
            return Integer<std::int16_t>(2);
        case ValueType::int32:
            return Integer<std::int32_t>(4);
        case ValueType::int64:
            return Integer<std::int64_t>(8);
        case ValueType::byte:
            return Integer<std::uint8_t>(1);
        case ValueType::real: {
            if (!Has(8))
                return false;
            std::uint64_t raw = 0;
            for (int i = 8; i-- > 0;)
                raw = (raw << 8) | Byte(i);
            at_ += 8;
            double value = 0.0;
            std::memcpy(&value, &raw, sizeof value);
            // Infinity and NaN have no DXF text form that could be written here.
            if (!std::isfinite(value))
                return false;
            char text[64];
            // Without a precision to_chars writes the shortest text that reads back as the same
            // double, whatever the locale, so no digits are lost.
            const auto result = std::to_chars(text, text + sizeof text, value);
            Line(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
            return true;
        }
        case ValueType::chunk: {
            // The length byte has to exist before it is read, and then all the bytes it announces.
            // The bytes 02 0A FF become "0AFF" and move the position by 3; a length of 0 gives an
            // empty line, which keeps the pair whole.
            if (!Has(1) || !Has(1 + static_cast<qsizetype>(Byte(0))))
                return false;
            const qsizetype length = Byte(0);
            Line(std::string_view(data_.mid(at_ + 1, length).toHex().toUpper().constData(),
                                  static_cast<std::size_t>(length * 2)));
            at_ += 1 + length;
            return true;
        }
        case ValueType::text: {
            const char* start = data_.constData() + at_;
            // The search stops at the end of the data, so a text without its closing zero byte is
            // found to be cut off.
            const void* end = std::memchr(start, '\0', static_cast<std::size_t>(data_.size() - at_));
            if (end == nullptr)
                return false;
            const std::string_view text(start, static_cast<std::size_t>(static_cast<const char*>(end) - start));
            // A line break inside the value would add a line to the output, and every later code
            // would be taken for a value.
            if (text.find_first_of("\r\n") != std::string_view::npos)
                return false;
            Line(text);
            at_ += static_cast<qsizetype>(text.size()) + 1;
            return true;
        }
        }
        return false;
    }

    void Line(std::string_view text)
    {
        out_.append(text.data(), static_cast<qsizetype>(text.size()));
        out_.append('\n');
    }

    // Borrowed: the caller's bytes have to outlive the converter, as they do in BinaryDxfToText.
    const QByteArray& data_;
    qsizetype at_ = 0;
    QByteArray out_;
};

} // namespace

bool dz::import::IsBinaryDxf(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray(kSentinel.data(), static_cast<qsizetype>(kSentinel.size())));
}

std::optional<QByteArray> dz::import::BinaryDxfToText(const QByteArray& bytes)
{
    // Run skips 22 bytes without looking at them, so the sentinel has to be checked first.
    if (!dz::import::IsBinaryDxf(bytes))
        return std::nullopt;
    return Converter(bytes).Run();
}
