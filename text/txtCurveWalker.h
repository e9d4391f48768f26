#pragma once
// A cursor on a base curve that moves by signed distances along it and
// gives out points at a fixed distance to the left of the curve (the left
// normal of the segment it stands on is positive). One walk lays out one
// line of text; the cursor lives on the stack of that walk.
//
// CONTRACT
// - Advance without wrap stops at the end it runs off and fails. With wrap
//   the part of the step beyond an end continues from the start of the
//   curve, reduced modulo the curve's length, so a step costs the same
//   whatever its size.
// - A curve of total length 0 fails every move.

#include "geometry/gePoint2.h"
#include "platform/Export.h"

class txtBaseCurve;

class DZ_EXPORT txtCurveWalker {
public:
    enum AnchorMode { kAnchorStart = 0, kAnchorEnd = 1, kAnchorMiddle = 2 };

    txtCurveWalker(const txtBaseCurve* curve, double normalOffset, int anchorMode);

    // Puts the cursor at the anchor and then walks shift without wrap;
    // false for an unknown anchor mode (nothing moves).
    bool Reset(double shift, int anchorMode);
    bool Advance(double step, bool wrap);

    // The point at the cursor, moved by the normal offset.
    gePoint2 GetPoint() const;
    // The unit left normal of the current segment; (0, 1) for a segment of
    // squared length below 1e-15.
    geVector2 GetNormal() const;
    // The segment's direction (not normalised); (1, 0) without segments.
    geVector2 GetDirection() const;

    double Distance() const { return distance_; }
    int Segment() const { return segment_; }
    double DistanceInSegment() const { return distanceInSegment_; }
    double NormalOffset() const { return normalOffset_; }

private:
    double Total() const;
    double SegmentLength(int segment) const;
    void PutAtStart();
    void PutAtEnd();
    // The move without wrap from the current position.
    bool Walk(double step);

    const txtBaseCurve* curve_;
    double normalOffset_;
    double distance_ = 0.0;
    int segment_ = 0;
    double distanceInSegment_ = 0.0;
    mutable geVector2 cachedNormal_;
};
