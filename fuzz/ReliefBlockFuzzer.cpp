// Fuzz target: relief blocks, the packed height grid of project files and
// the compressed height block of machining-data files. The first byte
// chooses the block: 0 a packed block (the rest of the input); 1 a
// compressed height block for a grid whose columns and rows are the next
// two bytes. A grid read is measured, walked, cleaned of waste and packed
// again; a packed block must unpack to the same bytes.
//
// Seeds: packed grids of uniform and full tiles, and compressed blocks of
// small grids.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "geometry/rlfRelief.h"

#include <zlib.h>

namespace {

enum Block : std::uint8_t { kPacked = 0, kCompressed = 1 };

const std::uint8_t* Bytes(const QByteArray& bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.constData());
}

void Use(rlfRelief& relief)
{
    float low = 0.0f, high = 0.0f;
    relief.GetZRange(low, high);
    const int cols = relief.GetCols();
    const int rows = relief.GetRows();
    geVector3 normal;
    for (int y : {0, 1, rows / 2, rows - 2, rows - 1}) {
        for (int x : {0, 1, cols / 2, cols - 2, cols - 1})
            relief.ComputeNormal(x, y, normal, true);
    }
    int hitX = 0, hitY = 0;
    float rayHeight = 0.0f;
    relief.CellWalk(-1, -1, high + 1.0f, cols, rows, low - 1.0f, hitX, hitY, &rayHeight);
    relief.KeepEnclosedRegions((low + high) / 2.0f, low);
    relief.ReplaceBorderRegion(low, high);
    relief.ConvertUnits(false);
}

QByteArray Compress(const QByteArray& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
             static_cast<uLong>(raw.size()));
    out.resize(static_cast<qsizetype>(size));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] == kPacked) {
        rlfRelief relief;
        if (!relief.Unpack(data + 1, static_cast<std::int64_t>(size - 1)))
            return 0;
        const QByteArray packed = relief.Pack();
        rlfRelief again;
        if (!again.Unpack(Bytes(packed), packed.size()) || again.Pack() != packed)
            FuzzFailure("a packed relief does not unpack to the same bytes");
        Use(relief);
    } else if (data[0] == kCompressed) {
        if (size < 3)
            return 0;
        rlfRelief relief(data[1], data[2], 0, 0);
        if (!rlfRelief::DecompressHeights(relief, data + 3, static_cast<std::int64_t>(size - 3)))
            return 0;
        Use(relief);
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    const auto packed = [&](const char* name, const rlfRelief& relief) {
        seeds.push_back({name, QByteArray(1, char(kPacked)) + relief.Pack()});
    };
    rlfRelief fresh(20, 20, 0, 0);
    packed("seed-packed-fresh", fresh);
    rlfRelief mixed(40, 24, 10, 6);
    mixed.SetOrigin(1, 2, 3);
    mixed.Fill(0.0f, true);
    for (int x = 0; x < 40; ++x)
        mixed.SetCell(x, 12, -0.5f - 0.01f * static_cast<float>(x));
    mixed.SetCell(3, 3, kNoHeight);
    float low = 0.0f, high = 0.0f;
    mixed.GetZRange(low, high);
    packed("seed-packed-mixed", mixed);

    // A compressed block: base, span and one 16-bit sample per cell.
    for (int cells : {3, 17}) {
        QByteArray raw;
        const float base = -2.0f, span = 2.0f;
        raw.append(reinterpret_cast<const char*>(&base), 4).append(reinterpret_cast<const char*>(&span), 4);
        for (int i = 0; i < cells * cells; ++i) {
            const std::uint16_t sample = static_cast<std::uint16_t>(i % 7 == 0 ? 0 : 1 + (i * 997) % 65000);
            raw.append(reinterpret_cast<const char*>(&sample), 2);
        }
        QByteArray block(1, char(kCompressed));
        block.append(char(cells)).append(char(cells)).append(Compress(raw));
        seeds.push_back({"seed-compressed-" + std::to_string(cells), block});
    }
    return seeds;
}
