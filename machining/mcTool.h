#pragma once
// A cutter: its kind, its identity, its cutting values, the outline of the
// right half of its side profile and two sampled profile curves built from
// that outline (height at a radius, radius at a height). Every toolpath owns
// one tool, the tool database holds a list of them, and the simulation
// stamps a tool into the material's height grid. The nine concrete kinds
// derive from it and answer the profile questions their geometry decides.
//
// CONTRACT
// - Lengths are stored in the tool's own units (the data's ToolInMM). Every
//   query takes the units wanted (inMM) and converts by 25.4 in single
//   precision; stored lengths change only by CopyFrom and mcToolData::Copy.
// - 9999999 (kNoValue) from a raw curve lookup means the point lies outside
//   the cutter. A tool without a shape has no curves; its raw lookups answer
//   kNoValue and the profile queries fall back to the maximum radius or
//   height, so no query fails.
// - A kind whose own values are unusable (not finite, or an angle that
//   would make a slope of 0 or an endless one) is made without a shape, so
//   that callers that need the outline drop it; the same values in a stored
//   record are refused.
// - Reading checks every count and size against the record, the stored
//   kind against the class and every value for being finite.
// - Stamping (mcToolStamping.cpp) works in single precision with table
//   square roots; see BeginStamping.

#include "geometry/vdToolProfile.h"
#include "machining/mcMovePoint.h"
#include "machining/mcToolData.h"
#include "machining/mcToolDrawState.h"
#include "machining/mcToolType.h"
#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

#include <memory>
#include <vector>

class CArchive;
class mcStampMonitor;
class rlfRelief;
class utCurveInterpolator;
class utParameterList;
class veContourData;

class DZ_EXPORT mcTool : public CObject, public vdToolProfile {
    DECLARE_SERIAL(mcTool)
public:
    // "No value" of the profile lookups: outside the cutter.
    static constexpr float kNoValue = 9999999.0f;

    // New GUID, kind 0, no data values, no curves, shape or extra
    // parameters.
    mcTool();
    // New GUID; the data copied in its own units; maximum radius half of
    // ToolDia (0 when that is not a finite number).
    mcTool(mcToolType type, const mcToolData& data);
    ~mcTool() override;
    mcTool(const mcTool&) = delete;
    mcTool& operator=(const mcTool&) = delete;

    // int32 version 2, int32 type, float maximum radius, float maximum
    // height, the data record, two object slots for the curves (written
    // empty), int32 shape size and the shape record's bytes, the GUID, the
    // extra parameter list as an object or null.
    void Serialize(CArchive& ar) override;

