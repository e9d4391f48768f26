/*
 * Stores a grid of heights as square tiles, each holding one value or, once split, an array of
 * cells. GetHeight and SetCell hide that choice but check no coordinates, and SetCell leaves the
 * cached Z range alone, so its callers here invalidate it; GetZRange refills it on demand. Pack
 * and Unpack turn the relief into a byte block and back, and DecompressHeights loads samples into
 * an existing grid. The region methods mark cells on an rlfByteGrid, flood from the border and
 * write back.
 */
#include "geometry/rlfRelief.h"
#include "util/UnitFactors.h"

#include "geometry/geDrawingReach.h"
#include "geometry/rlfByteGrid.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int kCellsPerTile = rlfRelief::kTileSize * rlfRelief::kTileSize;
// The largest grid a file may describe: 2^28 cells, a gigabyte of heights,
// far above the simulation's several million cells.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 28;
// Cells within this distance of the level count as background.
constexpr float kLevelTolerance = 0.00005f;
// Fewer pieces than this are not worth removing as cut-free material.
constexpr int kMinFreeCells = 10;
constexpr std::uint8_t kUniformTileTag = 1;
constexpr std::uint8_t kFullTileTag = 2;
// A uniform tile's record: its tag and one float.
constexpr std::int64_t kSmallestTileRecord = 1 + 4;
// Compressed samples: 0 is no data, 1..65001 spread over base..base+span.
constexpr float kSampleSteps = 65000.0f;

// Copies bytes because the one-byte tile tags leave later floats unaligned. The byte order is the
// machine's own, and the caller checks the range.
template <class T>
T ReadAt(const std::uint8_t* block, std::int64_t offset)
{
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

template <class T>
void WriteAt(std::uint8_t* block, std::int64_t offset, T value)
{
    std::memcpy(block + offset, &value, sizeof value);
}

// Always one more than the number of full tiles, so a partial tile is covered; a size of exactly
// two tiles yields three. Unpack demands the same counts, so this formula is part of the stored
// format.
int TileCount(int cells)
{
    return cells / rlfRelief::kTileSize + 1;
}

bool PositiveFinite(float v)
{
    return std::isfinite(v) && v > 0;
}

} // namespace

rlfRelief::rlfRelief() = default;

// A refused size leaves the relief without tiles, as does a failed allocation. A width or height
// that is not positive falls back to one unit per cell: 200 columns become 200 wide.
rlfRelief::rlfRelief(int cols, int rows, float width, float height)
{
    if (cols <= 0 || rows <= 0 || static_cast<std::int64_t>(cols) * rows > kMaxCells)
        return;
    cols_ = cols;
    rows_ = rows;
    tilesX_ = TileCount(cols);
    tilesY_ = TileCount(rows);
    SetRealSize(width > 0 ? width : static_cast<float>(cols), height > 0 ? height : static_cast<float>(rows));
    AllocateTiles();
}

rlfRelief::~rlfRelief() = default;

bool rlfRelief::AllocateTiles()
{
    try {
        std::vector<Tile> tiles(static_cast<std::size_t>(tilesX_) * static_cast<std::size_t>(tilesY_));
        tiles_ = std::move(tiles);
    } catch (const std::bad_alloc&) {
        tiles_.clear();
        return false;
    }
    return true;
}

// Copies neither the tiles nor the Z range. The tile table must already fit these counts, because
// TileAt computes its index from tilesX_.
void rlfRelief::CopyFrameFrom(const rlfRelief& other)
{
    cols_ = other.cols_;
    rows_ = other.rows_;
    tilesX_ = other.tilesX_;
    tilesY_ = other.tilesY_;
    width_ = other.width_;
    height_ = other.height_;
    cellX_ = other.cellX_;
    cellY_ = other.cellY_;
    originX_ = other.originX_;
    originY_ = other.originY_;
    originZ_ = other.originZ_;
}

