#pragma once
// Damaged copies of the old DWG drawings of tests/data/dwg (before R13),
// made by changing their bytes: the import's tests and the DWG converter's
// fuzz seeds use them. An R11 record ends with a check word (CRC-16,
// polynomial 0xA001, seeded with 0xC0C1, over the record before it); a
// copy whose record is to be damaged in one field alone has it written
// again. Offsets are into the file; a record's size is its bytes 2 and 3.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>

namespace dz::test {

// The bytes of tests/data/dwg/NAME.dwg (empty where it cannot be read).
inline QByteArray DwgDrawing(const char* name)
{
    QFile file(QStringLiteral(DZ_SOURCE_DIR "/tests/data/dwg/") + QLatin1String(name) + QStringLiteral(".dwg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A double as a drawing stores it: eight bytes, little-endian.
inline QByteArray StoredDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes;
    for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>((bits >> (8 * i)) & 0xff);
    return bytes;
}

inline QByteArray Patched(QByteArray drawing, qsizetype at, const QByteArray& bytes)
{
    drawing.replace(at, bytes.size(), bytes);
    return drawing;
}

inline QByteArray WithBitFlipped(QByteArray drawing, qsizetype at, int bit)
{
    drawing[at] = static_cast<char>(drawing[at] ^ (1 << bit));
    return drawing;
}

// The drawing with the check word of its R11 record at `record` made right
// for the record's bytes.
inline QByteArray WithCheckWord(QByteArray drawing, qsizetype record)
{
    const qsizetype size = static_cast<quint8>(drawing[record + 2]) | (static_cast<quint8>(drawing[record + 3]) << 8);
    quint16 crc = 0xC0C1;
    for (qsizetype i = record; i < record + size - 2; ++i) {
        crc ^= static_cast<quint8>(drawing[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    drawing[record + size - 2] = static_cast<char>(crc & 0xff);
    drawing[record + size - 1] = static_cast<char>(crc >> 8);
    return drawing;
}

// Places in r11_entities-2d. Its first insert (BLOCK1, whose line runs
// from (0, 0) to (1, 1), inserted at (6, 1), scaled 0.5, turned 30
// degrees): kind 14, flags (elevation), size 68, layer, option bits (x,
// y, rotation, z), elevation, block place, point, x and y scales,
// rotation, z scale, check word.
namespace r11 {
inline constexpr qsizetype kInsert = 2139;
inline constexpr qsizetype kInsertOptions = kInsert + 6;
inline constexpr qsizetype kInsertBlockPlace = kInsert + 16;
inline constexpr qsizetype kInsertPoint = kInsert + 18;
inline constexpr qsizetype kInsertXScale = kInsert + 34;
inline constexpr qsizetype kInsertRotation = kInsert + 50;
// Its line from (2, 3, 4) to (3, 4, 5): kind 1, no flags, size 58, the
// two points' x, y and z.
inline constexpr qsizetype kLine = 1777;
inline constexpr qsizetype kLineEndY = kLine + 40;
// Its dimension (block *D2): kind 23, size 104, its block's place first of
// its own fields.
inline constexpr qsizetype kDimension = 2756;
inline constexpr qsizetype kDimensionBlockPlace = kDimension + 8;
// Its text "FOO": kind 7, flags (elevation), size 64, layer, option bits
// (horizontal alignment and alignment point), elevation, point, height,
// the text, its alignment and alignment point: it ends with its fields.
inline constexpr qsizetype kText = 1935;
inline constexpr qsizetype kTextOptions = kText + 6;
// Its attribute definition: kind 15, flags (elevation), size 69, layer,
// option bits, elevation, point, height, then its texts, each a 16-bit
// length and its letters: default "3", prompt "PROMPT", tag "ATTR1".
inline constexpr qsizetype kAttributeDefinition = 2333;
inline constexpr qsizetype kAttributeDefinitionPromptLength = kAttributeDefinition + 43;
// Its polyline: a POLYLINE (kind 19, size 18), three VERTEX records (kind
// 20, size 34: elevation, x and y), a SEQEND (kind 17, size 22), then the
// dimension.
inline constexpr qsizetype kPolyline = 2614;
inline constexpr qsizetype kFirstVertex = 2632;
inline constexpr qsizetype kSecondVertex = 2666;
inline constexpr qsizetype kPolylineEnd = 2734;
// The block table's entry count, entry size (45) and address (32 bits),
// and BLOCK1's name in its entry and in the BLOCK record that opens its
// definition in the blocks section.
inline constexpr qsizetype kBlockEntrySize = 0x2c;
inline constexpr qsizetype kBlockTableAddress = 0x32;
inline constexpr qsizetype kBlockCount = 0x2e;
inline constexpr qsizetype kBlock1EntryName = 0xb4d;
inline constexpr qsizetype kBlock1Record = 4559;
inline constexpr qsizetype kBlock1RecordName = kBlock1Record + 26;
} // namespace r11

// Places in r2.10_entities. Its first insert: kind 14, no flags, size 58,
// layer, option bits (x, y, rotation, z), block place, point, x and y
// scales, rotation, z scale.
namespace r210 {
inline constexpr qsizetype kInsert = 1071;
inline constexpr qsizetype kInsertOptions = kInsert + 6;
inline constexpr qsizetype kInsertPoint = kInsert + 10;
// Its polyline's second vertex: kind 20, size 24, x and y.
inline constexpr qsizetype kSecondVertex = 1455;
} // namespace r210

// A record's kind, its first byte.
inline QByteArray RecordKind(int kind)
{
    return QByteArray(1, static_cast<char>(kind));
}

// The drawing with its block table's address moved by `entries` entries.
inline QByteArray WithBlockTableMoved(const QByteArray& drawing, qsizetype tableAddress, qsizetype entrySize,
                                      int entries)
{
    const auto byteAt = [&](qsizetype at) { return static_cast<quint32>(static_cast<quint8>(drawing[at])); };
    const quint16 size = static_cast<quint16>(byteAt(entrySize) | (byteAt(entrySize + 1) << 8));
    quint32 address = byteAt(tableAddress) | (byteAt(tableAddress + 1) << 8) | (byteAt(tableAddress + 2) << 16) |
                      (byteAt(tableAddress + 3) << 24);
    address += static_cast<quint32>(entries * size);
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((address >> (8 * i)) & 0xff);
    return Patched(drawing, tableAddress, bytes);
}

} // namespace dz::test