    // ---- Operations the kinds override ---------------------------------
    virtual QString GetDescription() const;
    virtual void NewId();
    // A copy in the asked units, or null.
    virtual std::unique_ptr<mcTool> Clone(bool inMM) const;
    // A copy grown by the allowance in the asked units, or null.
    virtual std::unique_ptr<mcTool> CreateOffsetTool(double allowance, bool inMM) const;
    // The profile's height above the tip at a radius; beyond the cutter the
    // maximum height. Single precision, returned as double for the
    // carving clean-up's interface.
    double GetHeightAtRadius(float radius, bool inMM) const override;
    // The profile's radius at a height above the tip; above the cutter the
    // maximum radius. Single precision.
    virtual double GetRadiusAtHeight(float height, bool inMM) const;
    // The radius of the flat at the tip; 0 for pointed and round tools.
    double GetFlatRadius(bool inMM) const override;
    virtual void SetDefaultName();
    // A null or empty text is ignored.
    virtual void SetName(const QString& name);
    virtual bool HasFlatBottom() const;
    virtual float GetConeHeight(bool inMM) const;
    // The included angle in degrees; 0 for tools without one.
    virtual double GetAngle() const;
    // The data's name as wide text (a null text when it has none).
    virtual QString GetName() const;
    // ClearStepover converted; Stepover when that is 0 or less.
    virtual float GetClearStepover(bool inMM) const;
    virtual bool IsSameTool(const mcTool* other) const;
    // How many passes of the step reach the total depth.
    virtual int GetNumSteps(double step, double total) const;
    // The depth of pass index.
    virtual float GetStepDepth(int index, double step) const;
    // Lowers the cells of the window within the radius to the tip height
    // plus the profile; true when any cell changed.
    virtual bool StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                               rlfRelief& grid);
    // The lowest tip height at (x, y) for which the profile stays on or
    // above every cell of the window within the radius; kNoValue when no
    // cell with material is within reach and the floor is kNoValue.
    virtual float GetGridContactHeight(double x, double y, float floor, int col0, int col1, int row0, int row1,
                                       double radiusSq, const rlfRelief& grid) const;
    // Holds its place among the operations; nothing asks it.
    virtual bool QueryReserved() const { return false; }

    // ---- Shared operations ---------------------------------------------
    mcToolType GetType() const { return static_cast<mcToolType>(type_); }
    std::int32_t GetTypeCode() const { return type_; }
    const GUID& GetId() const { return guid_; }
    // A tool described elsewhere (a script's tool record) takes its id.
    void SetId(const GUID& id) { guid_ = id; }
    const mcToolData& GetData() const { return data_; }
    // For the forms that edit the values; lengths stay in the tool's units.
    mcToolData& Data() { return data_; }
    bool InMM() const { return data_.ToolInMM; }
    bool HasShape() const { return shape_ != nullptr; }
    bool HasCurves() const { return heightAtRadius_ != nullptr && radiusAtHeight_ != nullptr; }
    const veContourData* GetShape() const { return shape_.get(); }
    const utCurveInterpolator* GetHeightAtRadiusCurve() const { return heightAtRadius_.get(); }
    const utCurveInterpolator* GetRadiusAtHeightCurve() const { return radiusAtHeight_.get(); }
    const utParameterList* GetExtraParameters() const { return extraParameters_.get(); }
    // In the tool's own units.
    float GetMaxRadius() const { return maxRadius_; }
    float GetMaxHeight() const { return maxHeight_; }

    void SetLocked(bool locked) { data_.SetLocked(locked); }
    bool IsLocked() const { return data_.IsLocked(); }

    // The maximum radius, Stepdown and Stepover in the asked units.
    float GetRadius(bool inMM) const;
    float GetStepdown(bool inMM) const;
    float GetStepover(bool inMM) const;
    // Raw curve lookups: kNoValue beyond the maximum radius (height).
    float GetDepthAtRadius(float radius, bool inMM) const;
    float GetRadiusAtDepth(float height, bool inMM) const;

    // Same ToolDia exactly, same units, same tool number.
    bool IsSameToolData(const mcTool* other) const;
    // Both with a shape, same units, Stepover and Stepdown within 0.001.
    bool IsSimilar(const mcTool* other) const;
    // Both with a shape, same RateUnits and SpindleSpeed, feeds within
    // 0.001.
    bool IsSimilarData(const mcTool* other) const;

    // Makes this tool a copy of the source in the asked units (the body of
    // every kind's Clone); false when the copy is incomplete.
    bool CopyFrom(const mcTool& source, bool inMM);
    // Builds both profile curves from the outline (x the radius, y the
    // height above the tip, starting at the tip on the axis) and makes it
    // the shape; false, leaving the tool without curves, when the outline
    // is not plausible or cannot be sampled.
    bool SetShape(std::unique_ptr<veContourData> outline);
    bool SetShape(const veContourData& outline);
    // Whether every part of the outline (arcs and Bezier segments with
    // their whole reach) lies within a metre (or 1000/25.4 inches, by the
    // tool's units) of the origin on both axes.
    bool IsPlausibleShape(const veContourData& outline) const;

    // ---- Stamping into a height grid (the simulation) ------------------
    // Binds the grid and the monitor (may be null) and takes the grid's
    // mean cell size as the stamping step. False, binding nothing, for a
    // grid without tiles or with cell sizes that are not positive.
    bool BeginStamping(rlfRelief* grid, mcStampMonitor* monitor);
    // Stamps one move; returns the radius of the last stamp (0 when nothing
    // was stamped).
    float StampMove(const mcMovePoint& start, const mcMovePoint& end, bool stampStart, float top, bool inMM,
                    rlfRelief& grid);
    // Unbinds the grid, flushes and unbinds the monitor.
    bool EndStamping();
    // Point stamps spaced at the stamping step along the move.
    float StampAlongLine(const mcMovePoint& start, const mcMovePoint& end, bool stampStart, float top, bool inMM,
                         rlfRelief& grid, float length);
    // One stamp; the radius used, 0 when the tip is above the top.
    float StampAtPoint(const mcMovePoint& tip, float top, bool inMM, rlfRelief& grid);
    // The window of half width n around a cell, clamped to the grid; false
    // when it lies wholly outside.
    static bool ClipToGrid(long long col, long long row, long long n, const rlfRelief& grid, int& col0, int& col1,
                           int& row0, int& row1);
    // The wireframe to draw next (the first one without advance), in the
    // asked units.
    const std::vector<gePoint3>& GetWireframe(bool inMM, bool advance);
    const mcToolDrawState& GetDrawState() const { return *drawState_; }
    void BuildWireframes();

