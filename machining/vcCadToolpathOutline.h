#pragma once
// The drawing object that stands for toolpaths on the 2D drawing: a group
// of vectors (the toolpaths' outlines) that may carry a rendered picture of
// the toolpaths in a rectangular frame, and the GUIDs of the toolpaths it
// stands for. Moving or mirroring it moves or mirrors those toolpaths in
// the linked toolpath list (its document's), and its picture with them.
//
// CONTRACT
// - The picture is 24-bit colour (QImage RGB888); pure green (0, 255, 0)
//   is transparent: it is never tinted, drawn or hit. Its pixels are grey
//   while the outline is not selected; selection tints them (state 1: blue
//   lifted by 40, state 2, the select tool in a mode other than 0: red and
//   blue lifted), and the state is stored with the pixels.
// - Only moves and mirrors are accepted (CanTransform); a quarter turn of
//   the matrix turns the picture a quarter, other turns leave it alone.
// - Outlines cannot be ungrouped and are not cloned: Duplicate copies all
//   but the toolpath GUIDs, which the toolpath manager adds for the copied
//   toolpaths.
// - A hit on the picture reads the pixel drawn under the point (rows from
//   the top of the picture, as for bitmaps).
//
// IMPLEMENTATION DETAILS
// Stored form, version 2, after the whole vcCadObjectGroup record: int32
// version, int32 GUID count, the GUIDs (16 bytes each), byte imageOnly, the
// frame (a vcCadContour object or null), byte hasImage, with an image int32
// format code (1: a 24-bit bitmap file), int32 length and the file's bytes,
// then int32 colourState (version 2; version 1 reads 0). Reading checks the
// count and the length against the bytes that remain and decodes the
// picture by its content.

#include "cad/vcCadObjectGroup.h"
#include "cad/vcCanvas.h"
#include "machining/mcLinkedToolpaths.h"
#include "platform/Guid.h"

#include <QImage>

#include <memory>
#include <vector>

class vcCadContour;

class DZ_EXPORT vcCadToolpathOutline : public vcCadObjectGroup, public mcLinkedToolpaths {
    DECLARE_SERIAL(vcCadToolpathOutline)
public:
    // The tint the picture's pixels carry.
    enum ColourState : int { kGrey = 0, kSelected = 1, kSelectedEditing = 2 };
    static constexpr std::int32_t kBitmapFileFormat = 1;
    static constexpr int kImageHitKind = 1;
    // Channels lifted this much by the selection tint (255 at most).
    static constexpr int kTintLift = 40;

    vcCadToolpathOutline();
    ~vcCadToolpathOutline() override;

    void Serialize(CArchive& ar) override;
    // Null: outlines are copied with Duplicate.
    std::unique_ptr<vcCadObject> Clone() const override;
    bool CanTransform(int kinds) const override;
    void Transform(const geMatrix3& m) override;
    void DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour) override;
    void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner) override;
    bool HitTest(vCursorHitRequest& request) override;
    void RecomputeBounds() override;
    // False, doing nothing.
    bool Ungroup(vcCadLayer* layer, bool recursive, vcCadObjectList* receiver) override;

    void AddToolpathId(const GUID& id);
    const std::vector<GUID>& ToolpathIds() const { return toolpathIds_; }
    // The GUID at the index, or nil outside the list.
    GUID GetToolpathId(int index) const;

    // Takes the picture (converted to RGB888) placed at the origin with the
    // size and makes its frame; false, the picture left with the caller, for
    // a null picture, an unset origin or a size not above 0.
    bool SetImage(std::unique_ptr<QImage>& image, const gePoint2& origin, double width, double height,
                  bool imageOnly);
    bool HasImage() const { return !image_.isNull(); }
    const QImage& Image() const { return image_; }
    vcCadContour* Frame() const { return frame_.get(); }
    bool ImageOnly() const { return imageOnly_; }
    int GetColourState() const { return colourState_; }

    std::unique_ptr<vcCadToolpathOutline> Duplicate() const;

    // Tints the pixels for the selection: `editing` is whether the
    // document's select tool is current in a mode other than 0.
    void UpdateDrawColours(bool editing);
    // The frame's box in the canvas's pixels (optionally transformed); false
    // without picture or frame.
    bool GetPixelRect(const vcCanvas& canvas, vcPixel& topLeft, int& width, int& height,
                      const geMatrix3* m) const;

    static bool IsTransparent(const QImage& image, int x, int y);
    // The picture as it is drawn: its transparent green without alpha, the
    // rest opaque (made again whenever the picture changed).
    const QImage& ShownImage() const;

private:
    void Tint(int state);

    std::vector<GUID> toolpathIds_;
    QImage image_;
    std::unique_ptr<vcCadContour> frame_;
    bool imageOnly_ = true;
    std::int32_t colourState_ = kGrey;
    mutable QImage shownImage_;
    mutable qint64 shownImageKey_ = 0;
};