// Gives null for a relief without tiles or when a tile's cells cannot be allocated. The frame is
// copied after construction because the constructor does not take the origin and may replace the
// size. Without copyHeights the tiles are fresh.
std::unique_ptr<rlfRelief> rlfRelief::Clone(bool copyHeights) const
{
    auto copy = std::make_unique<rlfRelief>(cols_, rows_, width_, height_);
    if (!copy->HasTiles())
        return nullptr;
    copy->CopyFrameFrom(*this);
    copy->BoxChanged(false);
    if (copyHeights) {
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            copy->tiles_[i].value = tiles_[i].value;
            if (tiles_[i].cells) {
                copy->tiles_[i].cells.reset(new (std::nothrow) float[kCellsPerTile]);
                if (!copy->tiles_[i].cells)
                    return nullptr;
                std::copy_n(tiles_[i].cells.get(), kCellsPerTile, copy->tiles_[i].cells.get());
            }
        }
        copy->minZ_ = minZ_;
        copy->maxZ_ = maxZ_;
    }
    return copy;
}

// A width of 100 over 400 columns gives cells of 0.25. With no cells the cell size is 0 instead of
// a division by zero.
void rlfRelief::SetRealSize(float width, float height)
{
    width_ = width;
    height_ = height;
    cellX_ = cols_ > 0 ? width / static_cast<float>(cols_) : 0.0f;
    cellY_ = rows_ > 0 ? height / static_cast<float>(rows_) : 0.0f;
}

bool rlfRelief::ComputeZRange(float& minZ, float& maxZ) const
{
    bool any = false;
    float lowest = 0, highest = 0;
    auto take = [&](float h) {
        if (IsNoData(h))
            return;
        if (!any) {
            lowest = highest = h;
            any = true;
        } else {
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
        }
    };
    for (int y = 0; y < rows_ && HasTiles(); ++y) {
        for (int x = 0; x < cols_; ++x)
            take(GetHeight(x, y));
    }
    if (!any)
        return false;
    // The minimum never rises above zero: heights 2 to 5 report 0 to 5, heights -3 to -1 report -3
    // to -1.
    minZ = std::min(lowest, 0.0f);
    maxZ = highest;
    return true;
}

bool rlfRelief::GetZRange(float& minZ, float& maxZ)
{
    if (!IsNoData(minZ_) && !IsNoData(maxZ_)) {
        minZ = minZ_;
        maxZ = maxZ_;
        return true;
    }
    float lo = 0, hi = 0;
    if (!ComputeZRange(lo, hi))
        return false;
    minZ_ = minZ = lo;
    maxZ_ = maxZ = hi;
    return true;
}

// The no-data height in the cache means the range is unknown. After a change of heights without
// this call, GetZRange would keep returning the old range.
void rlfRelief::InvalidateZRange()
{
    minZ_ = maxZ_ = kNoHeight;
}

void rlfRelief::BoxChanged(bool)
{
}

// Exchanges tiles, frame and cached range without copying cells. They must move together, or the
// counts and range would describe the wrong tiles.
bool rlfRelief::Swap(rlfRelief* other)
{
    if (other == nullptr)
        return false;
    std::swap(tiles_, other->tiles_);
    std::swap(cols_, other->cols_);
    std::swap(rows_, other->rows_);
    std::swap(tilesX_, other->tilesX_);
    std::swap(tilesY_, other->tilesY_);
    std::swap(width_, other->width_);
    std::swap(height_, other->height_);
    std::swap(cellX_, other->cellX_);
    std::swap(cellY_, other->cellY_);
    std::swap(originX_, other->originX_);
    std::swap(originY_, other->originY_);
    std::swap(originZ_, other->originZ_);
    std::swap(minZ_, other->minZ_);
    std::swap(maxZ_, other->maxZ_);
    return true;
}

// Tiles lie row after row and integer division picks one, so x = kTileSize, y = 0 is tile 1. The
// coordinates must lie in the grid.
rlfRelief::Tile& rlfRelief::TileAt(int x, int y)
{
    return tiles_[static_cast<std::size_t>(y / kTileSize) * static_cast<std::size_t>(tilesX_)
                  + static_cast<std::size_t>(x / kTileSize)];
}

const rlfRelief::Tile& rlfRelief::TileAt(int x, int y) const
{
    return const_cast<rlfRelief*>(this)->TileAt(x, y);
}

float rlfRelief::GetHeight(int x, int y) const
{
    const Tile& tile = TileAt(x, y);
    return tile.cells ? tile.cells[CellIndex(x, y)] : tile.value;
}

