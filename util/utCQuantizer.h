#pragma once
// Reduces the colours of a raster image to a palette with an octree:
// bitmap drawing objects turn images into 8-bit images with palettes of up
// to 256 colours through it, and their colour reduction asks for fewer.
//
// CONTRACT
// - ProcessImage takes a packed device-independent bitmap (a 40-byte or
//   larger header, the colour table, the rows padded to 4 bytes) of 1, 4, 8
//   or 24 bits per pixel, uncompressed, and refuses anything else, including
//   a bitmap whose table or rows run past the bytes given. A pixel index
//   beyond the colour table counts as black.
// - The tree holds at most max(requested colours, 16) leaves; each leaf sums
//   its pixels' channels in 64 bits, so no image is too large for them.

#include "platform/Export.h"

#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One palette entry in the layout of a bitmap's colour table.
struct DZ_EXPORT utPaletteEntry {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;

    friend bool operator==(const utPaletteEntry&, const utPaletteEntry&) = default;
};

class DZ_EXPORT utCQuantizer {
public:
    // colourBits is the tree depth, at most 8 (a larger or negative value
    // becomes 8).
    utCQuantizer(int requestedColours, int colourBits);
    virtual ~utCQuantizer();
    utCQuantizer(const utCQuantizer&) = delete;
    utCQuantizer& operator=(const utCQuantizer&) = delete;

    // Adds every pixel of the bitmap to the tree.
    bool ProcessImage(QByteArrayView packedBitmap);

    // The palette: one entry per leaf with 16 or more requested colours;
    // with fewer, neighbouring leaves merged into the requested number of
    // entries (or one per leaf when there are no more leaves than that).
    std::vector<utPaletteEntry> GetColorTable() const;

    int GetLeafCount() const { return leafCount_; }
    int GetMaxLeaves() const { return maxLeaves_; }
    int GetColourBits() const { return colourBits_; }

private:
    struct Node;

    void AddColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void ReduceTree();

    int requestedColours_;
    int maxLeaves_;
    int colourBits_;
    int leafCount_ = 0;
    std::unique_ptr<Node> root_;
    // The reducible (inner) nodes of each level, newest first, chained
    // through the nodes' next links.
    std::array<Node*, 9> reducible_{};
};
