#pragma once
// Builds expected stored bytes by hand, independent of the archive code:
// little-endian values, raw ASCII and the string and object records spelled
// out.

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <string_view>

class ByteBuilder {
public:
    ByteBuilder& u8(std::uint8_t v);
    ByteBuilder& u16(std::uint16_t v);
    ByteBuilder& u32(std::uint32_t v);
    ByteBuilder& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    ByteBuilder& u64(std::uint64_t v);
    ByteBuilder& f32(float v);
    ByteBuilder& f64(double v);
    ByteBuilder& raw(std::initializer_list<std::uint8_t> bytes);
    ByteBuilder& raw(const QByteArray& bytes);
    ByteBuilder& ascii(std::string_view text);
    // The Unicode string record of an ASCII text shorter than 255 units.
    ByteBuilder& shortString(std::string_view text);
    // A first-time class record: 0xFFFF, schema 1, name length, name.
    ByteBuilder& newClass(std::string_view name, std::uint16_t schema = 1);

    const QByteArray& bytes() const { return bytes_; }
    operator QByteArray() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Hex dump "ff fe 00 ..." for readable failure messages.
std::string HexDump(const QByteArray& bytes);
