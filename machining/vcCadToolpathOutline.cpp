/*
 * Shows toolpaths in the drawing as a group of vectors, optionally with a picture that a separate
 * frame contour places and sizes. The picture is kept as three bytes per pixel, pure green
 * standing for transparent, and its pixels are recoloured in place as the selection changes;
 * colourState_ records which tint they carry. Drawing therefore settles the tint first and only
 * then asks for the ARGB copy, which is rebuilt when the picture has changed. The outline knows
 * its toolpaths by GUID alone, and moving it moves those the manager still finds.
 */
#include "machining/vcCadToolpathOutline.h"

#include "cad/vCursorHitInfo.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "cad/vcCanvas.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "cad/vcFramedImage.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "machining/mcOutputDirection.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(vcCadToolpathOutline, vcCadObjectGroup, 1)

namespace {

// Version 2 added the colour state at the end of the record; version 1 is still read and counts as
// grey.
constexpr std::int32_t kOutlineVersion = 2;
constexpr qint64 kGuidBytes = 16;
// A matrix turns a quarter when its angle lies this close to 90 degrees.
constexpr double kQuarterTurnTolerance = 0.1;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kHighestChannel = 255;

// The cap matters because Tint casts the result to uchar, where a sum above 255 would wrap round
// to a dark value.
int Lift(int channel)
{
    return std::min(channel + vcCadToolpathOutline::kTintLift, kHighestChannel);
}

} // namespace

vcCadToolpathOutline::vcCadToolpathOutline() = default;

vcCadToolpathOutline::~vcCadToolpathOutline() = default;

// Steps three bytes per pixel, so the picture must be Format_RGB888 and x, y must lie inside it;
// neither is checked here.
bool vcCadToolpathOutline::IsTransparent(const QImage& image, int x, int y)
{
    const uchar* p = image.constScanLine(y) + 3 * x;
    return p[0] == 0 && p[1] == kHighestChannel && p[2] == 0;
}

// The cache is keyed on cacheKey(), which Qt changes whenever the pixels are written, so a tint or
// a new picture triggers a rebuild and repeated redraws do not.
const QImage& vcCadToolpathOutline::ShownImage() const
{
    if (image_.isNull()) {
        shownImage_ = QImage();
        shownImageKey_ = 0;
    } else if (shownImageKey_ != image_.cacheKey()) {
        shownImage_ = image_.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image_.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shownImage_.scanLine(y));
            for (int x = 0; x < image_.width(); ++x)
                if (IsTransparent(image_, x, y))
                    line[x] = qRgba(0, 0, 0, 0);
        }
        shownImageKey_ = image_.cacheKey();
    }
    return shownImage_;
}

// The order of the fields is the stored format: base group, version, id count, ids, image-only
// byte, frame, picture, colour state. Loading reads into locals and assigns them at the end, so a
// throw part-way leaves this class's own members as they were, though the base group has already
// been read.
void vcCadToolpathOutline::Serialize(CArchive& ar)
{
    vcCadObjectGroup::Serialize(ar);
    if (ar.IsStoring()) {
        const QByteArray encoded = vcFramedImage::EncodeStored(image_, "vcCadToolpathOutline");
        ar << kOutlineVersion << static_cast<std::int32_t>(toolpathIds_.size());
        for (const GUID& id : toolpathIds_)
            ar << id;
        ar << static_cast<std::uint8_t>(imageOnly_ ? 1 : 0);
        ar.WriteObject(frame_.get());
        vcFramedImage::WriteStored(ar, encoded);
        ar << colourState_;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version < 1 || version > kOutlineVersion)
        throw StringException("vcCadToolpathOutline::Serialize - wrong version");
    // The count is checked before the vector is sized, so a damaged record cannot ask for a huge
    // allocation. With 40 bytes left, 40 / 16 gives 2, and a count of 3 is refused.
    std::int32_t count = 0;
    ar >> count;
    // A count the remaining bytes cannot hold is a damaged record.
    if (count < 0 || count > ar.BytesRemaining() / kGuidBytes)
        throw StringException("vcCadToolpathOutline::Serialize - failed to allocate memory");
    std::vector<GUID> ids(static_cast<std::size_t>(count));
    for (GUID& id : ids)
        ar >> id;
    std::uint8_t imageOnly = 1;
    ar >> imageOnly;
    std::unique_ptr<vcCadContour> frame = ar.ReadOwned<vcCadContour>();
    QImage image = vcFramedImage::ReadStored(ar, "vcCadToolpathOutline");
    // A null picture is valid and means the outline has none. Any other is brought to RGB888, the
    // layout IsTransparent and Tint index by hand.
    if (!image.isNull()) {
        image = image.convertToFormat(QImage::Format_RGB888);
        if (image.isNull())
            throw StringException("vcCadToolpathOutline::Serialize - failed to decode bitmap");
    }
    std::int32_t state = kGrey;
    if (version >= 2)
        ar >> state;
    toolpathIds_ = std::move(ids);
    imageOnly_ = imageOnly != 0;
    frame_ = std::move(frame);
    image_ = std::move(image);
    // An unknown state falls back to grey instead of failing the load.
    colourState_ = (state >= kGrey && state <= kSelectedEditing) ? state : kGrey;
    InvalidateBounds();
}

