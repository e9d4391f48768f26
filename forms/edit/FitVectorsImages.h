#pragma once
// The tracing pictures of the bitmap tracing form: the bitmap (or a
// toolpath outline's picture) split into the colour indices to trace, at
// its own size, row 0 being the picture's bottom row as the drawing's y
// axis runs. The tracer walks them as though doubled (each pixel a 2 x 2
// block, ImgBoundaryTracer::AsDoubled) so that it finds every hole.
//
// CONTRACT
// - Pictures are QImage Format_Indexed8 (rows from the top, as Qt stores
//   them); anything else, or a picture without pixels, gives no image.
// - Colours are compared by red, green and blue; at most kMostTraceColours
//   are told apart, so every index lies below the 16 the doubled walk
//   allows.
// - A picture too large to walk doubled gives no image.

#include "cad/vcBitmapImage.h"
#include "import/ImgBoundaryTracer.h"
#include "import/imgIndexedImage.h"
#include "platform/Export.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

struct DZ_EXPORT FitVectorsColour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const FitVectorsColour&, const FitVectorsColour&) = default;
};

inline constexpr int kMostTraceColours = 16;
static_assert(kMostTraceColours <= ImgBoundaryTracer::kDoubledColours);

namespace dz::forms {

// The distinct colours of a colour table: entry 0 first, then each entry
// that differs from all taken so far, until 16 are taken.
DZ_EXPORT std::vector<FitVectorsColour> CollectColours(const vcColourTable& table);

// (306 red + 601 green + 117 blue) >> 10, from 0 to 255.
DZ_EXPORT int TraceLuminance(const utPaletteEntry& entry);
// Light when the integer part of threshold x 256 is below the luminance.
DZ_EXPORT bool IsLightEntry(const utPaletteEntry& entry, double threshold);

} // namespace dz::forms

struct DZ_EXPORT FitVectorsImage {
    std::unique_ptr<imgIndexedImage> image;
    // The colour indices to trace, ascending.
    std::vector<int> indices;
};

namespace dz::forms {

// Black and white: 1 where the pixel's entry of the stored table is light,
// 0 where it is dark; index 0 is traced.
DZ_EXPORT std::optional<FitVectorsImage> MakeThresholdImage(const QImage& picture, const vcColourTable& stored,
                                                            double threshold,
                                                            const std::vector<FitVectorsColour>& palette);
// Colours: each entry of the reduced table maps to the index of its colour
// among the colours; `ticked` has bit i for colour i. With `link` all
// ticked colours map to the first ticked one, which alone is traced;
// otherwise every ticked index is. Nothing when no colour is ticked or an
// entry matches no colour.
DZ_EXPORT std::optional<FitVectorsImage> MakeColourImage(const QImage& picture, const vcColourTable& reduced,
                                                         const std::vector<FitVectorsColour>& colours,
                                                         unsigned ticked, bool link);
// A toolpath outline's picture: 1 where its index is 0 (where the toolpaths
// are drawn), 0 elsewhere; index 1 is traced.
DZ_EXPORT std::optional<FitVectorsImage> MakeOutlineImage(const QImage& picture);

} // namespace dz::forms
