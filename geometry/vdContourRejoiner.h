#pragma once
// Joins loose contour pieces whose ends meet into longer or closed contours:
// the pieces of an offset walk, the join-vectors command, one-sided offsets.
// Used as: AddContour many times, Rejoin once, TakeResult; then again.
//
// CONTRACT
// - The rejoiner owns every piece given to it until TakeResult hands the
//   pieces back as one owning group: the closed contours, then the open
//   pieces left.
// - Ends are compared only with ends whose distance from one far reference
//   point lies within twice the tolerance of their own, so joining stays
//   near linear after the sort.
// - A failed Rejoin leaves pieces partly joined but loses none.

#include "geometry/vdContourEnd.h"
#include "platform/Export.h"

#include <memory>
#include <vector>

class vdContour;
class vdContourGroup;
class veGuidCollector;

class DZ_EXPORT vdContourRejoiner {
public:
    vdContourRejoiner();
    virtual ~vdContourRejoiner();
    vdContourRejoiner(const vdContourRejoiner&) = delete;
    vdContourRejoiner& operator=(const vdContourRejoiner&) = delete;

    // Files the piece with the open pieces (open or a single point) or the
    // closed contours. False for null and while a Rejoin runs (the piece is
    // then left with the caller).
    bool AddContour(std::unique_ptr<vdContour>&& contour);
    int OpenCount() const;
    int ClosedCount() const;
    // The GUIDs of pieces joined into others go to the collector (or none).
    bool Rejoin(double tolerance, const vdJoinRules& rules, veGuidCollector* collector);
    std::unique_ptr<vdContourGroup> TakeResult();

private:
    void DropLonePoints();
    bool JoinEnds(double tolerance, const vdJoinRules& rules, veGuidCollector* collector);
    // Hands every piece held by the end table back to the groups.
    void CollectEnds(const std::vector<vdContourEnd*>& order);
    void MoveClosingPieces(double tolerance);

    std::unique_ptr<vdContourGroup> open_;
    std::unique_ptr<vdContourGroup> closed_;
    std::vector<vdContourEnd> ends_;
    // The end records in key order.
    std::vector<vdContourEnd*> order_;
    bool rejoining_ = false;
};
