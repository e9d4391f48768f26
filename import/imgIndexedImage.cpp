#include "import/imgIndexedImage.h"

#include <algorithm>
#include <new>

namespace {

// The largest picture held: the tracer's point limit, (width - 1) x
// (height - 1), must stay within a 32-bit count.
constexpr std::int64_t kMostPixels = std::int64_t{1} << 31;

} // namespace

imgIndexedImage::imgIndexedImage(int width, int height, const imgColourEntry* table, int entries)
{
    for (int i = 0; i < kTableSize; ++i) {
        const auto grey = static_cast<std::uint8_t>(i);
        table_[static_cast<std::size_t>(i)] = imgColourEntry{grey, grey, grey, 0};
    }
    if (width <= 0 || height <= 0 || entries > kTableSize || entries < 0)
        return;
    if (std::int64_t{width} * std::int64_t{height} > kMostPixels)
        return;
    if (table != nullptr)
        std::copy(table, table + entries, table_.begin());
    try {
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        return;
    }
    width_ = width;
    height_ = height;
}

imgIndexedImage::~imgIndexedImage() = default;

void imgIndexedImage::Fill(std::uint8_t index)
{
    std::fill(pixels_.begin(), pixels_.end(), index);
}
