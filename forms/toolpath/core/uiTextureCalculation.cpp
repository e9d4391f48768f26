/*
 * Builds a texture toolpath from a pattern of straight strokes laid over the material rectangle.
 * The strokes are clipped to the selected closed vectors, or to the material rectangle when
 * nothing is selected, and each remaining piece becomes a 3D cut that dips from the surface to its
 * full depth and rises again. The cuts are lowered by the start depth, wrapped in a contour
 * toolpath, keyed with the record and handed to the manager. Recalculation restores the record and
 * tool from a stored toolpath and repeats the same steps.
 */
#include "forms/toolpath/core/uiTextureCalculation.h"

#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "geometry/ClipShape.h"
#include "geometry/gePoint3.h"
#include "geometry/gpcHeap.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcRampingData.h"
#include "machining/mcTextureParameterData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathDepths.h"
#include "machining/mcToolpathParameterData.h"
#include "machining/vrTexturePattern.h"
#include "util/MetricUnits.h"
#include "util/utProgressBar.h"

#include <cmath>
#include <exception>
#include <vector>

namespace {

// Strokes within this many tolerances of nothing are not cut.
constexpr double kShortestStroke = 10.0;
// The depth profile is flattened at this many tolerances, and the strokes
// are clipped at this many.
constexpr double kProfileFlattening = 100.0;
constexpr double kClipTolerance = 10.0;
// ClipShape's operation that keeps the parts inside.
constexpr int kInside = 2;

const QString kEditingDialog = QStringLiteral("EditingDialog");

} // namespace

// Turns one straight piece into a cut that starts and ends at Z 0 and is deepest at its middle.
// Only X and Y of the two ends count; their Z is ignored. Returns null for a piece that is too
// short or has no dip.
std::unique_ptr<vdContour> uiTextureCalculation::MakeTextureStroke(const gePoint3& start, const gePoint3& end,
                                                                   const mcTextureParameterData& record)
{
    const double t = uiCalculation::DefaultTolerance();
    const double length = std::hypot(end.x - start.x, end.y - start.y);
    // Written as a negated comparison so that a length that is not a number is refused too. It
    // also keeps the later divisions by the length away from zero.
    if (!(length > kShortestStroke * t))
        return nullptr;
    const double lengthBase = record.Length.GetBaseValue();
    double depth = record.Depth.GetBaseValue();
    // A piece shorter than the base length is cut shallower in proportion, and the base depth is
    // the ceiling. With base depth 2, base length 20 and a drawn depth of 2, a piece 10 long gets
    // 2 * 10 / 20 = 1, while one 30 long would get 3 and is held at 2. A base length of 0 skips
    // the scaling and its division.
    if (lengthBase > 0.0)
        depth = std::min(depth, record.Depth.GetValue() * length / lengthBase);
    // The depth along the stroke, s across and z down: two cubic spans
    // meeting at the middle, flat at the ends.
    vdContour profile(t);
    const double L = length;
    const double e = depth;
    // The arguments are the two ends first, then the two control points. The control points at L/4
    // and 3L/4 lie at the full depth, so both spans run level into the middle and join there
    // without a kink.
    profile.AddBezier2D({0.0, 0.0}, {L / 2.0, -e}, {L / 8.0, -e / 8.0}, {L / 4.0, -e});
    profile.AddBezier2D({L / 2.0, -e}, {L, 0.0}, {3.0 * L / 4.0, -e}, {7.0 * L / 8.0, -e / 8.0});
    std::vector<gePoint2> points;
    // At least one point between the two ends is needed; without it the cut would not go below the
    // surface.
    if (profile.Flatten(points, kProfileFlattening * t) <= 2)
        return nullptr;
    // The unit direction maps the profile into space: its x is the distance along the stroke and
    // its y becomes Z. For a stroke from (10, 5) to (10, 13) the direction is (0, 1), and the
    // profile point (4, -1) lands at (10, 9, -1).
    const double ux = (end.x - start.x) / L;
    const double uy = (end.y - start.y) / L;
    auto stroke = std::make_unique<vdContour>(t);
    gePoint3 last{start.x, start.y, 0.0};
    // Starts at 1 because the first profile point is the stroke's start, already held in last.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const gePoint3 next{start.x + points[i].x * ux, start.y + points[i].x * uy, points[i].y};
        stroke->AddLine(last, next, 1);
        last = next;
    }
    return stroke;
}

