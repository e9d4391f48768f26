#pragma once
// r11_entities-2d rewritten as an R11 drawing of many layers that keeps
// handles: its layer table grown from "0" and "DEFPOINTS" to 13 layers
// ("0", "L1" to "L6", "DEFPOINTS" at place 7, "L8" to "L12"), the records
// asked for put on the layers asked for, and (unless asked not to) each
// record of its entity section storing its own handle (1, 2, ... in the
// drawing's order, as such a drawing numbers them, so that they are the
// numbers the library gives its table records too). The blocks section's
// records store none. A
// record's handle follows its common fields (colour, line type, elevation,
// thickness, as its flags announce them) as a byte for its length and its
// bytes; flag 0x20 says it is there.
//
// What follows a grown part moves on, and every address of the header and
// of the file's closing copy of it that points past the part moves with it;
// both layer counts say 13.

#include "tests/support/DamagedOldDwg.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace dz::test {

namespace r11layers {
// The records of r11_entities-2d, by their place in the file. The entity
// section: POINT, LINE, ARC, CIRCLE, TEXT, TRACE, INSERT of BLOCK1, the
// dimension; the blocks section: the first LINE of *D2 and its three
// definition points.
inline constexpr qsizetype kPoint = 1743;
inline constexpr qsizetype kLine = r11::kLine;
inline constexpr qsizetype kArc = 1835;
inline constexpr qsizetype kCircle = 1893;
inline constexpr qsizetype kText = 1935;
inline constexpr qsizetype kTrace = 1999;
inline constexpr qsizetype kInsert = r11::kInsert;
inline constexpr qsizetype kDimension = r11::kDimension;
inline constexpr qsizetype kDimensionLine = 4796;
inline constexpr qsizetype kDefinitionPoints[] = {5085, 5122, 5159};

inline constexpr const char* kLayers[] = {"0",         "L1", "L2", "L3",  "L4",  "L5", "L6",
                                          "DEFPOINTS", "L8", "L9", "L10", "L11", "L12"};
inline constexpr quint16 kDefinitionPointsLayer = 7;

// The 32-bit addresses: in the header the entity section's start and end,
// the blocks and extras sections' starts and each table's entries; in the
// closing copy the same.
inline constexpr qsizetype kAddresses[] = {0x14,   0x18,   0x1c,   0x24,   0x32,   0x3c,   0x46,   0x50,
                                           0x5a,   0x3f5,  0x506,  0x518,  0x528,  0x6a5,  0x1492, 0x1496,
                                           0x149a, 0x149e, 0x14b4, 0x14be, 0x14c8, 0x14d2, 0x14dc, 0x14e6,
                                           0x14f0, 0x14fa, 0x1504, 0x150e, 0x1512};
inline constexpr qsizetype kBlocksSectionSize = 0x20;
inline constexpr qsizetype kLayerCounts[] = {0x38, 0x14bc};
// The second layer entry (DEFPOINTS), and where the table's entries end.
inline constexpr qsizetype kSecondLayer = 0xc1c;
inline constexpr qsizetype kLayerTableEnd = 0xc45;
inline constexpr qsizetype kLayerEntrySize = 41;

inline quint16 CheckWord(const QByteArray& bytes)
{
    quint16 crc = 0xC0C1;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

inline quint32 Word32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

inline quint16 Word16(const QByteArray& bytes, qsizetype at)
{
    return static_cast<quint16>(static_cast<quint8>(bytes[at]) | (static_cast<quint8>(bytes[at + 1]) << 8));
}

inline void Put16(QByteArray& bytes, qsizetype at, quint16 value)
{
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

inline void Put32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// A layer entry: flag, name (32 bytes), line type -1, colour 7, 0, check word.
inline QByteArray LayerEntry(const char* name, quint8 flag)
{
    QByteArray entry(1, static_cast<char>(flag));
    entry += QByteArray(name).leftJustified(32, '\0', true);
    entry += QByteArray("\xff\xff\x07\x00\x00\x00", 6);
    QByteArray word(2, '\0');
    Put16(word, 0, CheckWord(entry));
    return entry + word;
}

// The record at `at` rewritten: on layer `layer` (-1: as it was), with the
// handle (0: none).
inline QByteArray Rewritten(const QByteArray& drawing, qsizetype at, int layer, quint32 handle)
{
    const quint16 size = Word16(drawing, at + 2);
    QByteArray record = drawing.mid(at, size - 2);
    if (layer >= 0)
        Put16(record, 4, static_cast<quint16>(layer));
    if (handle != 0) {
        const quint8 flags = static_cast<quint8>(record[1]);
        const qsizetype place = 8 + ((flags & 1) ? 1 : 0) + ((flags & 2) ? 2 : 0) + ((flags & 4) ? 8 : 0) +
                                ((flags & 8) ? 8 : 0);
        QByteArray bytes;
        for (quint32 rest = handle; rest != 0; rest >>= 8)
            bytes.prepend(static_cast<char>(rest & 0xff));
        record.insert(place, static_cast<char>(bytes.size()) + bytes);
        record[1] = static_cast<char>(flags | 0x20);
    }
    Put16(record, 2, static_cast<quint16>(record.size() + 2));
    QByteArray word(2, '\0');
    Put16(word, 0, CheckWord(record));
    return record + word;
}
} // namespace r11layers

// Whether the entity section's records store their handles.
enum class StoredHandles { yes, no };

// The drawing, with each record of `layers` (its place in r11_entities-2d)
// on the layer of that place in r11layers::kLayers.
inline QByteArray LayeredOldDrawing(const std::map<qsizetype, quint16>& layers,
                                    StoredHandles handles = StoredHandles::yes)
{
    using namespace r11layers;
    const QByteArray source = DwgDrawing("r11_entities-2d");
    if (source.size() < kAddresses[std::size(kAddresses) - 1] + 4)
        return {};
    QByteArray drawing = source;
    drawing.replace(kSecondLayer, kLayerEntrySize, LayerEntry("L1", 0));
    // Each change: where it starts in the source, the bytes it replaces,
    // the bytes it puts there.
    struct Change {
        qsizetype at;
        qsizetype replaced;
        QByteArray bytes;
    };
    std::vector<Change> changes;
    QByteArray entries;
    for (std::size_t i = 2; i < std::size(kLayers); ++i)
        entries += LayerEntry(kLayers[i], i == kDefinitionPointsLayer ? 0x40 : 0);
    changes.push_back({kLayerTableEnd, 0, entries});
    const quint32 entitiesStart = Word32(source, 0x14);
    const quint32 entitiesEnd = Word32(source, 0x18);
    quint32 handle = 1;
    for (qsizetype at = entitiesStart; at < entitiesEnd; at += Word16(source, at + 2), ++handle) {
        const auto layer = layers.find(at);
        changes.push_back({at, Word16(source, at + 2),
                           Rewritten(drawing, at, layer == layers.end() ? -1 : layer->second,
                                     handles == StoredHandles::yes ? handle : 0)});
    }
    for (const auto& [at, layer] : layers)
        if (at >= static_cast<qsizetype>(entitiesEnd))
            changes.push_back({at, Word16(source, at + 2), Rewritten(drawing, at, layer, 0)});
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at < b.at; });

    // An address moves by what grew before it; a record's own start stays.
    const auto moved = [&](qsizetype address) {
        qsizetype by = 0;
        for (const Change& c : changes)
            if (c.replaced == 0 ? c.at <= address : c.at < address)
                by += c.bytes.size() - c.replaced;
        return address + by;
    };
    QByteArray out;
    qsizetype from = 0;
    for (const Change& c : changes) {
        out += drawing.mid(from, c.at - from);
        out += c.bytes;
        from = c.at + c.replaced;
    }
    out += drawing.mid(from);
    for (const qsizetype at : kAddresses)
        Put32(out, moved(at), static_cast<quint32>(moved(Word32(source, at))));
    Put32(out, moved(kBlocksSectionSize), Word32(source, kBlocksSectionSize));
    for (const qsizetype at : kLayerCounts)
        Put16(out, moved(at), static_cast<quint16>(std::size(kLayers)));
    return out;
}

} // namespace dz::test