bool rlfRelief::IsTileUniform(int x, int y) const
{
    return !TileAt(x, y).cells;
}

// Filling the new cells with the tile's value keeps the heights as they were. If memory runs out
// the tile stays uniform.
bool rlfRelief::SplitTile(Tile& tile)
{
    tile.cells.reset(new (std::nothrow) float[kCellsPerTile]);
    if (!tile.cells)
        return false;
    std::fill_n(tile.cells.get(), kCellsPerTile, tile.value);
    return true;
}

void rlfRelief::SetCell(int x, int y, float h)
{
    Tile& tile = TileAt(x, y);
    if (!tile.cells) {
        // Writing the value a uniform tile already has needs no array, which keeps flat areas
        // small. When the split fails the tile keeps its value.
        if (tile.value == h || !SplitTile(tile))
            return;
    }
    tile.cells[CellIndex(x, y)] = h;
}

// Cuts a cell down to h but never raises it: a cell at 5 goes to 3 for h = 3, and stays at 5 for h
// = 7 with false returned. An equal height passes and returns true. Cells without data stay so.
bool rlfRelief::LowerCell(int x, int y, float h)
{
    const float current = GetHeight(x, y);
    if (IsNoData(current) || current < h)
        return false;
    SetCell(x, y, h);
    InvalidateZRange();
    return true;
}

void rlfRelief::SetOrigin(double x, double y, double z)
{
    originX_ = static_cast<float>(x);
    originY_ = static_cast<float>(y);
    originZ_ = static_cast<float>(z);
    BoxChanged(false);
}

void rlfRelief::Fill(float h, bool freeCells)
{
    for (Tile& tile : tiles_) {
        tile.value = h;
        if (freeCells)
            tile.cells.reset();
        else if (tile.cells)
            std::fill_n(tile.cells.get(), kCellsPerTile, h);
    }
    InvalidateZRange();
}

// No-data heights are skipped, since multiplying the marker would turn it into an ordinary height.
void rlfRelief::Scale(float factor)
{
    InvalidateZRange();
    for (Tile& tile : tiles_) {
        if (!IsNoData(tile.value))
            tile.value *= factor;
        if (tile.cells) {
            for (int i = 0; i < kCellsPerTile; ++i) {
                if (!IsNoData(tile.cells[i]))
                    tile.cells[i] *= factor;
            }
        }
    }
}

void rlfRelief::ConvertUnits(bool toMetric)
{
    const float f = toMetric ? kMmPerInchF : kInchPerMmF;
    width_ *= f;
    height_ *= f;
    cellX_ *= f;
    cellY_ *= f;
    originX_ *= f;
    originY_ *= f;
    originZ_ *= f;
    if (!IsNoData(minZ_) && !IsNoData(maxZ_)) {
        minZ_ *= f;
        maxZ_ *= f;
    }
    Scale(f);
    BoxChanged(false);
}

// Pack sizes its buffer from this and writes without checking, so both must judge uniform tiles
// alike. A split tile whose cells are all equal counts as uniform and takes 5 bytes, tag and
// float.
std::int64_t rlfRelief::PackedSize() const
{
    std::int64_t size = kPackedHeaderSize;
    for (const Tile& tile : tiles_) {
        const bool uniform = !tile.cells || std::all_of(tile.cells.get(), tile.cells.get() + kCellsPerTile,
                                                        [&](float h) { return h == tile.cells[0]; });
        size += uniform ? 5 : 1 + 4 * kCellsPerTile;
    }
    return size;
}

