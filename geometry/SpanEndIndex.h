#pragma once
// An index of the ends of every span of a contour group, so that after a
// polygon boolean operation has turned curves into runs of straight lines,
// each run that retraces a source span can be put back as that span.
//
// CONTRACT
// - Build once from a group, borrowed (it must outlive the index) or owned
//   (deleted by Clear). The index never changes the group.
// - Records are keyed by the squared 2D distance of a span end from a point
//   beyond the group's box; lines match a source span only when they start
//   exactly (within 1e-7) at one of its ends and run along its first chord,
//   so restoring works only at the tolerance the sources were flattened
//   with.

#include "geometry/gePoint3.h"
#include "geometry/vdContour.h"
#include "platform/Export.h"

#include <memory>
#include <vector>

class vdContourGroup;
class vdSpan;

class DZ_EXPORT SpanEndIndex {
public:
    explicit SpanEndIndex(const vdContourGroup& group);
    explicit SpanEndIndex(std::unique_ptr<vdContourGroup> group);
    ~SpanEndIndex();
    SpanEndIndex(const SpanEndIndex&) = delete;
    SpanEndIndex& operator=(const SpanEndIndex&) = delete;

    void Clear();
    int RecordCount() const { return static_cast<int>(records_.size()); }

    struct Match {
        const vdSpan* span = nullptr;
        // Matched at the span's end: the line runs back along it.
        bool reversed = false;
        // The span flattened at the tolerance, its start first.
        std::vector<gePoint3> points;
    };
    Match FindSourceSpan(const vdSpan& line, double tolerance) const;

    // A copy of the contour with every run of lines that retraces a source
    // span (forwards or backwards) replaced by that span; null when the
    // index is empty, the contour null or empty, or the tolerance not
    // positive.
    std::unique_ptr<vdContour> RestoreSpans(const vdContour* contour, double tolerance) const;

private:
    struct Record {
        bool isStart = true;
        double key = 0.0;
        const vdSpan* span = nullptr;
    };

    void Build();
    void RestorePass(vdContour& contour, double tolerance) const;
    // Replaces the run of lines from `line` that retraces the matched span;
    // the position the walk goes on from, and stop when the run wrapped
    // past the contour's end.
    vdContour::Position RestoreRun(vdContour& contour, vdContour::Position line, Match match, bool& stop) const;

    const vdContourGroup* group_ = nullptr;
    std::unique_ptr<vdContourGroup> owned_;
    gePoint2 reference_;
    std::vector<Record> records_;
};
