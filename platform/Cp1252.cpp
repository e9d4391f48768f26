/*
 * Converts between Windows-1252 bytes and UTF-16 text. Both directions use one table for bytes
 * 0x80 to 0x9F; other bytes equal their code points. Decoding gives one UTF-16 unit for each byte,
 * while encoding gives one byte for each character, a surrogate pair counting as one.
 */
#include "platform/Cp1252.h"

#include <array>

namespace {

// Bytes 0x80 to 0x9F. The five bytes the code page leaves undefined map to
// the control character of the same value, as the system conversion does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char EncodeChar(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // The index gives the byte: 0x2122 is entry 25, so it becomes 0x99.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString dz::platform::DecodeCp1252(QByteArrayView bytes)
{
    QString text;
    text.resize(bytes.size());
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar((b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray dz::platform::EncodeCp1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A joined pair lies above 0xFFFF and a lone surrogate is in no table entry, so either
        // becomes a single '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        bytes.append(EncodeChar(c));
    }
    return bytes;
}
