#pragma once
// A regular grid of single-precision heights over a rectangle: the material
// of the cutting simulation and the height data of imported reliefs.
//
// CONTRACT
// - Cells are kept in square tiles of 16 x 16; a tile whose cells are all
//   equal holds one value, so uniform areas cost one float.
// - kNoHeight (9999999) marks a cell without data.
// - Heights are relative to originZ; cell (x, y) covers
//   originX + x * cellX .. originX + (x + 1) * cellX, likewise in Y.
// - Packed blocks and compressed height blocks come from files: they are
//   checked field by field, and a block that does not fit leaves the relief
//   as it was.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <QByteArray>

#include <algorithm>

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr float kNoHeight = 9999999.0f;

class rlfByteGrid;

class DZ_EXPORT rlfRelief {
public:
    static constexpr int kTileSize = 16;
    // Packed-block header size in bytes.
    static constexpr std::int64_t kPackedHeaderSize = 72;

    // For reading: no tiles, all sizes 0.
    rlfRelief();
    // A grid without data. A size of 0 or less becomes the cell count. When
    // the counts are not positive or the tiles cannot be allocated, the
    // relief has no tiles (HasTiles() is false) and every creator fails.
    rlfRelief(int cols, int rows, float width, float height);
    virtual ~rlfRelief();
    rlfRelief(const rlfRelief&) = delete;
    rlfRelief& operator=(const rlfRelief&) = delete;

    // Same sizes and origin, with the heights when asked; nullptr when the
    // tiles cannot be allocated.
    virtual std::unique_ptr<rlfRelief> Clone(bool copyHeights) const;
    virtual void SetRealSize(float width, float height);
    // The cached range, else a scan of every cell with data (the minimum is
    // at most 0); false when no cell has data.
    virtual bool GetZRange(float& minZ, float& maxZ);
    virtual bool ComputeZRange(float& minZ, float& maxZ) const;
    virtual void InvalidateZRange();
    // Called when the relief's extent changed; a drawable relief empties
    // its cached box.
    virtual void BoxChanged(bool recompute);
    virtual bool Swap(rlfRelief* other);