// Writes a header of 18 four-byte fields, 72 bytes, then one tagged record per tile. Unpack reads
// the fields at fixed offsets (counts from 8, the nine floats from 24, the last three integers
// from 60), so a field moved here must move there too.
QByteArray rlfRelief::Pack() const
{
    QByteArray bytes(static_cast<qsizetype>(PackedSize()), '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    const std::int32_t ints[] = {1, 1, cols_, rows_, tilesX_, tilesY_};
    const float floats[] = {width_, height_, cellX_, cellY_, originX_, originY_, originZ_, minZ_, maxZ_};
    const std::int32_t tail[] = {kTileSize, 4, 15};
    std::int64_t offset = 0;
    for (std::int32_t v : ints) {
        WriteAt(out, offset, v);
        offset += 4;
    }
    for (float v : floats) {
        WriteAt(out, offset, v);
        offset += 4;
    }
    for (std::int32_t v : tail) {
        WriteAt(out, offset, v);
        offset += 4;
    }
    for (const Tile& tile : tiles_) {
        const bool uniform = !tile.cells || std::all_of(tile.cells.get(), tile.cells.get() + kCellsPerTile,
                                                        [&](float h) { return h == tile.cells[0]; });
        if (uniform) {
            out[offset++] = kUniformTileTag;
            WriteAt(out, offset, tile.cells ? tile.cells[0] : tile.value);
            offset += 4;
        } else {
            out[offset++] = kFullTileTag;
            std::memcpy(out + offset, tile.cells.get(), 4 * kCellsPerTile);
            offset += 4 * kCellsPerTile;
        }
    }
    return bytes;
}

// Checks the block before changing any member and builds the tiles aside, so on false the relief
// is as it was. Bytes left over after the last tile are not looked at.
bool rlfRelief::Unpack(const std::uint8_t* block, std::int64_t length)
{
    if (block == nullptr || length <= kPackedHeaderSize)
        return false;
    if (ReadAt<std::int32_t>(block, 0) != 1 || ReadAt<std::int32_t>(block, 4) != 1)
        return false;
    const auto cols = ReadAt<std::int32_t>(block, 8);
    const auto rows = ReadAt<std::int32_t>(block, 12);
    const auto tilesX = ReadAt<std::int32_t>(block, 16);
    const auto tilesY = ReadAt<std::int32_t>(block, 20);
    // A relief that already has tiles accepts just a block of the same grid size; one without
    // takes its size from the block.
    if (HasTiles() && (cols != cols_ || rows != rows_))
        return false;
    if (cols <= 0 || rows <= 0 || static_cast<std::int64_t>(cols) * rows > kMaxCells)
        return false;
    // The tile counts follow from the cell counts; anything else would make
    // cells address tiles that are not there.
    if (tilesX != TileCount(cols) || tilesY != TileCount(rows))
        return false;
    if (ReadAt<std::int32_t>(block, 60) != kTileSize || ReadAt<std::int32_t>(block, 64) != 4
        || ReadAt<std::int32_t>(block, 68) != 15)
        return false;
    float f[9];
    for (int i = 0; i < 9; ++i)
        f[i] = ReadAt<float>(block, 24 + 4 * i);
    if (!PositiveFinite(f[0]) || !PositiveFinite(f[1]) || !PositiveFinite(f[2]) || !PositiveFinite(f[3]))
        return false;
    if (!std::all_of(f + 4, f + 9, [](float v) { return std::isfinite(v); }))
        return false;
    // The grid's size and place (not its height range, which may carry the
    // no-data height) lie within the drawing's reach.
    if (!std::all_of(f, f + 7, [](float v) { return WithinDrawingReach(v); }))
        return false;

    // Every tile takes at least a uniform record, so the block must hold
    // that much before the tile table is sized from the header.
    const std::int64_t tileCount = static_cast<std::int64_t>(tilesX) * tilesY;
    if (tileCount > (length - kPackedHeaderSize) / kSmallestTileRecord)
        return false;
    std::vector<Tile> tiles;
    try {
        tiles.resize(static_cast<std::size_t>(tileCount));
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::int64_t offset = kPackedHeaderSize;
    for (Tile& tile : tiles) {
        if (offset >= length)
            return false;
        const std::uint8_t tag = block[offset++];
        if (tag == kUniformTileTag) {
            if (length - offset < 4)
                return false;
            tile.value = ReadAt<float>(block, offset);
            offset += 4;
            if (!std::isfinite(tile.value))
                return false;
        } else if (tag == kFullTileTag) {
            if (length - offset < 4 * kCellsPerTile)
                return false;
            tile.cells.reset(new (std::nothrow) float[kCellsPerTile]);
            if (!tile.cells)
                return false;
            std::memcpy(tile.cells.get(), block + offset, 4 * kCellsPerTile);
            offset += 4 * kCellsPerTile;
            if (!std::all_of(tile.cells.get(), tile.cells.get() + kCellsPerTile,
                             [](float h) { return std::isfinite(h); }))
                return false;
        } else {
            return false;
        }
    }

    // Nothing from here on can fail, so the relief changes completely or not at all.
    cols_ = cols;
    rows_ = rows;
    tilesX_ = tilesX;
    tilesY_ = tilesY;
    width_ = f[0];
    height_ = f[1];
    cellX_ = f[2];
    cellY_ = f[3];
    originX_ = f[4];
    originY_ = f[5];
    originZ_ = f[6];
    minZ_ = f[7];
    maxZ_ = f[8];
    tiles_ = std::move(tiles);
    return true;
}

// Expects a zlib stream holding two floats, base and span, then one 16-bit sample per cell, row
// after row; a 10 x 10 grid needs 208 bytes. The relief must already have its grid, and failed
// checks leave it unchanged.
bool rlfRelief::DecompressHeights(rlfRelief& relief, const std::uint8_t* data, std::int64_t length)
{
    if (data == nullptr || length <= 0 || !relief.HasTiles())
        return false;
    const std::int64_t cells = static_cast<std::int64_t>(relief.cols_) * relief.rows_;
    const std::int64_t expected = 8 + 2 * cells;
    if (cells <= 0 || cells > kMaxCells || static_cast<std::uint64_t>(length) > std::numeric_limits<uLong>::max())
        return false;
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(static_cast<std::size_t>(expected));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // uncompress takes the buffer's size here and returns the bytes produced. Longer data fails in
    // the call, shorter data fails the comparison. The kMaxCells limit keeps the value within a
    // 32-bit uLongf.
    uLongf produced = static_cast<uLongf>(expected);
    if (uncompress(buffer.data(), &produced, data, static_cast<uLong>(length)) != Z_OK
        || static_cast<std::int64_t>(produced) != expected)
        return false;
    const float base = ReadAt<float>(buffer.data(), 0);
    const float span = ReadAt<float>(buffer.data(), 4);
    if (!std::isfinite(base) || !std::isfinite(span))
        return false;

    relief.InvalidateZRange();
    std::int64_t offset = 8;
    for (int y = 0; y < relief.rows_; ++y) {
        for (int x = 0; x < relief.cols_; ++x) {
            const auto sample = ReadAt<std::uint16_t>(buffer.data(), offset);
            offset += 2;
            if (sample == 0) {
                relief.SetCell(x, y, kNoHeight);
                continue;
            }
            // Sample 1 gives base and 65001 gives base + span. With base -10 and span 10, sample
            // 32501 has the fraction 0.5 and the height -5.
            const float fraction = static_cast<float>(sample - 1) / kSampleSteps;
            const float scaled = fraction * span;
            relief.SetCell(x, y, scaled + base);
        }
    }
    return true;
}

// Visits each border cell once. The first and last rows take the corners, so a 3 x 3 grid gives 3
// + 3 + 1 + 1 = 8 visits. The extra conditions keep a single row or column from being visited
// twice.
template <class Visit>
void rlfRelief::ForEachBorderCell(Visit visit) const
{
    for (int x = 0; x < cols_; ++x)
        visit(x, 0);
    for (int x = 0; x < cols_ && rows_ > 1; ++x)
        visit(x, rows_ - 1);
    for (int y = 1; y < rows_ - 1; ++y)
        visit(0, y);
    for (int y = 1; y < rows_ - 1 && cols_ > 1; ++y)
        visit(cols_ - 1, y);
}

template <class Predicate>
void rlfRelief::MarkCells(rlfByteGrid& grid, Predicate isMarked) const
{
    for (int y = 0; y < rows_; ++y) {
        for (int x = 0; x < cols_; ++x)
            grid.Set(x, y, isMarked(GetHeight(x, y)) ? 1 : 0);
    }
}

// Invalidates the range itself because SetCell does not. The grid must be as large as the relief.
void rlfRelief::SetMarkedCells(const rlfByteGrid& grid, std::uint8_t mark, float value)
{
    InvalidateZRange();
    for (int y = 0; y < rows_; ++y) {
        for (int x = 0; x < cols_; ++x) {
            if (grid.Get(x, y) == mark)
                SetCell(x, y, value);
        }
    }
}

// Gives the background reachable from the border a new height. Background cells are marked 1 and
// become 2 when the flood reaches them, so an enclosed pocket stays 1 and keeps its height: around
// a ring of height 5 on level 0 the outside changes, the hole does not.
bool rlfRelief::ReplaceBorderRegion(float level, float value)
{
    if (!HasTiles())
        return false;
    try {
        rlfByteGrid grid(cols_, rows_);
        MarkCells(grid, [&](float h) { return IsNoData(h) || std::fabs(h - level) <= kLevelTolerance; });
        ForEachBorderCell([&](int x, int y) {
            if (grid.Get(x, y) == 1)
                grid.FloodFill(x, y, 2);
        });
        // Heights change after the whole flood is done, so running out of memory for the marks
        // leaves the relief unchanged.
        SetMarkedCells(grid, 2, value);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Keeps the material above level that is not connected to the border and sets the other cells to
// value, including those without data. Here the flood erases marks to 0, so what is still 1 is
// enclosed.
bool rlfRelief::KeepEnclosedRegions(float level, float value)
{
    if (!HasTiles())
        return false;
    try {
        rlfByteGrid grid(cols_, rows_);
        MarkCells(grid, [&](float h) { return !IsNoData(h) && h > level; });
        // Material connected to the sheet's edge is waste.
        ForEachBorderCell([&](int x, int y) {
            if (grid.Get(x, y) == 1)
                grid.FloodFill(x, y, 0);
        });
        int freeCells = 0;
        for (int y = 0; y < rows_; ++y) {
            for (int x = 0; x < cols_; ++x)
                freeCells += grid.Get(x, y) == 1 ? 1 : 0;
        }
        // The count covers the enclosed pieces together: 9 cells return false with the heights
        // untouched, 10 go on.
        if (freeCells < kMinFreeCells)
            return false;
        SetMarkedCells(grid, 0, value);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Takes the slope from the four neighbours, so border cells, which lack one, are refused. With
// cells of size 1, left 0, right 2 and no slope in y, the vectors (2, 0, 2) and (0, 1, 0) give
// (-2, 0, 2), before normalising.
bool rlfRelief::ComputeNormal(int x, int y, geVector3& normal, bool normalise) const
{
    if (!HasTiles() || x < 1 || y < 1 || x > cols_ - 2 || y > rows_ - 2)
        return false;
    const float centre = GetHeight(x, y);
    if (IsNoData(centre))
        return false;
    // A neighbour without data: the lowest height when known, else the
    // centre itself, which shortens the slope's run by one cell.
    const auto neighbour = [&](int nx, int ny, float cell, float& run) {
        const float h = GetHeight(nx, ny);
        if (!IsNoData(h))
            return h;
        if (!IsNoData(minZ_))
            return minZ_;
        run -= cell;
        return centre;
    };
    float dx = 2 * cellX_;
    const float left = neighbour(x - 1, y, cellX_, dx);
    const float right = neighbour(x + 1, y, cellX_, dx);
    float dy = 2 * cellY_;
    const float down = neighbour(x, y - 1, cellY_, dy);
    const float up = neighbour(x, y + 1, cellY_, dy);
    const float riseX = right - left;
    const float riseY = up - down;
    // With both neighbours missing, the run can shrink to 0 while the rise is 0 too; the unit
    // vector keeps the cross product from vanishing.
    const geVector3 gx = riseX == 0.0f ? geVector3(1, 0, 0) : geVector3(dx, 0, riseX);
    const geVector3 gy = riseY == 0.0f ? geVector3(0, 1, 0) : geVector3(0, dy, riseY);
    normal = CrossProduct(gx, gy);
    if (normalise) {
        const double length = normal.Length();
        // Cells of no size give no direction.
        if (!(length > 0.0) || !std::isfinite(length))
            return false;
        normal /= length;
    }
    return true;
}

// Follows a ray through the grid cell by cell and returns the height of the first cell that
// reaches up to it, or kNoHeight. hitX, hitY and the optional hitRayHeight are written on a hit
// and left alone otherwise.
float rlfRelief::CellWalk(int x0, int y0, float z0, int x1, int y1, float z1, int& hitX, int& hitY,
                          float* hitRayHeight) const
{
    if (!HasTiles())
        return kNoHeight;
    const long long l = std::llabs(static_cast<long long>(x1) - x0);
    const long long m = std::llabs(static_cast<long long>(y1) - y0);
    const bool steep = l < m;
    const long long n = std::max(l, m) + 1;
    const auto hit = [&](int x, int y, float rayHeight) {
        hitX = x;
        hitY = y;
        if (hitRayHeight)
            *hitRayHeight = rayHeight;
        return GetHeight(x, y);
    };

    // Both ends lie in one cell. The ray misses when its height changes by less than two cell
    // widths and both ends are above the cached minimum; otherwise the cell is reported without
    // comparing its height.
    if (n == 1) {
        if (!InGrid(x0, y0))
            return kNoHeight;
        if (2 * cellX_ > std::fabs(z1 - z0) && z0 > minZ_ && z1 > minZ_)
            return kNoHeight;
        return hit(x0, y0, z0);
    }

    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    const float dz = (z1 - z0) / static_cast<float>(n - 1);

    // Only the steps whose coordinate along the major axis lies in the grid
    // can meet a cell. The walk starts at the first of them, in the state
    // the steps before would have left, and ends after the last, so a ray
    // whose ends lie far outside the grid (a stored cell size tiny beside
    // the relief's box) takes no more steps than the grid is long.
    const long long major = steep ? m : l;
    const long long minor = steep ? l : m;
    const long long majorStart = steep ? y0 : x0;
    const long long majorCells = steep ? rows_ : cols_;
    const bool majorRises = (steep ? sy : sx) > 0;
    // With 10 cells, a rising walk from -5 starts at step 5 (coordinate 0) and ends by step 14
    // (coordinate 9); a falling one from 12 runs from step 3 to step 12 at most.
    const long long first = std::max(majorRises ? -majorStart : majorStart - (majorCells - 1), 0LL);
    const long long last = std::min(majorRises ? majorCells - 1 - majorStart : majorStart, n - 1);
    if (first > last)
        return kNoHeight;
    // Bresenham's error after i steps is 2 minor (i + 1) - major - 2 major k
    // with k the minor steps taken, and it stays in (2 minor - 2 major,
    // 2 minor]; that fixes k. The products outgrow 64 bits for the longest
    // walks.
    const auto minorSteps = static_cast<long long>(
        (static_cast<__int128>(2 * minor) * first + major - 1) / (2 * major));
    // For major 4, minor 2 and first 2, minorSteps is 11 / 8 = 1 and the error is 12 - 4 - 8 = 0,
    // just what two steps of the loop leave when it starts at 0.
    long long error = static_cast<long long>(static_cast<__int128>(2 * minor) * (first + 1) - major -
                                             static_cast<__int128>(2 * major) * minorSteps);
    long long x = x0 + static_cast<long long>(sx) * (steep ? minorSteps : first);
    long long y = y0 + static_cast<long long>(sy) * (steep ? first : minorSteps);
    float z = first == 0 ? z0 : z0 + dz * static_cast<float>(first);
    for (long long i = first; i <= last; ++i) {
        // The clipping covers the major axis alone; the minor coordinate may still be outside and
        // come in later.
        if (x >= 0 && y >= 0 && x < cols_ && y < rows_) {
            const float h = GetHeight(static_cast<int>(x), static_cast<int>(y));
            // A ray at 10 falling 2 per step over cells of height 5 passes at 10, 8 and 6 and hits
            // at 4. Cells without data let it through.
            if (!IsNoData(h) && h >= z)
                return hit(static_cast<int>(x), static_cast<int>(y), z);
        }
        // Bresenham: step along the major axis, the minor one when the error
        // term says so.
        if (steep) {
            y += sy;
            if (error > 0) {
                x += sx;
                error -= 2 * m;
            }
            error += 2 * l;
        } else {
            x += sx;
            // From (0, 0) to (4, 2) the error alternates between 0 and 4, which gives the cells
            // (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2).
            if (error > 0) {
                y += sy;
                error -= 2 * l;
            }
            error += 2 * m;
        }
        z += dz;
    }
    return kNoHeight;
}