// Returns the parts of the strokes inside the boundary, possibly an empty group. Null means no
// usable boundary, a cancelled run or an exception. *sources is filled only when the boundary
// comes from selected vectors; with the material rectangle it stays as the caller passed it.
std::unique_ptr<vdContourGroup> uiTextureCalculation::ClipTextureToBoundary(KorvaneCadDoc* document, uiCalculationFeedback& feedback,
                                                                            const vdContourGroup& strokes,
                                                                            std::unique_ptr<veEntityGroup>* sources,
                                                                            utProgressBar* progress)
{
    if (document == nullptr)
        return nullptr;
    const double t = uiCalculation::DefaultTolerance();
    std::unique_ptr<vdContourGroup> boundary;
    auto selected = std::make_unique<veEntityGroup>(*document);
    if (selected->GetCount() > 0) {
        // Open vectors are dropped because they enclose no area to clip against.
        uiCalculation::SourceContours source =
            uiCalculation::ContoursOfSources(document, std::move(selected), feedback, uiCalculation::OpenVectors::kDrop);
        // Selected objects that leave no closed vector give no texture.
        if (!source.contours)
            return nullptr;
        boundary = std::move(source.contours);
        *sources = std::move(source.sources);
    } else {
        const geBox2 box = document->GetToolpathMaterialRect();
        if (box.IsEmpty())
            return nullptr;
        auto rectangle = std::make_unique<vdContour>(t);
        // The four sides follow one another and the last returns to the first corner, so the
        // rectangle is closed as the clipping needs.
        rectangle->AddLine2D({box.minX, box.minY}, {box.maxX, box.minY}, 1);
        rectangle->AddLine2D({box.maxX, box.minY}, {box.maxX, box.maxY}, 1);
        rectangle->AddLine2D({box.maxX, box.maxY}, {box.minX, box.maxY}, 1);
        rectangle->AddLine2D({box.minX, box.maxY}, {box.minX, box.minY}, 1);
        boundary = std::make_unique<vdContourGroup>();
        boundary->AddTail(std::move(rectangle));
    }
    try {
        gpcHeap job;
        const ClipShape shape(boundary.get(), kClipTolerance * t);
        if (shape.IsEmpty())
            return nullptr;
        auto result = std::make_unique<vdContourGroup>();
        const int count = strokes.Count();
        int done = 0;
        for (const vdContour* stroke : strokes) {
            // Only the ends of a stroke are passed on, in 2D, so strokes must be straight and
            // carry no depth yet. One stroke can yield several pieces, for example when it crosses
            // a hole in the boundary.
            if (std::unique_ptr<vdContourGroup> pieces =
                    shape.ClipSegment(stroke->StartPoint2D(), stroke->EndPoint2D(), kInside))
                result->AppendGroup(std::move(pieces));
            ++done;
            if (progress != nullptr) {
                // The count is raised first, so four strokes report 25, 50, 75 and 100. The
                // division is reached only inside the loop, where count is at least 1.
                progress->SetProgress(100 * done / count);
                // Cancelling discards the pieces gathered so far, so no half-filled texture
                // reaches the toolpath.
                if (progress->IsCancelled())
                    return nullptr;
            }
        }
        return result;
    } catch (const std::exception&) {
        feedback.Tell({0, QStringLiteral("Internal Error occured while creating texture"), MB_OK});
        return nullptr;
    }
}

