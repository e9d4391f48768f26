/*
 * Calls the queries and the changing operations of geometry, tools, curves and random values
 * without checking the answers. ReadUseAndRoundTrip reads objects from an archive, hands each
 * non-null one to ExerciseObject, which picks the exercise by run-time type, and then requires a
 * stable round trip. Groups lead on to their contours and contours to their spans. Changes are
 * made on clones or copies, so the object written back is not the one changed.
 */
#include "fuzz/FuzzExercise.h"

#include "fuzz/FuzzModelExercise.h"
#include "fuzz/FuzzSupport.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdSpan.h"
#include "machining/mcTool.h"
#include "geometry/rlfRelief.h"
#include "platform/CArchive.h"
#include "util/utCurveInterpolator.h"
#include "util/utParameter.h"
#include "util/utParameterList.h"
#include "util/utRandomValue.h"

#include <cmath>
#include <exception>
#include <vector>

namespace {

// The tolerance the uses flatten at, as drawing and machining do.
constexpr double kUseTolerance = 0.01;
// The simulated sheet a tool is stamped into: cells of 0.25 over 8 x 8.
constexpr int kSheetCells = 32;
constexpr float kSheetSize = 8.0f;

} // namespace

void ExerciseSpan(const vdSpan& span)
{
    span.GetLength(kUseTolerance);
    span.ChordLength();
    span.PointAtParameter(0.5);
    double t = 0.0;
    gePoint2 nearest;
    span.ClosestDistSq({0.0, 0.0}, &t, &nearest);
    // The clone is reversed and doubled in size before the cut, so Split works on a span that
    // differs from the one read.
    if (std::unique_ptr<vdSpan> copy = span.Clone()) {
        copy->Reverse();
        copy->Transform(dz::geometry::ScalingMatrix2D(geVector2{2.0, 2.0}));
        std::unique_ptr<vdSpan> first, second;
        copy->Split(0.25, first, second);
    }
}

void ExerciseContour(const vdContour& contour)
{
    contour.GetSignedArea();
    const geBox2 box = contour.BoundingBox2D();
    contour.Length();
    contour.CentreOfGravity();
    contour.GetLowestPoint();
    if (!box.IsEmpty())
        contour.IsPointInside(box.Centre());
    std::vector<gePoint2> points;
    contour.Flatten(points, kUseTolerance);
    int spanIndex = 0;
    double parameter = 0.0;
    contour.FindClosestPoint({0.0, 0.0}, &spanIndex, &parameter);
    for (const auto& span : contour.Spans())
        ExerciseSpan(*span);
    if (std::unique_ptr<vdContour> copy = contour.Clone()) {
        copy->Reverse();
        copy->MakeLowestStart();
        copy->Transform(dz::geometry::RotationMatrix2D({0.0, 0.0}, 30.0));
        copy->GetSignedArea();
        copy->Tidy();
    }
}

void ExerciseTool(const mcTool& tool)
{
    for (bool inMM : {true, false}) {
        const float radius = tool.GetRadius(inMM);
        tool.GetHeightAtRadius(radius * 0.5f, inMM);
        tool.GetRadiusAtHeight(radius * 0.5f, inMM);
        tool.GetDepthAtRadius(radius * 0.25f, inMM);
        tool.GetRadiusAtDepth(radius * 0.25f, inMM);
        tool.GetFlatRadius(inMM);
        tool.GetConeHeight(inMM);
        tool.GetClearStepover(inMM);
    }
    tool.GetDescription();
    tool.GetNumSteps(tool.GetStepdown(true), 3.0);
    tool.GetStepDepth(1, tool.GetStepdown(true));

    // The clone is asked for in the unit the tool does not use, the offset tool in its own; a null
    // one is passed over.
    std::unique_ptr<mcTool> other = tool.Clone(!tool.InMM());
    std::unique_ptr<mcTool> offset = tool.CreateOffsetTool(0.1, tool.InMM());
    for (mcTool* t : {other.get(), offset.get()}) {
        if (t)
            t->GetHeightAtRadius(t->GetRadius(true) * 0.5f, true);
    }

    // Stamps a plunge and a level move into a small sheet, as the
    // simulation does.
    std::unique_ptr<mcTool> stamper = tool.Clone(true);
    if (!stamper)
        return;
    rlfRelief sheet(kSheetCells, kSheetCells, kSheetSize, kSheetSize);
    sheet.Fill(0.0f, true);
    // A refused start skips the moves and EndStamping, but the wireframe below is still asked for.
    if (stamper->BeginStamping(&sheet, nullptr)) {
        // The sheet starts at height 0. From a to b the tool drops at (2, 2) from 1 to -1, through
        // the surface; from b to c it stays at -1 and travels 4 by 3, a length of 5.
        mcMovePoint a{}, b{}, c{};
        a.x = b.x = 2.0f;
        a.y = b.y = 2.0f;
        a.z = 1.0f;
        b.z = c.z = -1.0f;
        c.x = 6.0f;
        c.y = 5.0f;
        stamper->StampMove(a, b, true, 0.0f, true, sheet);
        stamper->StampMove(b, c, false, 0.0f, true, sheet);
        stamper->EndStamping();
    }
    stamper->GetWireframe(false, true);
}

