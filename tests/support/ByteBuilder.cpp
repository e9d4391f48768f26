/*
 * Appends fixed-width values to one byte array and spells the longer records out of those same
 * calls, which return the builder so that they chain.
 */
#include "tests/support/ByteBuilder.h"

#include <cstring>
#include <string>

namespace {
template <class T>
void Append(QByteArray& bytes, T v)
{
    char buffer[sizeof v];
    // Copies the value's bytes as they lie in memory, so the order is little-endian only on a
    // little-endian host.
    std::memcpy(buffer, &v, sizeof v);
    bytes.append(buffer, sizeof v);
}
} // namespace

ByteBuilder& ByteBuilder::u8(std::uint8_t v) { Append(bytes_, v); return *this; }
ByteBuilder& ByteBuilder::u16(std::uint16_t v) { Append(bytes_, v); return *this; }
ByteBuilder& ByteBuilder::u32(std::uint32_t v) { Append(bytes_, v); return *this; }
ByteBuilder& ByteBuilder::u64(std::uint64_t v) { Append(bytes_, v); return *this; }
ByteBuilder& ByteBuilder::f32(float v) { Append(bytes_, v); return *this; }
ByteBuilder& ByteBuilder::f64(double v) { Append(bytes_, v); return *this; }

ByteBuilder& ByteBuilder::raw(std::initializer_list<std::uint8_t> bytes)
{
    for (std::uint8_t b : bytes)
        bytes_.append(static_cast<char>(b));
    return *this;
}

ByteBuilder& ByteBuilder::raw(const QByteArray& bytes)
{
    bytes_.append(bytes);
    return *this;
}

ByteBuilder& ByteBuilder::ascii(std::string_view text)
{
    bytes_.append(text.data(), static_cast<qsizetype>(text.size()));
    return *this;
}

ByteBuilder& ByteBuilder::shortString(std::string_view text)
{
    raw({0xFF, 0xFE, 0xFF}).u8(static_cast<std::uint8_t>(text.size()));
    // The cast to an unsigned byte keeps the high half of each unit zero: "A" gives FF FE FF 01 41
    // 00.
    for (char c : text)
        u16(static_cast<std::uint8_t>(c));
    return *this;
}

ByteBuilder& ByteBuilder::newClass(std::string_view name, std::uint16_t schema)
{
    // newClass("CFoo") gives FF FF, 01 00, 04 00, then 43 46 6F 6F.
    return u16(0xFFFF).u16(schema).u16(static_cast<std::uint16_t>(name.size())).ascii(name);
}

std::string HexDump(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}