// True only when the manager has taken the toolpath. Every earlier stop, such as an empty pattern,
// nothing inside the boundary or a cancelled run, returns false before the manager is touched.
bool uiTextureCalculation::CreateTextureToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, mcTextureParameterData& record,
                                                 const mcToolpathPosData& posData, const mcTool* tool,
                                                 utProgressBar* progress)
{
    if (document == nullptr || tool == nullptr)
        return false;
    vrTexturePattern pattern(document->GetToolpathMaterialRect(), record.Length, record.Stepover, record.Overlap,
                             record.Angle);
    std::unique_ptr<vdContourGroup> strokes = pattern.DetachResult();
    if (!strokes || strokes->IsEmpty())
        return false;
    std::unique_ptr<veEntityGroup> sources;
    std::unique_ptr<vdContourGroup> clipped = ClipTextureToBoundary(document, feedback, *strokes, &sources, progress);
    strokes.reset();
    if (!clipped || clipped->IsEmpty())
        return false;
    vdContourGroup cuts;
    // Depth is added after clipping, so each piece has its own dip and comes back up to the
    // surface at the boundary. Shaping whole strokes first would leave cut ends standing at depth
    // along the edge.
    for (const vdContour* piece : *clipped)
        if (std::unique_ptr<vdContour> cut = MakeTextureStroke(piece->StartPoint3D(), piece->EndPoint3D(), record))
            cuts.AddTail(std::move(cut));
    if (cuts.IsEmpty())
        return false;
    // The sign of the start depth does not matter: 3 and -3 both lower the cuts by 3, taking a
    // lowest point of -1 to -4.
    if (record.StartDepth != 0.0)
        cuts.OffsetInZ(-std::fabs(record.StartDepth));
    // A single level at 0 is enough, as the cuts already carry their depth in their own Z.
    mcToolpathDepths depths;
    depths.AddDepth(0.0);
    const mcRampingData ramping;
    // The toolpath gets a clone of the tool, in the tool's own units, so the caller keeps its
    // tool. The sources move into the toolpath and are null when the material rectangle was the
    // boundary.
    auto toolpath = std::make_unique<mcContourGroupToolpath>(record.ToolpathName, tool->Clone(tool->InMM()), depths,
                                                             mcContourGroupToolpath::PassOrder{.levelByLevel = true},
                                                             &posData, document->MaterialBlock(), &ramping, &cuts,
                                                             std::move(sources));
    if (toolpath->IsEmpty())
        return false;
    // The keys go on first, so the check that follows sees the toolpath complete with its record,
    // and because ownership then passes to the manager.
    SetToolpathKeys(*toolpath, record);
    if (uiCalculation::RefuseUnstorableToolpath(feedback, *toolpath, record.ToolpathId))
        return false;
    return uiCalculation::HandToManager(document, std::move(toolpath), record.ToolpathId) != nullptr;
}

void uiTextureCalculation::SetToolpathKeys(mcToolpath& toolpath, const mcTextureParameterData& record)
{
    toolpath.SetString(kEditingDialog, QString::fromLatin1(kEditingKey));
    record.WriteParameters(&toolpath);
}

bool uiTextureCalculation::ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, mcTextureParameterData& record,
                                                  std::unique_ptr<mcTool>& tool)
{
    if (!uiCalculation::ReadToolpathIdentity(document, toolpath, record.ToolpathName, record.ToolpathId, tool))
        return false;
    ReadToolpathValues(toolpath, record);
    return true;
}

// A stored record wins outright, and the separate keys are read only in its absence. A missing key
// leaves the value the record already has, so the caller's defaults survive.
void uiTextureCalculation::ReadToolpathValues(mcToolpath& toolpath, mcTextureParameterData& record)
{
    if (mcTextureParameterData::IsStoredIn(&toolpath)) {
        record.ReadParameters(&toolpath);
        return;
    }
    const auto base = [&toolpath](const char* key, utRandomValue& value) {
        value.SetValue(toolpath.GetDouble(QString::fromLatin1(key), value.GetBaseValue()));
    };
    base("Depth", record.Depth);
    base("Length", record.Length);
    base("Stepover", record.Stepover);
    // The key and the field differ in name here; toolpaths holding the separate keys are read by
    // this spelling.
    base("Stepalong", record.Overlap);
    base("Angle", record.Angle);
    record.StartDepth = toolpath.GetDouble(QStringLiteral("StartDepth"), record.StartDepth);
    record.LengthSlider = toolpath.GetInt(QStringLiteral("LengthSliderVal"), record.LengthSlider);
    record.DepthSlider = toolpath.GetInt(QStringLiteral("DepthSliderVal"), record.DepthSlider);
    record.StepoverSlider = toolpath.GetInt(QStringLiteral("StepoverSliderVal"), record.StepoverSlider);
    record.OverlapSlider = toolpath.GetInt(QStringLiteral("OverlapSliderVal"), record.OverlapSlider);
}

// Reading the parameters also selects the toolpath's source vectors, which the clipping then picks
// up as its boundary, so the read must come before the calculation. An unattended feedback takes
// the place of the form's.
bool uiTextureCalculation::Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData,
                                       utProgressBar* progress)
{
    mcTextureParameterData record;
    std::unique_ptr<mcTool> tool;
    if (!ReadToolpathParameters(document, toolpath, record, tool))
        return false;
    uiUnattendedFeedback unattended;
    return CreateTextureToolpath(document, unattended, record, posData, tool.get(), progress);
}