void ExerciseInterpolator(const utCurveInterpolator& curve)
{
    const float extent = curve.GetExtent();
    // Runs from a sixteenth before the start to a sixteenth past the end: an extent of 8 is asked
    // at -0.5, 0, 0.5 and so on up to 8.5.
    for (int i = -1; i <= 17; ++i)
        curve.GetValue(extent * static_cast<float>(i) / 16.0f);
    // NaN compares false with every number, so a range check written as a comparison can let it
    // through.
    curve.GetValue(NAN);
    float low = 0.0f, high = 0.0f;
    curve.GetRange(low, high);
    if (std::unique_ptr<utCurveInterpolator> copy = curve.Clone()) {
        copy->Scale(25.4);
        copy->GetValue(extent);
    }
}

void ExerciseRandomValue(const utRandomValue& value)
{
    // The generator is shared, so the fixed seed keeps the draws independent of what ran before.
    utRandomValue::Generator().Seed(1);
    for (int i = 0; i < 4; ++i)
        value.GetValue();
    utRandomValue copy = value;
    copy.SetRatios(value.GetMaxRatio(), value.GetMinRatio());
    copy.GetValue();
}

void ExerciseObject(const CObject& object)
{
    // A true answer here ends the work. Below, the first matching type wins, and an object of none
    // of these types passes without being used.
    if (ExerciseModelObject(object))
        return;
    if (const auto* contour = dynamic_cast<const vdContour*>(&object)) {
        ExerciseContour(*contour);
    } else if (const auto* group = dynamic_cast<const vdContourGroup*>(&object)) {
        group->BoundingBox2D();
        group->GetLength();
        for (const vdContour* c : *group)
            ExerciseContour(*c);
    } else if (const auto* span = dynamic_cast<const vdSpan*>(&object)) {
        ExerciseSpan(*span);
    } else if (const auto* tool = dynamic_cast<const mcTool*>(&object)) {
        ExerciseTool(*tool);
    } else if (const auto* curve = dynamic_cast<const utCurveInterpolator*>(&object)) {
        ExerciseInterpolator(*curve);
    } else if (const auto* random = dynamic_cast<const utRandomValue*>(&object)) {
        ExerciseRandomValue(*random);
    } else if (const auto* list = dynamic_cast<const utParameterList*>(&object)) {
        for (const auto& entry : list->Entries()) {
            list->GetDouble(entry->GetName(), 0.0);
            list->GetString(entry->GetName(), QString());
        }
    }
}

void ReadUseAndRoundTrip(CFile& file, int most)
{
    std::vector<std::unique_ptr<CObject>> objects;
    try {
        CArchive ar(file, CArchive::load);
        // Null objects are stored and count towards the limit; a limit of 0 or less reads nothing.
        while (ar.BytesRemaining() > 0 && static_cast<int>(objects.size()) < most)
            objects.push_back(ar.ReadOwnedObject(nullptr));
    } catch (const std::exception&) {
        // A refused record; the objects read before it are whole.
    }
    // Use begins after the reading, outside the try, so an exception from an exercise or the round
    // trip reaches the caller and is not taken for a refused record.
    for (const auto& object : objects) {
        if (!object)
            continue;
        ExerciseObject(*object);
        RequireStableRoundTrip(*object);
    }
}
