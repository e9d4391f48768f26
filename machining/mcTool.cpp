/*
 * Provides what the tool kinds share: cutting data, unit conversion, profile lookups, copying and
 * the stored form. Sizes, curves and outline are held in the tool's own units, and the getters
 * convert at the boundary according to the caller's inMM flag. SetShape samples an outline into
 * two curves, height by radius and radius by height, from which the largest radius and height are
 * taken; lookups then read these curves. CopyFrom and Serialize have to keep outline, curves,
 * sizes and wireframes in step. The base versions of the kind-specific operations give neutral
 * answers such as null, zero or false.
 */
#include "machining/mcTool.h"
#include "platform/ArchiveVersion.h"
#include "util/UnitFactors.h"
#include "util/StringFormat.h"

#include "import/veContourData.h"
#include "import/veContourProfileWalk.h"
#include "platform/CArchive.h"
#include "resources/StringTable.h"
#include "util/GuidFunctions.h"
#include "util/NumberFormat.h"
#include "util/TextConversion.h"
#include "util/utCurveInterpolator.h"
#include "util/utParameterList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

using namespace dz::util;
using namespace dz::import;

// The 1 here is the class schema of the serial macro; the layout of the body is versioned
// separately by kVersion, which Serialize writes itself.
IMPLEMENT_SERIAL(mcTool, CObject, 1)

