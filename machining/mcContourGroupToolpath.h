#pragma once
// Turns a group of ready-made cutting contours into moves: every contour is
// cut at each pass depth, the contours linked by retracts, rapids and
// plunges, or by straight feeds where the contour sorting marked two
// contours as linked, optionally ramping down into each new depth. Pocket
// clearing, V-bit carving and the vector texture make their moves through
// it. The whole move list is written by the constructor.
//
// CONTRACT
// - The contours, the ramping record and the depths stay the caller's.
// - Every cut segment is closed: a linked last contour (of the group or of
//   a level) retracts and ends its segment like any other.
// - Bezier spans are cut along their flattened points, arcs through
//   AddArcOrLineRecords at 0.01 of the tool's radius, or at a finer arc
//   tolerance the calculation asks for.
//
// IMPLEMENTATION DETAILS
// Stored form: the mcToolpath record, then int32 version 2, the depths
// record, bool groupPasses (from version 2). levelByLevel is not stored.

#include "machining/mcToolpath.h"
#include "machining/mcToolpathDepths.h"

class mcArcFlattenings;
class mcMoveListWriter;
class mcMaterialBlock;
class mcRampingData;
class vdContourGroup;

class DZ_EXPORT mcContourGroupToolpath : public mcToolpath {
    DECLARE_SERIAL(mcContourGroupToolpath)
public:
    mcContourGroupToolpath();
    // The order of the passes. groupPasses off: each contour at all depths
    // before the next. On: all contours at one depth before the next
    // (levelByLevel), or each run of linked contours at all depths before
    // the next run. Both switches are stored as given.
    struct PassOrder {
        bool groupPasses = false;
        bool levelByLevel = false;
    };
    // The depths lie below the top of the material. arcTolerance: above 0,
    // arcs are flattened at most this far from themselves (when finer than
    // the tool's share).
    mcContourGroupToolpath(const QString& name, std::unique_ptr<mcTool> tool, const mcToolpathDepths& depths,
                           const PassOrder& order, const mcToolpathPosData* posData, const mcMaterialBlock& material,
                           const mcRampingData* ramping, const vdContourGroup* contours,
                           std::unique_ptr<veEntityGroup> entityGroup, double arcTolerance = 0.0);

    void Serialize(CArchive& ar) override;
    // Selects the source vectors in the open document.
    void Edit() override;

    const mcToolpathDepths& GetDepths() const { return depths_; }
    bool GetGroupPasses() const { return groupPasses_; }
    bool GetLevelByLevel() const { return levelByLevel_; }

    // The move list for the contours: measured with a measuring writer,
    // written with a sized one (see mcMoveListWriter.h).
    bool BuildMoveList(const vdContourGroup& contours, const mcMaterialBlock& material, const mcRampingData* ramping,
                       mcMoveListWriter& out) const;

private:
    // BuildMoveList with the arcs' flattenings kept between the passes.
    bool WriteMoves(const vdContourGroup& contours, const mcMaterialBlock& material, const mcRampingData* ramping,
                    mcArcFlattenings& flattenings, mcMoveListWriter& out) const;

    mcToolpathDepths depths_;
    bool groupPasses_ = false;
    bool levelByLevel_ = false;
    // Not stored: the move list is made once, by the constructor.
    double arcTolerance_ = 0.0;
};
