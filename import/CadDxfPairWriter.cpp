/*
 * Every value ends up as bytes in one buffer: the other writers format theirs into a small local
 * buffer and hand it to Text, which alone appends to bytes_. The pairs therefore stand in the
 * order of the calls, and that order is left to the caller.
 */
#include "import/CadDxfPairWriter.h"

#include "platform/Cp1252.h"

#include <charconv>
#include <cstdio>

namespace cad_detail {

void DxfPairWriter::Text(int code, std::string_view value)
{
    // The code is padded to three places, so 8 becomes "  8" while 1071 takes four. The longest
    // int has 11 characters, which with line feed and terminator still fits in 16.
    char line[16];
    const int length = std::snprintf(line, sizeof line, "%3d\n", code);
    bytes_.append(line, length);
    bytes_.append(value.data(), static_cast<qsizetype>(value.size()));
    bytes_.append('\n');
}

void DxfPairWriter::Name(int code, const QString& value)
{
    QByteArray encoded;
    for (const QChar c : value) {
        const QByteArray byte = dz::platform::EncodeCp1252(QStringView(&c, 1));
        // A "?" that did not come from a "?" marks a character the code page lacks: U+4E2D is
        // written "\U+4E2D".
        if (byte == "?" && c != u'?') {
            char escape[16];
            const int length = std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(c.unicode()));
            encoded.append(escape, length);
        } else {
            encoded += byte;
        }
    }
    Text(code, std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())));
}

void DxfPairWriter::Real(int code, double value)
{
    char buffer[64];
    // Two bytes are held back for the ".0" added below: 5 becomes "5.0", while "1e+30" already has
    // its "e" and stays.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 2, value);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // A real keeps a decimal point, so that no reader takes it for an
    // integer.
    if (text.find_first_of(".e") == std::string_view::npos) {
        buffer[text.size()] = '.';
        buffer[text.size() + 1] = '0';
        text = std::string_view(buffer, text.size() + 2);
    }
    Text(code, text);
}

void DxfPairWriter::Integer(int code, long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Text(code, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void DxfPairWriter::Handle(int code, unsigned handle)
{
    char buffer[16];
    const int length = std::snprintf(buffer, sizeof buffer, "%X", handle);
    Text(code, std::string_view(buffer, static_cast<std::size_t>(length)));
}

} // namespace cad_detail
