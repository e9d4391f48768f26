#pragma once
// Cuts along contours, outside, inside or on the line: every contour is
// one segment that is cut at each depth pass in turn, entered by a plunge
// or a ramp, lifting the cutter over the holding tabs (tab spans, whose z
// is the tab's height above the bottom of the cut) on the passes that
// reach below them. The move list is written once, by the constructor.
//
// CONTRACT
// - The contours are the caller's. While the moves are made they are
//   reversed for the cut direction, their starts moved and spans split where
//   ramps end; the reversal is undone before the constructor returns.
// - Without contours, or without passes, the toolpath has no moves.
// - The preview (when asked) receives a copy of the contours as cut, leads
//   included; leadTrimmed tells whether a lead was cut back or dropped.
//
// IMPLEMENTATION DETAILS
// Stored form: the mcToolpath record, then int32 version 2, the
// mcProfileToolpathData record and the tolerance (double, version 2).

#include "machining/mcProfileToolpathData.h"
#include "machining/mcToolpath.h"

#include <memory>

class mcLeadData;
class mcMaterialBlock;
class mcMoveListWriter;
class mcRampingData;
class vdContourGroup;

class DZ_EXPORT mcProfileToolpath : public mcToolpath {
    DECLARE_SERIAL(mcProfileToolpath)
public:
    // Empty data, tolerance 0, no moves: what loading fills.
    mcProfileToolpath();
    // moveStarts: closed contours start at the span end nearest to where
    // the one before ended. tolerance: the flattening tolerance of the
    // passes; above 0 arcs stay whole. The depths lie below the top of the
    // material.
    mcProfileToolpath(const QString& name, std::unique_ptr<mcTool> tool, const mcToolpathPosData* posData,
                      const mcMaterialBlock& material, const mcProfileToolpathData& data, const mcRampingData& ramping, const mcLeadData& leads,
                      vdContourGroup* contours, std::unique_ptr<veEntityGroup> entityGroup, bool moveStarts,
                      double tolerance, bool* leadTrimmed, std::unique_ptr<vdContourGroup>* preview);

    void Serialize(CArchive& ar) override;
    // Writes the keys of the profile form into the parameter list and opens
    // the form on this toolpath.
    void Edit() override;

    // Where a ramp that ends inside a span stops: at the span's nearer end,
    // or exactly there (the span is split).
    enum class RampEnds { nearerSpanEnd, exact };
    // One pass of the move writer over the contours (which it may change:
    // starts and ramp ends).
    bool WriteMoves(vdContourGroup& contours, const mcMaterialBlock& material, mcMoveListWriter& out, bool moveStarts,
                    const mcRampingData& ramping,
                    RampEnds rampEnds) const;

    const mcProfileToolpathData& GetData() const { return data_; }
    double GetTolerance() const { return tolerance_; }

private:
    mcProfileToolpathData data_;
    double tolerance_ = 0.0;
};