    bool HasTiles() const { return !tiles_.empty(); }
    int GetCols() const { return cols_; }
    int GetRows() const { return rows_; }
    int GetTilesX() const { return tilesX_; }
    int GetTilesY() const { return tilesY_; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    float GetCellX() const { return cellX_; }
    float GetCellY() const { return cellY_; }
    float GetOriginX() const { return originX_; }
    float GetOriginY() const { return originY_; }
    float GetOriginZ() const { return originZ_; }
    float GetCachedMinZ() const { return minZ_; }
    float GetCachedMaxZ() const { return maxZ_; }
    bool InGrid(int x, int y) const { return x >= 0 && y >= 0 && x < cols_ && y < rows_; }

    // x and y must lie in the grid.
    float GetHeight(int x, int y) const;
    static bool IsNoData(float h) { return h == kNoHeight; }
    // Does not touch the cached range; callers invalidate it.
    void SetCell(int x, int y, float h);
    // The stamping primitive: lowers a cell with data to h unless it is
    // already lower. True when the cell now holds h.
    bool LowerCell(int x, int y, float h);
    // LowerCell for the cells col0..col1 of one row (all inside the grid),
    // each to heightAt(col, current height); a height that is not a number,
    // or above the cell, leaves the cell (cells without data are not asked). Walks the row tile by tile and gives a uniform
    // tile its cells only when one of them is lowered; the cached range is
    // invalidated once. True when any cell now holds its height.
    template <class HeightAt>
    bool LowerRow(int row, int col0, int col1, const HeightAt& heightAt);
    float GetMeanCellSize() const { return (cellX_ + cellY_) / 2; }
    void SetOrigin(double x, double y, double z);
    void Fill(float h, bool freeCells);
    void Scale(float factor);
    void ConvertUnits(bool toMetric);
    // True when the tile holding the cell keeps one value for all its cells.
    bool IsTileUniform(int x, int y) const;

    // The packed block: a 72-byte header and one record per tile (5 bytes
    // for a uniform tile, 1025 for a full one). Unpack refuses a block too
    // short for the tile count of its header before it allocates anything.
    std::int64_t PackedSize() const;
    QByteArray Pack() const;
    bool Unpack(const std::uint8_t* block, std::int64_t length);

    // The compressed 16-bit height block of machining-data files: zlib data
    // holding a float base, a float span and one sample per cell.
    static bool DecompressHeights(rlfRelief& relief, const std::uint8_t* data, std::int64_t length);

    // Waste removal: material connected to the sheet's edge above the level
    // becomes the value, when at least 10 cells are cut free.
    bool KeepEnclosedRegions(float level, float value);
    // Turns the background region touching the border (no data, or within
    // 0.00005 of the level) into the value.
    bool ReplaceBorderRegion(float level, float value);

    // The surface normal at an inner cell with data, from the slopes to its
    // four neighbours (a neighbour without data takes minZ when the range
    // is set, else the centre's height over one cell). False for border
    // cells, cells without data and a grid without extent.
    bool ComputeNormal(int x, int y, geVector3& normal, bool normalise) const;

    // The first cell along a ray's ground track whose surface reaches the
    // ray; heights relative to originZ. Returns its height (kNoHeight when
    // nothing is hit) and writes the cell and the ray height there.
    float CellWalk(int x0, int y0, float z0, int x1, int y1, float z1, int& hitX, int& hitY,
                   float* hitRayHeight) const;

protected:
    // Copies sizes, origin and range (not the tiles) from another relief.
    void CopyFrameFrom(const rlfRelief& other);
    // Sets the cached range (kNoHeight for unset) without a scan.
    void SetCachedZRange(float minZ, float maxZ)
    {
        minZ_ = minZ;
        maxZ_ = maxZ;
    }

private:
    struct Tile {
        std::unique_ptr<float[]> cells;  // 256 heights, or none when uniform
        float value = kNoHeight;
    };

    bool AllocateTiles();
    // Gives a uniform tile its 256 cells, all of its value; false when they
    // cannot be allocated.
    static bool SplitTile(Tile& tile);
    Tile& TileAt(int x, int y);
    const Tile& TileAt(int x, int y) const;
    static int CellIndex(int x, int y) { return (y % kTileSize) * kTileSize + (x % kTileSize); }
    template <class Visit>
    void ForEachBorderCell(Visit visit) const;
    // Marks 1 where the predicate holds for the cell's height, else 0.
    template <class Predicate>
    void MarkCells(rlfByteGrid& grid, Predicate isMarked) const;
    void SetMarkedCells(const rlfByteGrid& grid, std::uint8_t mark, float value);

    std::vector<Tile> tiles_;
    int cols_ = 0;
    int rows_ = 0;
    int tilesX_ = 0;
    int tilesY_ = 0;
    float width_ = 0;
    float height_ = 0;
    float cellX_ = 0;
    float cellY_ = 0;
    float originX_ = 0;
    float originY_ = 0;
    float originZ_ = 0;
    float minZ_ = kNoHeight;
    float maxZ_ = kNoHeight;
};

template <class HeightAt>
bool rlfRelief::LowerRow(int row, int col0, int col1, const HeightAt& heightAt)
{
    bool changed = false;
    const std::size_t tileRow = static_cast<std::size_t>(row / kTileSize) * static_cast<std::size_t>(tilesX_);
    const int rowInTile = (row % kTileSize) * kTileSize;
    int col = col0;
    while (col <= col1) {
        Tile& tile = tiles_[tileRow + static_cast<std::size_t>(col / kTileSize)];
        const int tileLast = std::min(col1, (col / kTileSize + 1) * kTileSize - 1);
        int first = col;
        if (!tile.cells) {
            if (IsNoData(tile.value)) {
                col = tileLast + 1;
                continue;
            }
            // The first cell the uniform tile would lower; it keeps one value
            // until there is one.
            for (; first <= tileLast; ++first) {
                const float h = heightAt(first, tile.value);
                if (h < tile.value)
                    break;
                if (h == tile.value)
                    changed = true;
            }
            if (first > tileLast || !SplitTile(tile)) {
                col = tileLast + 1;
                continue;
            }
        }
        float* cells = tile.cells.get() + rowInTile;
        for (int c = first; c <= tileLast; ++c) {
            float& cell = cells[c % kTileSize];
            if (IsNoData(cell))
                continue;
            const float h = heightAt(c, cell);
            if (!(h <= cell))
                continue;
            cell = h;
            changed = true;
        }
        col = tileLast + 1;
    }
    if (changed)
        InvalidateZRange();
    return changed;
}
