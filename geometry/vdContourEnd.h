#pragma once
// The rejoiner's record of one loose end of an open contour piece. The two
// ends of a piece are linked to each other; CanJoin decides whether two ends
// may be joined and Join joins their pieces.
//
// CONTRACT
// - The two records of a piece hold it together: the rejoiner releases each
//   piece into its pair of records, takes it back with TakeContour (as a
//   unique_ptr) or frees it with DeleteContour; Join frees the piece it
//   consumes. A piece is never joined to itself.
// - endKind: 0 start, 1 end, 2 joined (inside a longer piece), 3 the start
//   of a piece that has closed. Only free ends (0 and 1) join.

#include "geometry/gePoint3.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <cstdint>
#include <memory>

class vdContour;
class veGuidCollector;

// Which joins are allowed besides an end meeting a start: two starts or two
// ends (one piece is then reversed), and joins whose directions fold back
// on each other (the tangent test skipped).
struct vdJoinRules {
    bool likeEnds = false;
    bool skipTangentTest = false;
};

struct DZ_EXPORT vdContourEnd {
    enum Kind : std::int32_t { kStart = 0, kEnd = 1, kJoined = 2, kClosedStart = 3 };

    vdContour* contour = nullptr;
    std::int32_t endKind = kStart;
    double distance = 0.0;
    vdContourEnd* partner = nullptr;
    GUID guid;

    // A start record without a partner; an end record linked with it.
    void Set(vdContour* piece, const gePoint3& reference, vdContourEnd* partnerEnd);
    gePoint3 GetPoint() const;
    // Hands the piece over: cleared here and in the partner.
    std::unique_ptr<vdContour> TakeContour();
    // Frees the piece; cleared here and in the partner, which loses its
    // partner.
    void DeleteContour();
    bool CanJoin(const vdContourEnd& other, double tolerance, const vdJoinRules& rules, double* distanceSq) const;
    // Joins the pieces of a and b (reversing one when both are starts or both
    // ends): b's piece is appended to a's and freed, and the four records are
    // relinked. The GUID of b's piece goes to the collector when one is
    // given.
    static bool Join(vdContourEnd& a, vdContourEnd& b, veGuidCollector* collector);
};
