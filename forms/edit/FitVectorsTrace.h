#pragma once
// Tracing a picture of the bitmap tracing form into contours on the
// drawing: the boundaries of each chosen colour index, a curve fitted to
// each, mapped from the picture's pixels into the box the picture fills.
//
// CONTRACT
// - The tracer walks the picture as though doubled and halves the
//   coordinates, so contours come back in the source picture's pixels and
//   are scaled by box width / source width and box height / source height,
//   then moved to the box's lower-left corner.
// - Boundaries smaller than the noise filter less 0.9 pixels are dropped.
// - The progress bar is stepped after every trace start and every fitted
//   boundary; a cancel gives nothing (and sets `cancelled`). A fit that
//   fails or gives an empty contour is dropped, and so is a contour with a
//   point that is no finite number (counted in *leftOutNonFinite when
//   given).
// - Null when nothing was traced.

#include "forms/edit/FitVectorsImages.h"
#include "geometry/geBox2.h"
#include "platform/Export.h"

#include <functional>
#include <memory>

class utProgressBar;
class vcCadObject;
class vdContourGroup;

// What the noise filter takes off the minimum boundary size.
inline constexpr double kNoiseFilterAllowance = 0.9;

namespace dz::forms {

DZ_EXPORT std::unique_ptr<vdContourGroup> TraceFitVectorsImage(FitVectorsImage image, double minimumBoundarySize,
                                                               const geBox2& box, int sourceWidth, int sourceHeight,
                                                               utProgressBar* progress, bool& cancelled,
                                                               int* leftOutNonFinite = nullptr);

} // namespace dz::forms

// A toolpath outline's picture as the tracing form reads it: index 0 where
// the toolpaths are drawn, and the box the picture fills on the drawing.
// The program registers ReadToolpathOutlinePicture at start-up; without a
// reader no object has such a picture.
struct DZ_EXPORT FitOutlinePicture {
    QImage picture;  // Format_Indexed8
    geBox2 box;
};
using FitOutlineReader = std::function<std::optional<FitOutlinePicture>(const vcCadObject&)>;
namespace dz::forms {

// Returns the previous reader; an empty one unregisters.
DZ_EXPORT FitOutlineReader SetFitOutlineReader(FitOutlineReader reader);
DZ_EXPORT std::optional<FitOutlinePicture> ReadFitOutline(const vcCadObject& object);
// The reader of toolpath outlines: index 0 wherever the outline's picture
// is not its transparent green (whatever tint the selection gave the drawn
// pixels), index 1 elsewhere, in the box of the outline's frame. Nothing
// for other objects and for outlines without picture or frame.
DZ_EXPORT std::optional<FitOutlinePicture> ReadToolpathOutlinePicture(const vcCadObject& object);

} // namespace dz::forms
