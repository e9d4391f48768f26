#pragma once
// A text bent onto a circular arc. The record keeps a centre, a reference
// point on the circle in the middle of the text, a radius (0: the text is
// straight) and whether the text hangs under the arc; from these it
// rebuilds its block's base curve as a polygon along the arc, so drawing,
// hit tests and machining go through the block's ordinary layout. The
// text-editing tool shows seven handles and drags them: 1 and 2 bend the
// text up and down, 3 and 4 turn it about the centre, 5 and 6 set the
// radius, 7 moves it.
//
// CONTRACT
// - Handle positions and drags are in drawing coordinates: the block's
//   matrix is applied to what comes out and its inverse to the cursor.
// - A text never spans more than 0.999 of its circle: the radius is never
//   below W x 1.001 / (2 pi), W being the first line's width.
// - Every drag ends with the block's bounds recomputed.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, double radius, double reserved
// (0), byte below, centre and reference (two doubles each).

#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <memory>

struct geBox2;
class txtBlock;

class DZ_EXPORT txtArcText : public CObject {
    DECLARE_SERIAL(txtArcText)
public:
    enum Handle : int {
        kNoHandle = 0,
        kBendUp = 1,
        kBendDown = 2,
        kRotateStart = 3,
        kRotateEnd = 4,
        kRadiusStart = 5,
        kRadiusEnd = 6,
        kMove = 7,
    };
    // How far a bend handle is projected at most.
    static constexpr double kLongestProjection = 9999.9;

    // Invalid, without block: what the archive creates.
    txtArcText();
    // A straight record in the middle of the block's base curve; invalid
    // for a block without lines.
    explicit txtArcText(txtBlock* block);
    ~txtArcText() override;

    void Serialize(CArchive& ar) override;
    std::unique_ptr<txtArcText> Copy() const;

    txtBlock* Block() const { return block_; }
    void SetBlock(txtBlock* block);
    bool IsInvalid() const { return invalid_; }
    double Radius() const { return radius_; }
    // The rule the writer and reader share: radius, centre and reference
    // point within the drawing's reach, every value finite.
    bool HasStorableValues() const;
    const gePoint2& Centre() const { return centre_; }
    const gePoint2& Reference() const { return reference_; }
    bool IsBelow() const { return below_; }

    // The distance of the block's first line from the base curve.
    double FirstLineDistance();
    double MinimumRadius();

    gePoint2 GetHandlePoint(int kind);
    // Tries 1 to 6 (one-line blocks only), then 7.
    bool HitTestHandle(const gePoint2& point, double tolerance, int& kind, gePoint2& position);
    // The handle's new position, unset when the kind does not apply.
    gePoint2 DragHandle(int kind, const gePoint2& cursor, bool constrain, const gePoint2& dragStart);
    void RebuildCurve();
    geBox2 GetBounds();
    // Moves centre and reference (the block moves its base curve).
    void Move(const geVector2& v);

private:
    struct Frame;
    Frame Measure();
    gePoint2 HandleInBlock(int kind, const Frame& frame) const;
    double LineHeight();
    void Straighten();
    gePoint2 Bend(int kind, const gePoint2& cursor);
    void Rotate(int kind, const gePoint2& cursor, bool constrain);
    void SetRadiusTo(const gePoint2& cursor);
    void MoveTo(const gePoint2& cursor, bool constrain, const gePoint2& dragStart);

    bool invalid_ = true;
    txtBlock* block_ = nullptr;
    double radius_ = 0.0;
    gePoint2 centre_;
    gePoint2 reference_;
    double reserved_ = 0.0;
    bool below_ = false;
    double cachedLineHeight_ = -1.0;
};
