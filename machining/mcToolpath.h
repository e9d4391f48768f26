#pragma once
// The base of every toolpath: its name and identity, the cutter it was
// calculated with, its position data, the vectors it was made from, the
// parameters of the form that made it, and its moves in one packed move
// list (mcMoveList.h) that the output sinks, the 3D view, the statistics,
// the ordering engine and the project file read. A toolpath is a 3D
// drawable and a parameter object. Its kinds: mcCompositeToolpath,
// mcContourGroupToolpath, and the calculations' own.
//
// CONTRACT
// - The move list is either absent (IsEmpty) or a block that passed
//   CheckMoveList: SetMoveList and loading refuse anything else, leaving
//   the toolpath as it was. Edits keep it valid.
// - Saving and loading hold the moves to one rule: a valid list with every
//   point within the drawing's reach. An edit may carry moves beyond it;
//   saving such a toolpath throws OutOfReachException.
// - Every operation that changes coordinates empties the cached box and
//   statistics; the machining time is recomputed only on request.
// - The toolpath owns its tool, its entity group and its move list.
// - Parameters it reads: "IsRotaryToolpath" (bool), "EditingDialog" and
//   "ToolpathType" (strings the forms write), "_SimulationMinZ" (double).
//
// IMPLEMENTATION DETAILS
// Stored form, version 4: int32 version, GUID id, string name, the tool as
// an object (or null), the position data record, bool has-entity-group and
// the group as an object, int32 move-list size n and n raw bytes, bool
// source flag (from 2), the parameter list and the group GUID (from 3), bool
// visible (from 4; written as IsVisible()).

#include "geometry/geBox2.h"
#include "geometry/geMatrix3.h"
#include "machining/mcMoveList.h"
#include "machining/mcToolpathPosData.h"
#include "scene/k3dDrawable.h"
#include "platform/Export.h"
#include "platform/Guid.h"
#include "util/utParameterObject.h"

#include <QString>

#include <memory>

class k3dGraphicsView;
class mcTool;
class mcToolpathOutput;
class rlfRelief;
class veEntityGroup;

// Lengths of a toolpath's moves by kind, in document units, and its lowest
// Z; a cache, emptied whenever the moves change.
struct mcToolpathStatistics {
    bool valid = false;
    double feedLength = 0.0;
    double plungeLength = 0.0;
    double retractLength = 0.0;
    double rapidLength = 0.0;
    double minZ = 0.0;

    void Clear() { *this = mcToolpathStatistics{}; }
};

class DZ_EXPORT mcToolpath : public k3dDrawable, public utParameterObject {
    DECLARE_SERIAL(mcToolpath)
public:
    // A new id, no tool, default position data, no entity group, no moves.
    mcToolpath();
    // Copies the position data (defaults when null); takes tool and group.
    mcToolpath(const QString& name, std::unique_ptr<mcTool> tool, const mcToolpathPosData* posData,
               std::unique_ptr<veEntityGroup> entityGroup);
    ~mcToolpath() override;

    void Serialize(CArchive& ar) override;
    // The moves, then the cut outline, by the two drawing switches.
    bool Draw(k3dGraphicsView& view) override;
    // The box of every visited record's start and end.
    void ComputeBoundingBox() override;

    // ---- Operations the kinds override -----------------------------------
    // Nothing in the base.
    virtual void Edit();
    // (x, y) of every move through the matrix; z and a kept.
    virtual void Transform(const geMatrix3& m);
    // Shifts the cutting moves by zOffset (moves at the safe Z above the
    // material stay), then, when the position data differ, moves the safe
    // plane and the home point to the new data and takes them.
    virtual void ApplyPositionData(const mcToolpathPosData* data, double zOffset, const mcMaterialBlock& material);
    // Simulates the cut into the material through the sink, or into a
    // simulation sink made for this toolpath when none is given (begun and
    // ended here).
    virtual bool Simulate(rlfRelief* relief, k3dGraphicsView* view, mcToolpathOutput* sink,
                          const mcMaterialBlock& material);
    // Adds this toolpath's lengths into the record and lowers its minimum Z.
    virtual void ComputeStatistics(mcToolpathStatistics& statistics);
    virtual bool IsEmpty() const { return moves_.empty(); }
    // The first record, or null without moves.
    virtual const std::uint8_t* GetMoveList() const { return moves_.empty() ? nullptr : moves_.data(); }
    // All FLT_MAX without moves.
    virtual mcMovePoint GetLastPoint() const;
    virtual mcMovePoint GetFirstCutPoint() const;
    // Takes the block when it is a valid move list (an empty block removes
    // the moves); false, with nothing changed, otherwise.
    virtual bool SetMoveList(mcMoveBytes moves);
    // Sends every move to the sink; false when the sink stops it or a
    // rotary toolpath meets a sink without rotary support.
    virtual bool Output(mcToolpathOutput* sink, bool firstToolpath);
    // The XY box of the feeds and plunges; empty when none.
    virtual geBox2 GetCutBox2D() const;
    // Every coordinate times the factor; nothing for a factor of 0 or less.
    virtual void Scale(double factor);
    // No move below z.
    virtual void ClampMinZ(double z);

