#pragma once
// Orders the cut segments inside one finished toolpath: the move list is
// cut into its runs from segment start to segment end, the runs are
// ordered from the home point by the ordering engine, and a new list is
// written with the runs in the new order joined by rapids.
//
// Callers: construct (mode 3, automatic); when IsReady, Apply once; then
// destroy. Apply consumes the ordering whether it succeeds or not.
//
// CONTRACT
// - A list with a segment start inside an open run, a segment end without
//   a start, a run left open or no run at all gives no ordering; so does a
//   rotary list (its segment records are rotary codes). In the automatic
//   mode the ordering also fails when every tour is longer than the
//   toolpath's present rapid length. The toolpath is then left alone.
// - The new list is measured and written through the two-pass writer; any
//   disagreement leaves the toolpath's list as it was.

#include "machining/mcTPO_Engine.h"
#include "machining/mcMoveList.h"
#include "machining/mcTPO_SegmentMcToolpath.h"
#include "platform/Export.h"

#include <memory>
#include <vector>

class mcToolpath;

class DZ_EXPORT mcTPO_ToolpathSorter {
public:
    mcTPO_ToolpathSorter(mcToolpath& toolpath, int mode);
    ~mcTPO_ToolpathSorter();
    mcTPO_ToolpathSorter(const mcTPO_ToolpathSorter&) = delete;
    mcTPO_ToolpathSorter& operator=(const mcTPO_ToolpathSorter&) = delete;

    bool IsReady() const { return ready_; }
    // Writes the reordered list into the toolpath given to the
    // constructor; false, the list unchanged, when that fails.
    bool Apply(mcToolpath& toolpath);

private:
    bool CutSegments(const mcMoveBytes& moves);
    void Clear();

    mcTPO_Engine engine_;
    std::vector<std::unique_ptr<mcTPO_SegmentMcToolpath>> segments_;
    std::vector<mcTPO_Segment*> pointers_;
    double limit_ = 0.0;
    bool ready_ = false;
};