namespace {

constexpr std::int32_t kVersion = 2;
// Beziers in an outline are flattened to this before sampling.
constexpr double kFlattenToleranceMM = 0.001;
constexpr double kFlattenToleranceInch = 0.0000393700787;
// The spacing of the profile curves' samples.
constexpr double kCurveStepMM = 0.01;
// Not an exact conversion: 0.0004 inch is 0.01016 mm, so inch tools are sampled slightly more
// coarsely than metric ones.
constexpr double kCurveStepInch = 0.0004;
// No engraving or milling tool comes near a metre in radius or height: a
// stored outline reaching farther is damaged, and flattening it at the
// tolerance above could ask for millions of points.
constexpr double kMostShapeReachMM = 1000.0;
constexpr double kMostShapeReachInch = kMostShapeReachMM / kMmPerInch;
// Tools within this of each other's stepover, stepdown and feeds are
// similar.
constexpr double kSimilarTolerance = 0.001;

enum StringId { kUnitsWordMM = 125, kUnitsWordInch = 126 };

// Whether every part of the outline lies within reach of the origin on
// both axes. An arc from S to E with bulge b stays within a·max(1, |b|) of
// its chord's midpoint M (a the half chord): a minor arc lies inside the
// circle on its chord, a major one reaches its sagitta a·|b| from M. A
// Bezier segment stays inside the hull of its control points.
bool IsWithinReach(const veContourData& outline, double reach)
{
    // Both tests ask for "within" rather than "beyond", so a NaN coordinate or margin fails them
    // and the outline is refused.
    const auto inside = [reach](const gePoint2& p, double margin) {
        return std::fabs(p.x) + margin <= reach && std::fabs(p.y) + margin <= reach;
    };
    // An outline of n segments has n + 1 vertices; the last is tested as a point but starts no
    // segment, hence the break below.
    const int n = outline.SegmentCount();
    for (int i = 0; i <= n; ++i) {
        const gePoint2 s = outline.VertexPoint(i);
        if (!inside(s, 0.0))
            return false;
        if (i == n)
            break;
        switch (outline.VertexKind(i)) {
        case veContourData::kArc: {
            const gePoint2 e = outline.VertexPoint(i + 1);
            // Each coordinate is halved before the addition, so that two huge ones cannot overflow
            // the sum.
            const gePoint2 m{s.x * 0.5 + e.x * 0.5, s.y * 0.5 + e.y * 0.5};
            const double halfChord = std::hypot(e.x - s.x, e.y - s.y) * 0.5;
            // From (0,0) to (10,0) with bulge 2 the half chord is 5 and the margin 10, so x is
            // tested out to 5 + 10 = 15. With bulge 0.5 the margin stays 5.
            if (!inside(m, halfChord * std::max(1.0, std::fabs(outline.Bulge(i)))))
                return false;
            break;
        }
        case veContourData::kBezier:
            if (!inside(outline.Control1(i), 0.0) || !inside(outline.Control2(i), 0.0))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

mcTool::mcTool() : guid_(NewUuid()), drawState_(std::make_unique<mcToolDrawState>())
{
}

mcTool::mcTool(mcToolType type, const mcToolData& data) : guid_(NewUuid())
{
    // Passing the data's own unit flag keeps the numbers unconverted, so the radius derived below
    // is in the tool's units too.
    data_.Copy(data, data.ToolInMM);
    type_ = static_cast<std::int32_t>(type);
    const double radius = data.ToolDia / 2.0;
    // A diameter that is not finite gives radius 0, because Serialize refuses to read back a
    // radius that is not finite.
    maxRadius_ = std::isfinite(radius) ? static_cast<float>(radius) : 0.0f;
    drawState_ = std::make_unique<mcToolDrawState>();
}

mcTool::~mcTool() = default;

// ---- Units ---------------------------------------------------------------

float mcTool::ToToolUnits(float value, bool inMM) const
{
    // Here inMM tells the unit of the incoming value: 25.4 with inMM true becomes 1 for an inch
    // tool. In FromToolUnits it tells the unit wanted for the result.
    if (inMM == InMM())
        return value;
    return inMM ? value / kMmPerInchF : value * kMmPerInchF;
}

float mcTool::FromToolUnits(float value, bool inMM) const
{
    if (inMM == InMM())
        return value;
    return inMM ? value * kMmPerInchF : value / kMmPerInchF;
}

double mcTool::StoredFactor(bool fromInMM, bool toInMM)
{
    if (fromInMM == toInMM)
        return 1.0;
    // Meant as a multiplier from the first unit to the second, so inches to millimetres gives
    // 25.4.
    return toInMM ? kMmPerInch : kInchPerMm;
}

float mcTool::GetRadius(bool inMM) const
{
    return FromToolUnits(maxRadius_, inMM);
}

float mcTool::GetStepdown(bool inMM) const
{
    return FromToolUnits(static_cast<float>(data_.Stepdown), inMM);
}

float mcTool::GetStepover(bool inMM) const
{
    return FromToolUnits(static_cast<float>(data_.Stepover), inMM);
}

float mcTool::GetClearStepover(bool inMM) const
{
    const float clear = FromToolUnits(static_cast<float>(data_.ClearStepover), inMM);
    // A clearance stepover of zero or less means none was set, and the ordinary stepover stands in
    // for it.
    return clear > 0.0f ? clear : GetStepover(inMM);
}

// ---- Profile lookups -----------------------------------------------------

float mcTool::GetDepthAtRadius(float radius, bool inMM) const
{
    const float r = ToToolUnits(radius, inMM);
    // The limit is held in tool units, so the radius has to be converted before this comparison.
    // Past the limit, or without a curve, the caller gets kNoValue.
    if (r > maxRadius_ || !heightAtRadius_)
        return kNoValue;
    const float h = heightAtRadius_->GetValue(r);
    // The marker is passed on unconverted; scaling it would yield a number that callers no longer
    // recognise as "no value".
    return h == kNoValue ? kNoValue : FromToolUnits(h, inMM);
}

float mcTool::GetRadiusAtDepth(float height, bool inMM) const
{
    const float h = ToToolUnits(height, inMM);
    if (h > maxHeight_ || !radiusAtHeight_)
        return kNoValue;
    const float r = radiusAtHeight_->GetValue(h);
    return r == kNoValue ? kNoValue : FromToolUnits(r, inMM);
}

double mcTool::GetHeightAtRadius(float radius, bool inMM) const
{
    const float h = GetDepthAtRadius(radius, inMM);
    // For callers that need a usable number: a radius off the profile, or a tool without curves,
    // answers with the full height.
    return h == kNoValue ? FromToolUnits(maxHeight_, inMM) : h;
}

double mcTool::GetRadiusAtHeight(float height, bool inMM) const
{
    const float r = GetRadiusAtDepth(height, inMM);
    // The same fallback as for heights, here to the largest radius.
    return r == kNoValue ? FromToolUnits(maxRadius_, inMM) : r;
}

float mcTool::CurveHeight(float distance) const
{
    // Works directly in tool units and skips the radius limit, so the caller has to convert and
    // may receive whatever the curve returns outside its table. Without a curve the answer is 0,
    // not kNoValue.
    return heightAtRadius_ ? heightAtRadius_->GetValue(distance) : 0.0f;
}

// ---- Base answers of the kinds' operations -------------------------------

QString mcTool::GetDescription() const
{
    return QString();
}

void mcTool::NewId()
{
    // CopyFrom carries the id over, so a copy that is to count as a tool of its own needs this
    // call afterwards.
    guid_ = NewUuid();
}

std::unique_ptr<mcTool> mcTool::Clone(bool) const
{
    return nullptr;
}

std::unique_ptr<mcTool> mcTool::CreateOffsetTool(double, bool) const
{
    return nullptr;
}

double mcTool::GetFlatRadius(bool) const
{
    return 0.0;
}

void mcTool::SetDefaultName()
{
}

void mcTool::SetName(const QString& name)
{
    // An empty name is ignored, so a name once set cannot be cleared this way.
    if (name.isEmpty())
        return;
    data_.SetName(ToNarrow(name));
}

QString mcTool::GetName() const
{
    return data_.GetName() ? ToWide(*data_.GetName()) : QString();
}

bool mcTool::HasFlatBottom() const
{
    return false;
}

float mcTool::GetConeHeight(bool) const
{
    return 0.0f;
}

double mcTool::GetAngle() const
{
    return 0.0;
}

bool mcTool::IsSameTool(const mcTool*) const
{
    return false;
}

int mcTool::GetNumSteps(double step, double total) const
{
    // A step of zero or less counts as a single step and avoids the division. A NaN step passes
    // this test and is caught by the check on the quotient.
    if (step <= 0.0)
        return 1;
    const double count = total / step;
    if (std::isnan(count))
        return 1;
    // A total far beyond the step would not fit the count.
    if (count >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (count <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // The fraction is cut off: a total of 10 at a step of 3 gives 3, so the remaining 1 is left to
    // the caller.
    return static_cast<int>(count);
}

float mcTool::GetStepDepth(int index, double step) const
{
    // The index counts from 0, so index 2 at a step of 1.5 gives 4.5. Adding 1.0 in floating point
    // keeps INT_MAX from overflowing.
    return static_cast<float>((index + 1.0) * step);
}

bool mcTool::IsSameToolData(const mcTool* other) const
{
    // Diameters are compared exactly and without conversion, so the same cutter entered in the
    // other units is a different tool here.
    return other != nullptr && data_.ToolDia == other->data_.ToolDia && InMM() == other->InMM()
           && data_.ToolNumber == other->data_.ToolNumber;
}

bool mcTool::IsSimilar(const mcTool* other) const
{
    // The unit test comes before the differences because stepover and stepdown are compared as raw
    // numbers. Both tools also need a shape.
    return other != nullptr && HasShape() && other->HasShape() && InMM() == other->InMM()
           && std::fabs(data_.Stepover - other->data_.Stepover) <= kSimilarTolerance
           && std::fabs(data_.Stepdown - other->data_.Stepdown) <= kSimilarTolerance;
}

bool mcTool::IsSimilarData(const mcTool* other) const
{
    // Feed and plunge rates are compared as raw numbers, which only has meaning once the rate
    // units agree.
    return other != nullptr && HasShape() && other->HasShape() && data_.RateUnits == other->data_.RateUnits
           && std::fabs(data_.FeedRate - other->data_.FeedRate) <= kSimilarTolerance
           && std::fabs(data_.PlungeRate - other->data_.PlungeRate) <= kSimilarTolerance
           && data_.SpindleSpeed == other->data_.SpindleSpeed;
}

// ---- Texts ---------------------------------------------------------------

QString mcTool::FillFormat(int stringId, const std::vector<QString>& values)
{
    return FillResourceFormat(stringId, values);
}

QString mcTool::UnitsWord() const
{
    return dz::resources::ResourceString(InMM() ? kUnitsWordMM : kUnitsWordInch);
}

QString mcTool::LengthText(double value) const
{
    return FormatDouble(value, 0, InMM() ? 3 : 4, 0);
}

QString mcTool::DiameterText() const
{
    return LengthText(2.0 * maxRadius_);
}

// ---- Copying and the outline ---------------------------------------------

bool mcTool::CopyFrom(const mcTool& source, bool inMM)
{
    // Copying onto itself would reset the curves and outline before they were read, so it is
    // refused with nothing changed.
    if (&source == this)
        return false;
    guid_ = source.guid_;
    type_ = source.type_;
    // Multiplies each length copied below: an inch tool's radius of 0.25 copied to millimetres
    // becomes 6.35.
    const double factor = StoredFactor(source.InMM(), inMM);
    maxRadius_ = static_cast<float>(source.maxRadius_ * factor);
    maxHeight_ = static_cast<float>(source.maxHeight_ * factor);
    data_.Copy(source.data_, inMM);
    // Starts with a fresh draw state, so wireframes of the previous outline do not survive the
    // copy.
    drawState_ = std::make_unique<mcToolDrawState>();

    heightAtRadius_.reset();
    radiusAtHeight_.reset();
    shape_.reset();
    // False here means that no outline was copied; the id, type, sizes and cutting data have
    // already been taken over.
    if (!source.HasCurves() || !source.shape_)
        return false;
    if (factor == 1.0) {
        // Both tools now share the same curve objects. The other branch has to clone first, as
        // scaling a shared curve would change the source tool as well.
        heightAtRadius_ = source.heightAtRadius_;
        radiusAtHeight_ = source.radiusAtHeight_;
    } else {
        std::unique_ptr<utCurveInterpolator> heightAtRadius = source.heightAtRadius_->Clone();
        std::unique_ptr<utCurveInterpolator> radiusAtHeight = source.radiusAtHeight_->Clone();
        if (heightAtRadius)
            heightAtRadius->Scale(factor);
        if (radiusAtHeight)
            radiusAtHeight->Scale(factor);
        heightAtRadius_ = std::move(heightAtRadius);
        radiusAtHeight_ = std::move(radiusAtHeight);
    }
    // The outline is cloned even when unscaled, so each tool owns its own and may scale or drop
    // it.
    shape_ = source.shape_->Clone();
    if (!heightAtRadius_ || !radiusAtHeight_ || !shape_)
        return false;
    if (factor != 1.0)
        shape_->Scale(factor);

    extraParameters_.reset();
    if (source.extraParameters_) {
        extraParameters_ = std::make_unique<utParameterList>();
        extraParameters_->CopyFrom(source.extraParameters_.get());
    }
    // An outline copied unscaled gives the source's wireframes point for
    // point; every toolpath calculation clones its tool.
    if (factor != 1.0 || !TakeWireframesOf(source))
        BuildWireframes();
    return true;
}

bool mcTool::SetShape(const veContourData& outline)
{
    std::unique_ptr<veContourData> copy = outline.Clone();
    // Works on a copy because the owning overload may replace the outline by a flattened one and
    // keeps what it is given.
    return copy && SetShape(std::move(copy));
}

bool mcTool::IsPlausibleShape(const veContourData& outline) const
{
    return IsWithinReach(outline, InMM() ? kMostShapeReachMM : kMostShapeReachInch);
}

bool mcTool::SetShape(std::unique_ptr<veContourData> outline)
{
    // The old curves go first, so after a failure the lookups report no value rather than the
    // previous profile.
    heightAtRadius_.reset();
    radiusAtHeight_.reset();
    // Checked before flattening, which an outline of absurd size would turn
    // into millions of points.
    if (!outline || !IsPlausibleShape(*outline))
        return false;
    if (outline->HasBeziers()) {
        outline = outline->Flatten(false, InMM() ? kFlattenToleranceMM : kFlattenToleranceInch);
        if (!outline)
            return false;
    }

    const double step = InMM() ? kCurveStepMM : kCurveStepInch;
    const utProfileWalk walk = MakeProfileWalk(*outline);
    using Sampling = utCurveInterpolator::Sampling;
    // Both curves are built in locals and stored only once each has a table, so the tool never
    // ends up with just one of them.
    auto heightAtRadius = std::make_unique<utCurveInterpolator>(walk, step, Sampling{.keepLowest = true});
    if (!heightAtRadius->HasTable())
        return false;
    auto radiusAtHeight = std::make_unique<utCurveInterpolator>(walk, step, Sampling{.alongY = true});
    if (!radiusAtHeight->HasTable())
        return false;

    heightAtRadius_ = std::move(heightAtRadius);
    radiusAtHeight_ = std::move(radiusAtHeight);
    shape_ = std::move(outline);
    float low = 0.0f;
    // The upper ends of the two ranges become the tool's largest radius and height, replacing
    // earlier values; the lower ends are discarded. The lookups use these limits, so they have to
    // come from the same curves.
    radiusAtHeight_->GetRange(low, maxRadius_);
    heightAtRadius_->GetRange(low, maxHeight_);
    BuildWireframes();
    return true;
}

void mcTool::DropShape()
{
    // The largest radius and height are left as they are, which Serialize relies on when it calls
    // this after setting them.
    heightAtRadius_.reset();
    radiusAtHeight_.reset();
    shape_.reset();
    for (auto& wireframe : drawState_->wireframes)
        wireframe.reset();
    drawState_->wireframesComplete = false;
}

void mcTool::GrowForOffset(double allowance)
{
    maxRadius_ += static_cast<float>(allowance);
    maxHeight_ += static_cast<float>(allowance);
    // The allowance is added to each side, so 0.5 adds 0.5 to the radius and 1.0 to the diameter.
    // It is taken in tool units, and the curves and outline are not changed here.
    data_.ToolDia += 2.0 * allowance;
}

// ---- Stored form ---------------------------------------------------------

void mcTool::RequireStoredType(mcToolType expected, const char* className) const
{
    if (type_ != static_cast<std::int32_t>(expected))
        throw ArchiveException(ArchiveException::Cause::badClass,
                               std::string(className) + ": stored tool kind does not match the class");
}

void mcTool::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order of these writes is the file layout and has to match the reads below item for
        // item.
        ar << kVersion << type_ << maxRadius_ << maxHeight_;
        data_.Serialize(ar);
        // The curves are rebuilt from the shape on reading.
        ar.WriteObject(nullptr);
        // The two null objects fill the slots of the height and radius curves, which the reader
        // still expects before the outline.
        ar.WriteObject(nullptr);
        SerializeContourData(ar, shape_);
        ar << guid_;
        ar.WriteObject(extraParameters_.get());
        return;
    }

    const std::int32_t version = dz::platform::ReadVersion(ar, 1, kVersion, "mcTool::Serialize");
    // These values go into locals and reach the members only after the checks further down, so a
    // throw leaves type, sizes, id and outline as they were. The cutting data is the exception,
    // being read in place.
    std::int32_t type = 0;
    float maxRadius = 0.0f;
    float maxHeight = 0.0f;
    ar >> type >> maxRadius >> maxHeight;
    data_.Serialize(ar);
    std::unique_ptr<utCurveInterpolator> heightAtRadius = ar.ReadOwned<utCurveInterpolator>();
    std::unique_ptr<utCurveInterpolator> radiusAtHeight = ar.ReadOwned<utCurveInterpolator>();
    std::unique_ptr<veContourData> shape;
    try {
        SerializeContourData(ar, shape);
    } catch (const std::bad_alloc&) {
        throw StringException("mcTool::Serialize - out of memory");
    }
    // Version 1 holds neither an id nor extra parameters: such a tool keeps the id it already has
    // and ends up without extra parameters.
    GUID guid = guid_;
    std::unique_ptr<utParameterList> extraParameters;
    if (version >= 2) {
        ar >> guid;
        extraParameters = ar.ReadOwned<utParameterList>();
    }
    if (!IsToolTypeCode(type))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcTool: unknown tool kind");
    if (!std::isfinite(maxRadius) || !std::isfinite(maxHeight))
        throw ArchiveException(ArchiveException::Cause::badValue, "mcTool: value is not a finite number");

    type_ = type;
    maxRadius_ = maxRadius;
    maxHeight_ = maxHeight;
    guid_ = guid;
    extraParameters_ = std::move(extraParameters);
    // Clears any outline, curves and wireframes this object held before, since the stored tool may
    // have none to replace them.
    DropShape();
    // An outline beyond any tool's size is dropped as SetShape would refuse
    // it, with the curves stored beside it.
    if (shape && !IsPlausibleShape(*shape))
        shape.reset();
    if (shape) {
        // Stored curves are used only as a pair with tables. Tools written by the code above carry
        // nulls, so they take the SetShape path, which also derives the largest radius and height
        // anew from the outline.
        const bool curvesStored = heightAtRadius && heightAtRadius->HasTable() && radiusAtHeight
                                  && radiusAtHeight->HasTable();
        if (curvesStored) {
            heightAtRadius_ = std::move(heightAtRadius);
            radiusAtHeight_ = std::move(radiusAtHeight);
            shape_ = std::move(shape);
        } else {
            SetShape(std::move(shape));
        }
    }
    // Needed for the branch with stored curves, where SetShape has not run.
    BuildWireframes();
}

CArchive& operator>>(CArchive& ar, std::unique_ptr<mcTool>& tool)
{
    // The tool read from the archive replaces, and so destroys, the one the pointer held before.
    tool = ar.ReadOwned<mcTool>();
    return ar;
}