protected:
    // The profile height at a distance from the axis, in the tool's units,
    // for the stamping loops: the height-at-radius curve.
    float CurveHeight(float distance) const;
    // Length conversions between the tool's units and the asked ones.
    float ToToolUnits(float value, bool inMM) const;
    float FromToolUnits(float value, bool inMM) const;
    // The factor that turns the source's stored lengths into inMM units.
    static double StoredFactor(bool fromInMM, bool toInMM);
    void SetType(mcToolType type) { type_ = static_cast<std::int32_t>(type); }
    void SetMaxRadius(float radius) { maxRadius_ = radius; }
    void SetMaxHeight(float height) { maxHeight_ = height; }
    // Fills "%s" in a string-table format with the texts in order.
    static QString FillFormat(int stringId, const std::vector<QString>& values);
    // The units word ("mm" or "pulgadas") of this tool.
    QString UnitsWord() const;
    // Twice the maximum radius with 3 decimals (4 for an inch tool).
    QString DiameterText() const;
    QString LengthText(double value) const;
    // Reading a kind: the stored type must be the kind's.
    void RequireStoredType(mcToolType expected, const char* className) const;
    // Leaves the tool without shape, curves and wireframes.
    void DropShape();
    // An offset tool: maximum radius and height grow by the allowance, the
    // diameter by twice it.
    void GrowForOffset(double allowance);

    // The start of every kind's Clone: a new tool of the kind copied from
    // this one; null when the copy is incomplete.
    template <class Kind>
    std::unique_ptr<Kind> CopyAs(bool inMM) const
    {
        auto copy = std::make_unique<Kind>();
        if (!copy->CopyFrom(*this, inMM))
            return nullptr;
        return copy;
    }

    // The body of a kind's CreateOffsetTool: null for a negative allowance,
    // the clone for none; otherwise the clone grown, then grow (Kind&)
    // grows the kind's own value and rebuilds the outline, answering
    // whether it has one.
    template <class Kind, class Grow>
    std::unique_ptr<mcTool> OffsetAs(double allowance, bool inMM, const Grow& grow) const
    {
        if (!(allowance >= 0.0))
            return nullptr;
        std::unique_ptr<mcTool> copy = Clone(inMM);
        if (!copy || allowance == 0.0)
            return copy;
        copy->GrowForOffset(allowance);
        if (!grow(static_cast<Kind&>(*copy)))
            return nullptr;
        return copy;
    }

private:
    void BuildWireframe(int index, double startAngle, const std::vector<gePoint2>& points);
    // Copies the source's wireframes when they were built from an outline
    // equal to this tool's, for its radius and units; false otherwise.
    bool TakeWireframesOf(const mcTool& source);

    GUID guid_;
    std::int32_t type_ = 0;
    float maxRadius_ = 0.0f;
    float maxHeight_ = 0.0f;
    mcToolData data_;
    std::unique_ptr<mcToolDrawState> drawState_;
    // Never changed once made: copies in the same units share them.
    std::shared_ptr<const utCurveInterpolator> heightAtRadius_;
    std::shared_ptr<const utCurveInterpolator> radiusAtHeight_;
    std::unique_ptr<veContourData> shape_;
    std::unique_ptr<utParameterList> extraParameters_;
};

// Reads one object polymorphically and accepts it only when it is a tool;
// anything else throws ArchiveException.
DZ_EXPORT CArchive& operator>>(CArchive& ar, std::unique_ptr<mcTool>& tool);

namespace dz::machining {

// With v = b - a and w = c - a in x and y: -1 when c projects outside the
// segment (v·w <= 0 or v·w >= |v|²), else the squared distance from c to
// the segment.
DZ_EXPORT float DistanceToSegmentSq(const mcMovePoint& c, const mcMovePoint& a, const mcMovePoint& b);

} // namespace dz::machining