// Yields no copy; Duplicate is the way to get one.
std::unique_ptr<vcCadObject> vcCadToolpathOutline::Clone() const
{
    return nullptr;
}

// One refused kind is enough to refuse a combination, so a move together with a rotation is turned
// down as well.
bool vcCadToolpathOutline::CanTransform(int kinds) const
{
    return (kinds & (vcTransformRotate | vcTransformUniformScale | vcTransformStretch)) == 0;
}

void vcCadToolpathOutline::Transform(const geMatrix3& m)
{
    vcCadObjectGroup::Transform(m);
    if (frame_)
        frame_->Transform(m);
    InvalidateBounds();
    if (const std::shared_ptr<mcToolpathManager> toolpaths = LinkedToolpaths()) {
        // The outline lies in the drawing, its toolpaths in toolpath space:
        // they take the same move seen from there.
        const int direction = toolpaths->OutputDirection();
        // Read from right to left: a toolpath point goes into the drawing, is moved by m there,
        // and comes back into toolpath space.
        const geMatrix3 there = dz::machining::DrawingToToolpath(direction) * m * dz::machining::ToolpathToDrawing(direction);
        for (const GUID& id : toolpathIds_) {
            if (mcToolpath* toolpath = toolpaths->FindToolpath(id))
                toolpath->Transform(there);
        }
    }
    if (!HasImage())
        return;
    const double m01 = m.At(0, 1);
    if (m01 != 0.0) {
        // The clamp keeps asin from returning NaN when rounding takes the element just past 1. An
        // m01 of -1 gives -90 and counts as a quarter turn; 0.5 gives 30 and goes on to Mirror, as
        // does any matrix whose m01 is zero.
        const double a = std::asin(std::clamp(m01, -1.0, 1.0)) * kDegreesPerRadian;
        if (std::fabs(std::fabs(a) - 90.0) < kQuarterTurnTolerance) {
            // A negative a is a counter-clockwise quarter turn of the
            // drawing; pictures count their rows downwards, so that is a
            // turn by -90 in the picture's own terms.
            image_ = image_.transformed(QTransform().rotate(a < 0.0 ? -90.0 : 90.0));
            return;
        }
    }
    vcFramedImage::Mirror(image_, m);
}

bool vcCadToolpathOutline::GetPixelRect(const vcCanvas& canvas, vcPixel& topLeft, int& width, int& height,
                                        const geMatrix3* m) const
{
    return HasImage() && frame_ && vcFramedImage::PixelRect(*frame_, canvas, topLeft, width, height, m);
}

void vcCadToolpathOutline::DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour)
{
    // A selected image-only outline is previewed by its frame alone, without its vectors or the
    // picture.
    if (HasImage() && imageOnly_ && IsSelected() && frame_) {
        frame_->SetFlag(vcFlagSelected, true);
        frame_->DrawTransformed(canvas, m, colour);
        return;
    }
    vcCadObjectGroup::DrawTransformed(canvas, m, colour);
}

void vcCadToolpathOutline::Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner)
{
    if (canvas == nullptr)
        return;
    if (HasImage()) {
        vcPixel topLeft;
        int width = 0;
        int height = 0;
        if (GetPixelRect(*canvas, topLeft, width, height, nullptr)) {
            bool editing = false;
            if (auto* view = dynamic_cast<vcDrawingView*>(canvas)) {
                int mode = 0;
                auto* document = dynamic_cast<vcDrawingDocument*>(view->GetDocument());
                editing = document != nullptr && document->IsSelectToolActive(&mode) && mode != 0;
            }
            // Must come before ShownImage, since tinting alters the pixels that the ARGB copy is
            // made from.
            UpdateDrawColours(editing);
            canvas->DrawImage(ShownImage(), topLeft, {topLeft.x + width, topLeft.y + height});
        }
        if (imageOnly_ && IsSelected() && frame_) {
            frame_->SetFlag(vcFlagSelected, true);
            frame_->Draw(canvas, layer, owner != nullptr ? owner : this);
        }
        if (imageOnly_)
            return;
    }
    // Reached without a picture, or with one that is not image-only, in which case the vectors go
    // on top of it. They get this outline as owner unless it was itself drawn for another.
    vcCadObjectGroup::Draw(canvas, layer, owner != nullptr ? owner : this);
}