    // ---- Identity and members --------------------------------------------
    const GUID& GetId() const { return id_; }
    void SetId(const GUID& id) { id_ = id; }
    const GUID& GetGroupId() const { return groupId_; }
    void SetGroupId(const GUID& id) { groupId_ = id; }
    bool HasGroupId() const;
    // The GUID is not nil and is the group id.
    bool IsInGroup(const GUID& group) const;
    const QString& GetName() const { return name_; }
    // An empty name is ignored.
    void SetName(const QString& name);
    mcTool* GetTool() const { return tool_.get(); }
    // A clone of the tool in its own units replaces the tool; false for
    // null or a failed clone.
    bool SetToolCopy(const mcTool* tool);
    const mcToolpathPosData& GetPosData() const { return posData_; }
    mcToolpathPosData& PosData() { return posData_; }
    veEntityGroup* GetEntityGroup() const { return entityGroup_.get(); }
    void SetEntityGroup(std::unique_ptr<veEntityGroup> group);
    bool GetSourceFlag() const { return sourceFlag_; }
    void SetSourceFlag(bool flag) { sourceFlag_ = flag; }
    bool GetDrawMoves() const { return drawMoves_; }
    void SetDrawMoves(bool on) { drawMoves_ = on; }
    bool GetDrawCutOutline() const { return drawCutOutline_; }
    void SetDrawCutOutline(bool on) { drawCutOutline_ = on; }

    const mcMoveBytes& MoveBytes() const { return moves_; }
    int GetMoveListSize() const { return static_cast<int>(moves_.size()); }

    // The cached statistics, computed when not valid (a minimum Z never
    // lowered reads 0).
    mcToolpathStatistics& GetStatistics();
    // Seconds; cached unless -1 or asked to recompute.
    int GetMachiningTime(bool recompute);

    // ---- Edits and drawing -----------------------------------------------
    // The home point becomes p; the start record and the rapid after it are
    // rewritten to start there. False when the list does not begin with a
    // start point followed by a rapid (the home point is kept then).
    bool SetStartPoint(const mcMovePoint& p);
    // Many cut segments become one: rapids after a segment end become
    // feeds, inner segment records go, the list ends at the home point.
    // False when the list has no segment start or no segment end.
    bool JoinSegments();
    bool DrawMoves(k3dGraphicsView& view);
    bool DrawCutOutline(k3dGraphicsView& view);
    // Empties the cached box and statistics.
    void ClearCaches();

protected:
    mcMoveBytes& Moves() { return moves_; }
    mcToolpathStatistics& CachedStatistics() { return statistics_; }

private:
    GUID id_;
    GUID groupId_;
    QString name_;
    std::unique_ptr<mcTool> tool_;
    mcToolpathPosData posData_;
    mcToolpathStatistics statistics_;
    bool drawMoves_ = true;
    bool drawCutOutline_ = false;
    std::unique_ptr<veEntityGroup> entityGroup_;
    mcMoveBytes moves_;
    bool sourceFlag_ = false;
    int machiningTime_ = -1;
};

// Reads one object record that must hold a toolpath kind (or null); any
// other class throws ArchiveException.
DZ_EXPORT CArchive& operator>>(CArchive& ar, std::unique_ptr<mcToolpath>& toolpath);

namespace dz::machining {

// The length of a move whose a values turn the work: walked as a helix in
// int(|Δa| x 2 + 0.5) + 1 steps, at most 4096; the 3D distance when both a
// are 0.
DZ_EXPORT double RotaryMoveLength(const mcMovePoint& start, const mcMovePoint& end);
// The points of that helix (from start, which is included when asked).
DZ_EXPORT void AppendHelixPoints(const mcMovePoint& start, const mcMovePoint& end, bool includeStart,
                                 std::vector<gePoint3>& points);

} // namespace dz::machining
