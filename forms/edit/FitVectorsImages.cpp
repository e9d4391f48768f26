/*
 * Turns an indexed picture into the small-index image that the tracer walks, together with the
 * list of indices to trace. Each of the three Make functions differs only in how it fills a
 * 256-entry map from the picture's index to the traced index; TracingPicture then applies that map
 * to the pixels and flips the rows. A picture that is not usable, or an image that cannot be made,
 * gives an empty optional in each case.
 */
#include "forms/edit/FitVectorsImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// The luminance weights in 1024ths.
constexpr int kLumaRed = 306;
// The three weights add up to 1024, so white comes out at exactly 255 after the shift by 10.
constexpr int kLumaGreen = 601;
constexpr int kLumaBlue = 117;

bool IsUsable(const QImage& picture)
{
    return picture.format() == QImage::Format_Indexed8 && picture.width() > 0 && picture.height() > 0;
}

// The picture at its own size, each pixel the index its palette entry maps
// to, row 0 the picture's bottom row; the tracer walks it as though each
// pixel were a 2 x 2 block. A picture whose doubled size the tracer could
// not walk gives nothing.
std::unique_ptr<imgIndexedImage> TracingPicture(const QImage& picture, const std::array<std::uint8_t, 256>& map,
                                                const std::vector<FitVectorsColour>& palette)
{
    const int width = picture.width();
    const int height = picture.height();
    // Doubling both sides makes four times the pixels, so a 1000 x 1000 picture counts as 4000000.
    // The product is taken in 64 bits so that large sides cannot overflow it.
    if (4 * std::int64_t{width} * std::int64_t{height} > imgIndexedImage::kMostPixels)
        return nullptr;
    std::array<imgColourEntry, kMostTraceColours> table{};
    const int entries = std::min<int>(static_cast<int>(palette.size()), kMostTraceColours);
    for (int i = 0; i < entries; ++i)
        table[static_cast<std::size_t>(i)] = imgColourEntry{palette[i].blue, palette[i].green, palette[i].red, 0};
    auto image = std::make_unique<imgIndexedImage>(width, height, table.data(), entries);
    if (!image->HasPixels())
        return nullptr;
    // Multiplying by this repeats one byte eight times: index 5 becomes 0x0505050505050505. As all
    // eight bytes are equal, the machine's byte order does not matter.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    for (int row = 0; row < height; ++row) {
        const uchar* line = picture.constScanLine(row);
        std::uint8_t* pixels = image->Row(height - 1 - row);
        int x = 0;
        // Pictures to trace are mostly areas of one index: eight pixels of
        // the same index are mapped at once.
        for (; x + 8 <= width; x += 8) {
            std::uint64_t word = 0;
            // Copied rather than read through a cast pointer, as x bytes into a line need not be
            // aligned for a 64-bit word.
            std::memcpy(&word, line + x, sizeof word);
            if (word == kOnes * line[x]) {
                const std::uint64_t mapped = kOnes * map[line[x]];
                std::memcpy(pixels + x, &mapped, sizeof mapped);
            } else {
                for (int k = x; k < x + 8; ++k)
                    pixels[k] = map[line[k]];
            }
        }
        // The last width % 8 pixels, such as 3 of a width of 19, are mapped singly so that nothing
        // is read or written past the row.
        for (; x < width; ++x)
            pixels[x] = map[line[x]];
    }
    return image;
}

FitVectorsColour ColourOf(const utPaletteEntry& e)
{
    return FitVectorsColour{e.red, e.green, e.blue};
}

} // namespace

std::vector<FitVectorsColour> dz::forms::CollectColours(const vcColourTable& table)
{
    std::vector<FitVectorsColour> colours;
    for (const utPaletteEntry& entry : table) {
        const FitVectorsColour colour = ColourOf(entry);
        if (std::find(colours.begin(), colours.end(), colour) == colours.end())
            colours.push_back(colour);
        if (static_cast<int>(colours.size()) == kMostTraceColours)
            break;
    }
    return colours;
}

// Pure red gives 306 * 255 = 78030, which shifts down to 76.
int dz::forms::TraceLuminance(const utPaletteEntry& entry)
{
    return (kLumaRed * entry.red + kLumaGreen * entry.green + kLumaBlue * entry.blue) >> 10;
}

bool dz::forms::IsLightEntry(const utPaletteEntry& entry, double threshold)
{
    const double scaled = std::trunc(threshold * 256.0);
    // The clamp comes before the cast, because converting a double outside int's range is
    // undefined. Level -1 makes even black light and 1024 makes nothing light; a threshold that is
    // not finite counts as 0. At 0.5 the level is 128, so luminance 129 is light and 128 is dark.
    const int level = std::isfinite(scaled) ? static_cast<int>(std::clamp(scaled, -1.0, 1024.0)) : 0;
    return level < dz::forms::TraceLuminance(entry);
}

std::optional<FitVectorsImage> dz::forms::MakeThresholdImage(const QImage& picture, const vcColourTable& stored, double threshold,
                                                  const std::vector<FitVectorsColour>& palette)
{
    if (!IsUsable(picture))
        return std::nullopt;
    std::array<std::uint8_t, 256> map{};
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = dz::forms::IsLightEntry(stored[i], threshold) ? 1 : 0;
    FitVectorsImage result{TracingPicture(picture, map, palette), {0}};
    if (!result.image)
        return std::nullopt;
    return result;
}

std::optional<FitVectorsImage> dz::forms::MakeColourImage(const QImage& picture, const vcColourTable& reduced,
                                               const std::vector<FitVectorsColour>& colours, unsigned ticked,
                                               bool link)
{
    if (!IsUsable(picture))
        return std::nullopt;
    const int count = std::min<int>(static_cast<int>(colours.size()), kMostTraceColours);
    std::vector<int> indices;
    // Ascending order matters: with link, the front of this list is the index that all ticked
    // colours share. Bits of ticked at or above count are ignored.
    for (int i = 0; i < count; ++i)
        if (ticked & (1u << i))
            indices.push_back(i);
    if (indices.empty())
        return std::nullopt;
    std::array<std::uint8_t, 256> map{};
    for (std::size_t e = 0; e < map.size(); ++e) {
        const FitVectorsColour colour = ColourOf(reduced[e]);
        int found = -1;
        for (int i = 0; i < count && found < 0; ++i)
            if (colours[static_cast<std::size_t>(i)] == colour)
                found = i;
        // All 256 entries are checked, so one without a match refuses the picture even if no pixel
        // uses it.
        if (found < 0)
            return std::nullopt;
        // With colours 1 and 3 ticked and linked, entries of colour 3 map to 1 and only index 1 is
        // traced. Unticked colours keep their own index and so stay outside the traced area.
        if (link && (ticked & (1u << found)))
            found = indices.front();
        map[e] = static_cast<std::uint8_t>(found);
    }
    if (link)
        indices.resize(1);
    FitVectorsImage result{TracingPicture(picture, map, colours), std::move(indices)};
    if (!result.image)
        return std::nullopt;
    return result;
}

std::optional<FitVectorsImage> dz::forms::MakeOutlineImage(const QImage& picture)
{
    if (!IsUsable(picture))
        return std::nullopt;
    std::array<std::uint8_t, 256> map{};
    map.fill(0);
    // The map swaps the sense of the outline's picture, where index 0 marks the drawn pixels.
    map[0] = 1;
    FitVectorsImage result{TracingPicture(picture, map, {{0, 0, 0}, {255, 255, 255}}), {1}};
    if (!result.image)
        return std::nullopt;
    return result;
}