// The vectors are tried first, even when only the picture is shown. After that the picture counts
// as hit only on a pixel that is not transparent, so clicks pass through its green areas.
bool vcCadToolpathOutline::HitTest(vCursorHitRequest& request)
{
    if (vcCadObjectGroup::HitTest(request))
        return true;
    if (!HasImage() || !frame_)
        return false;
    const gePoint2& p = request.point;
    const std::optional<QPoint> pixel = vcFramedImage::PixelAt(*frame_, image_, p);
    if (!pixel || IsTransparent(image_, pixel->x(), pixel->y()))
        return false;
    request.result = std::make_unique<vCursorHitInfo>(kImageHitKind, this, p, p);
    return true;
}

// The frame is not one of the group's objects, so its box is merged separately; otherwise the
// bounds would leave out the picture's area.
void vcCadToolpathOutline::RecomputeBounds()
{
    vcCadObjectGroup::RecomputeBounds();
    if (frame_) {
        const geBox2& box = frame_->GetBoundingBox();
        if (!box.IsInvalid())
            MergeBounds(box);
    }
}

bool vcCadToolpathOutline::Ungroup(vcCadLayer*, bool, vcCadObjectList*)
{
    return false;
}

// An id should be added only once: Transform moves a toolpath once for every entry in the list.
void vcCadToolpathOutline::AddToolpathId(const GUID& id)
{
    toolpathIds_.push_back(id);
}

GUID vcCadToolpathOutline::GetToolpathId(int index) const
{
    if (index < 0 || index >= static_cast<int>(toolpathIds_.size()))
        return GUID{};
    return toolpathIds_[static_cast<std::size_t>(index)];
}

// Takes the picture only on success, when the caller's pointer is emptied; on refusal both the
// pointer and the outline stay unchanged. Writing the size tests as !(width > 0.0) also turns away
// NaN.
bool vcCadToolpathOutline::SetImage(std::unique_ptr<QImage>& image, const gePoint2& origin, double width,
                                    double height, bool imageOnly)
{
    if (!image || image->isNull() || origin.IsInvalid() || !(width > 0.0) || !(height > 0.0))
        return false;
    std::unique_ptr<vcCadContour> frame = vcFramedImage::MakeFrame(origin, width, height);
    if (!frame)
        return false;
    image_ = image->convertToFormat(QImage::Format_RGB888);
    image.reset();
    imageOnly_ = imageOnly;
    frame_ = std::move(frame);
    InvalidateBounds();
    return true;
}

std::unique_ptr<vcCadToolpathOutline> vcCadToolpathOutline::Duplicate() const
{
    auto copy = std::make_unique<vcCadToolpathOutline>();
    if (!copy->CopyMembersFrom(this))
        return nullptr;
    if (HasImage()) {
        copy->image_ = image_.copy();
        if (copy->image_.isNull())
            return nullptr;
    }
    if (frame_) {
        std::unique_ptr<vcCadObject> frame = frame_->Clone();
        copy->frame_.reset(dynamic_cast<vcCadContour*>(frame.release()));
    }
    copy->imageOnly_ = imageOnly_;
    // The copied pixels already carry the source's tint, so the state has to go with them or
    // UpdateDrawColours would misjudge what needs recolouring.
    copy->colourState_ = colourState_;
    copy->InvalidateBounds();
    return copy;
}

// Green is the channel no tint changes, so each state can be computed from any other and switching
// back and forth loses nothing further. Grey sets all three channels to it, selection lifts blue,
// and selection while editing lifts red and blue. Red and blue of a coloured picture are lost at
// the first tint.
void vcCadToolpathOutline::Tint(int state)
{
    for (int y = 0; y < image_.height(); ++y) {
        uchar* line = image_.scanLine(y);
        for (int x = 0; x < image_.width(); ++x) {
            if (IsTransparent(image_, x, y))
                continue;
            uchar* p = line + 3 * x;
            const int g = p[1];
            p[0] = static_cast<uchar>(state == kSelectedEditing ? Lift(g) : g);
            p[1] = static_cast<uchar>(g);
            p[2] = static_cast<uchar>(state == kGrey ? g : Lift(g));
        }
    }
}

// Rewrites the pixels only when the wanted state differs from the recorded one, which spares a
// full pass, and a rebuild of the shown copy, on each redraw.
void vcCadToolpathOutline::UpdateDrawColours(bool editing)
{
    if (!HasImage())
        return;
    if (IsSelected()) {
        const int wanted = editing ? kSelectedEditing : kSelected;
        if (wanted != colourState_) {
            Tint(wanted);
            colourState_ = wanted;
        }
        return;
    }
    if (colourState_ != kGrey) {
        Tint(kGrey);
        colourState_ = kGrey;
    }
}
