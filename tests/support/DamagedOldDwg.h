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
// The block table's entry count, and BLOCK1's name in its entry and in
// the BLOCK record that opens its definition in the blocks section.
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
} // namespace r210

} // namespace dz::test
