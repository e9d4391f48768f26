/*
 * Turns a prepared image into contours placed on the drawing, and supplies the pictures of
 * toolpath outlines that such images can be made from. Tracing runs index by index: the boundaries
 * are found, a curve is fitted to each, and the curve is scaled and moved into the box before it
 * joins the group. Outline pictures come through one replaceable reader shared by the whole
 * program, which is empty until SetFitOutlineReader is called.
 */
#include "forms/edit/FitVectorsTrace.h"

#include "cad/vcCadContour.h"
#include "machining/vcCadToolpathOutline.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourFinite.h"
#include "geometry/vdContourGroup.h"
#include "import/FitBoundaryCurve.h"
#include "import/ImgBoundaryTracer.h"
#include "util/utProgressBar.h"


namespace {

// A local static is built on first use, so a reader can be registered even while other globals are
// being set up.
FitOutlineReader& TheOutlineReader()
{
    static FitOutlineReader reader;
    return reader;
}

} // namespace

std::unique_ptr<vdContourGroup> dz::forms::TraceFitVectorsImage(FitVectorsImage image, double minimumBoundarySize,
                                                     const geBox2& box, int sourceWidth, int sourceHeight,
                                                     utProgressBar* progress, bool& cancelled, int* leftOutNonFinite)
{
    cancelled = false;
    if (leftOutNonFinite != nullptr)
        *leftOutNonFinite = 0;
    if (!image.image)
        return nullptr;
    // An empty box or a source without size gives scale 0 instead of a division by zero.
    const double scaleX = box.IsEmpty() || sourceWidth <= 0 ? 0.0 : box.XLength() / sourceWidth;
    const double scaleY = box.IsEmpty() || sourceHeight <= 0 ? 0.0 : box.YLength() / sourceHeight;
    const geVector2 corner = box.IsEmpty() ? geVector2{0.0, 0.0} : geVector2{box.minX, box.minY};
    // The scaling applies first, then the move: with a box 50 wide starting at x = 10 and a source
    // 100 pixels wide, pixel 40 lands at 40 * 0.5 + 10 = 30.
    const geMatrix3 place = dz::geometry::TranslationMatrix2D(corner) * dz::geometry::ScalingMatrix2D(geVector2{scaleX, scaleY});

    // Only the image is moved out; the indices stay behind for the loop below.
    ImgBoundaryTracer tracer(std::move(image.image), ImgBoundaryTracer::AsDoubled{});
    auto group = std::make_unique<vdContourGroup>();
    for (int index : image.indices) {
        const std::unique_ptr<ImageBoundaryList> boundaries =
            tracer.FindBoundaries(index, minimumBoundarySize - kNoiseFilterAllowance, progress);
        // A null list means either a cancel, which ends everything, or no result for this index,
        // after which the next one is still tried.
        if (!boundaries) {
            if (progress != nullptr && progress->IsCancelled()) {
                cancelled = true;
                return nullptr;
            }
            continue;
        }
        for (const auto& boundary : *boundaries) {
            std::unique_ptr<vdContour> contour = dz::import::FitBoundaryCurve(boundary.get());
            if (contour && !contour->IsEmpty()) {
                contour->Transform(place);
                // Checked after the transform, so that points made infinite by the placing are
                // caught as well.
                if (dz::geometry::HasOnlyFinitePoints(*contour))
                    group->AddTail(std::move(contour));
                else if (leftOutNonFinite != nullptr)
                    ++*leftOutNonFinite;
            }
            // The step is taken for dropped contours too, and a cancel here discards the contours
            // already in the group.
            if (progress != nullptr && !progress->Step()) {
                cancelled = true;
                return nullptr;
            }
        }
    }
    if (group->IsEmpty())
        return nullptr;
    return group;
}

FitOutlineReader dz::forms::SetFitOutlineReader(FitOutlineReader reader)
{
    FitOutlineReader previous = std::move(TheOutlineReader());
    TheOutlineReader() = std::move(reader);
    return previous;
}

std::optional<FitOutlinePicture> dz::forms::ReadFitOutline(const vcCadObject& object)
{
    // Calling an empty std::function would throw, so no reader simply means no picture.
    return TheOutlineReader() ? TheOutlineReader()(object) : std::nullopt;
}

std::optional<FitOutlinePicture> dz::forms::ReadToolpathOutlinePicture(const vcCadObject& object)
{
    const auto* outline = dynamic_cast<const vcCadToolpathOutline*>(&object);
    if (outline == nullptr || !outline->HasImage() || outline->Frame() == nullptr)
        return std::nullopt;
    const geBox2& box = outline->Frame()->GetBoundingBox();
    if (box.IsInvalid())
        return std::nullopt;
    const QImage& source = outline->Image();
    QImage picture(source.size(), QImage::Format_Indexed8);
    // A source without size, or a failed allocation, leaves a null picture with no lines to write
    // to.
    if (picture.isNull())
        return std::nullopt;
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Rows keep the source's order from the top; the flip to the drawing's direction happens
    // later, when the tracing image is made.
    for (int y = 0; y < source.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            line[x] = vcCadToolpathOutline::IsTransparent(source, x, y) ? 1 : 0;
    }
    return FitOutlinePicture{std::move(picture), box};
}
