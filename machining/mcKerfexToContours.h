#pragma once
// An output sink that turns the moves of a toolpath into the rectangle of
// their XY box: the frame of the outline object that stands for an
// imported toolpath in the drawing. Arcs arrive as lines (it supports
// nothing) and rapids do not count.

#include "geometry/geBox2.h"
#include "machining/mcToolpathOutput.h"

#include <memory>

class mcTool;
class vdContourGroup;

class DZ_EXPORT mcKerfexToContours : public mcToolpathOutput {
    DECLARE_DYNAMIC(mcKerfexToContours)
public:
    // Keeps a copy of the toolpath's tool in the toolpath's units (failed()
    // when there is none) and the tolerance of the rectangle.
    mcKerfexToContours(const mcToolpath& toolpath, double tolerance);
    ~mcKerfexToContours() override;

    bool Supports(int) const override { return false; }
    // False when a group was already made; otherwise a new group, an empty
    // box and no moves.
    bool Begin(mcToolpathOutputData* data, mcToolpath* firstToolpath) override;
    bool NextToolpath(mcToolpathOutputData*) override { return false; }
    // Feeds, plunges and retracts grow the box; rapids count only. False
    // for any other kind.
    bool OutputMove(const mcToolpathMove& move, bool firstRapid) override;
    // The rectangle of the box, when it is not empty; false only when it
    // cannot be made.
    bool End() override;

    // The group made, which the caller then owns.
    std::unique_ptr<vdContourGroup> TakeContours();
    bool Failed() const { return failed_; }
    int MoveCount() const { return moves_; }

private:
    std::unique_ptr<mcTool> tool_;
    bool failed_ = false;
    double tolerance_;
    geBox2 box_;
    std::unique_ptr<vdContourGroup> group_;
    int moves_ = 0;
};
