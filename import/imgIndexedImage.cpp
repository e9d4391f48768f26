/*
 * Allocates, fills and releases the zeroed byte block behind an indexed picture. The constructor
 * writes the grey ramp first, then checks the sizes, and records width and height only once the
 * block exists, so a refused picture keeps both at 0.
 */
#include "import/imgIndexedImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {

// Pictures from this size on are held in huge pages.
constexpr std::size_t kHugePageFrom = std::size_t{4} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A block of the bytes, zero; null when memory runs out.
std::uint8_t* AllocatePixels(std::size_t bytes)
{
    if (bytes < kHugePageFrom)
        return static_cast<std::uint8_t*>(std::calloc(bytes, 1));
    // The size must be a multiple of the alignment: 5 MiB becomes 6 MiB.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (memory == nullptr)
        return nullptr;
    ::madvise(memory, rounded, MADV_HUGEPAGE);
    // Clearing comes after the advice, because this first write is what faults the pages in.
    std::memset(memory, 0, bytes);
    return static_cast<std::uint8_t*>(memory);
}

} // namespace

imgIndexedImage::imgIndexedImage(int width, int height, const imgColourEntry* table, int entries)
{
    for (int i = 0; i < kTableSize; ++i) {
        const auto grey = static_cast<std::uint8_t>(i);
        table_[static_cast<std::size_t>(i)] = imgColourEntry{grey, grey, grey, 0};
    }
    if (width <= 0 || height <= 0 || entries > kTableSize || entries < 0)
        return;
    // Multiplied in 64 bits, as two large ints would overflow before the comparison.
    if (std::int64_t{width} * std::int64_t{height} > kMostPixels)
        return;
    if (table != nullptr)
        std::copy(table, table + entries, table_.begin());
    pixels_.reset(AllocatePixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)));
    if (pixels_ == nullptr)
        return;
    width_ = width;
    height_ = height;
}

imgIndexedImage::~imgIndexedImage() = default;

void imgIndexedImage::Fill(std::uint8_t index)
{
    if (pixels_ != nullptr)
        std::memset(pixels_.get(), index, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

void imgIndexedImage::FreePixels::operator()(std::uint8_t* pixels) const
{
    // Both calloc and aligned_alloc blocks are released by free, so the deleter needs no record of
    // which was used.
    std::free(pixels);
}
