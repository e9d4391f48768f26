/*
 * Puts loaded model objects through queries, drawing and edits, and discards nearly every result,
 * since the point is that the calls run to an end on whatever values were read.
 * ExerciseModelObject takes a const object, finds its class by dynamic_cast and either queries it
 * directly or edits a duplicate, made for most classes by ArchiveCopy. The other entry points work
 * straight on the object they are given. The local view, sink and canvas classes take the place of
 * a window, an output device and a drawing surface: they answer the questions that drawing and
 * output code asks and drop what is drawn.
 */
#include "fuzz/FuzzModelExercise.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectIndex.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcCanvas.h"
#include "fuzz/FuzzSupport.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcMachineProperties.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcTPO_ToolpathSorter.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathPosData.h"
#include "scene/vdDrawableContourGroup.h"
#include "scene/k3dCamera.h"
#include "scene/k3dDrawableList.h"
#include "scene/k3dImageBuffer.h"
#include "scene/k3dGraphicsView.h"
#include "machining/mcToolpathMove.h"
#include "machining/mcToolpathOutput.h"
#include "output/rlfDrawableRelief.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

using namespace dz::geometry;

namespace {

// The width in pixels the canvas fits a drawing into, as a view zoomed to
// the drawing's extent.
constexpr double kCanvasPixels = 1000.0;

// The Show... queries answer true so that code which asks before drawing rapid, plunge or retract
// moves goes on to build them. A false here would leave those branches untried, although nothing
// reaches a screen either way. The polyline calls report success for the same reason.
class NullView : public k3dGraphicsView {
public:
    void Redraw() override {}
    void SetDrawColour(std::uint32_t) override {}
    bool DrawPolyline(const std::vector<gePoint3>&, int) override { return true; }
    bool DrawPolylineOverlay(const std::vector<gePoint3>&, int) override { return true; }
    bool ShowRapidMoves() const override { return true; }
    bool ShowPlungeMoves() const override { return true; }
    bool ShowRetractMoves() const override { return true; }
    bool ToolpathDepthTest() const override { return true; }
    void SetToolpathDepthTest(bool) override {}
};

// A small window with a camera, into which a relief renders.
class CameraView : public NullView {
public:
    // The window takes the same kPixels as the image buffer, so camera pixels and buffer pixels
    // cover the same 24 by 24 range. Change the size through the constant only, or the two drift
    // apart.
    CameraView()
    {
        camera.SetWindowSize(kPixels, kPixels);
        camera.SetOrthographic(false);
    }
    const k3dCamera* GetCamera() const override { return &camera; }
    // Hands out null when the buffer did not become valid, so code that draws through this view
    // has to cope with a view that has no image.
    k3dImageBuffer* GetImageBuffer() override { return buffer.IsValid() ? &buffer : nullptr; }

    static constexpr int kPixels = 24;
    k3dCamera camera;
    k3dImageBuffer buffer{kPixels, kPixels};
};

// Draws, picks and measures one relief, then packs it last, once the calls that read its cells are
// done. The relief is changed, so ExerciseModelObject passes an archive copy.
void ExerciseRelief(rlfDrawableRelief& relief)
{
    float lo = 0.0f;
    float hi = 0.0f;
    relief.GetZRange(lo, hi);
    CameraView view;
    // The box comes from loaded data and the camera may refuse to frame it. Drawing is then
    // skipped, while the hit test below still runs with the camera as it was left.
    if (view.camera.ZoomToBox(relief.GetBoundingBox(), dz::scene::IsometricViewRotation().ToMatrix()))
        relief.Draw(view);
    gePoint3 point;
    int cellX = 0;
    int cellY = 0;
    // Aims at the middle of the window, pixel 12, 12 of 24, which is where a framed relief is most
    // likely to be hit. The normal below is asked at the middle cell instead: 10, 6 for a relief
    // of 20 by 12 cells.
    relief.HitTest(view, CameraView::kPixels / 2, CameraView::kPixels / 2, point, cellX, cellY);
    geVector3 normal;
    relief.SurfaceNormal(relief.GetCols() / 2, relief.GetRows() / 2, normal);
    relief.Pack();
}

// Accepts a toolpath's output and only counts its moves. The two flags decide what Supports
// claims, so one class can play both a plain line device and one that takes arcs and rotary moves.
class CountingSink : public mcToolpathOutput {
public:
    CountingSink(bool arcs, bool rotary) : arcs_(arcs), rotary_(rotary) {}
    bool Supports(int c) const override { return (c == kArcs && arcs_) || (c == kRotary && rotary_); }
    bool Begin(mcToolpathOutputData* data, mcToolpath*) override
    {
        // Begin and NextToolpath both store the data they are handed, so after a change of
        // toolpath the base class holds the current one's data and not the first one's.
        SetOutputData(data);
        return true;
    }
    bool NextToolpath(mcToolpathOutputData* data) override
    {
        SetOutputData(data);
        return true;
    }
    bool OutputMove(const mcToolpathMove&, bool) override
    {
        ++moves;
        return true;
    }
    bool End() override { return true; }
    long moves = 0;

private:
    bool arcs_;
    bool rotary_;
};

// A canvas that draws nowhere, at a scale that fits the box into
// kCanvasPixels.
class NullCanvas : public vcCanvas {
public:
    // Chooses the scale from the longer side of the box: 40 by 20 gives 1000 / 40 = 25 pixels per
    // unit. An empty box, or one whose longer side is zero, infinite or not a number, gets scale
    // 1, so later divisions by the scale stay defined.
    explicit NullCanvas(const geBox2& box)
    {
        const double extent = box.IsEmpty() ? 0.0 : std::max(box.XLength(), box.YLength());
        scale_ = extent > 0.0 && std::isfinite(extent) ? kCanvasPixels / extent : 1.0;
        // A finite extent can still overflow the division: 1000 / 1e-320 is infinite. The quotient
        // therefore needs its own check after the one on the extent.
        if (!std::isfinite(scale_) || scale_ <= 0.0)
            scale_ = 1.0;
        origin_ = box.IsEmpty() ? gePoint2{0, 0} : box.BLC();
    }
    double Scale() const override { return scale_; }
    vcPixel WorldToPixel(const gePoint2& world) const override
    {
        // The clamp has to come before the cast, because converting a double beyond the range of
        // int is undefined. World y grows upwards and pixel y downwards, hence the swapped
        // subtraction: with scale 25 and origin 0, 0 the point 40, 20 lands on 1000, -500.
        const auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
        return {pixel((world.x - origin_.x) * scale_), pixel((origin_.y - world.y) * scale_)};
    }
    void DrawPolyline(const gePoint2*, int, bool) override {}
    void DrawPixelPolyline(const vcPixel*, int, bool) override {}
    void FillPixelRect(const vcPixel&, const vcPixel&, utColourRef) override {}

protected:
    void ApplyPen(utColourRef, bool) override {}
    void PaintMarker(const vcPixel&, int, utColourRef, const MarkerOptions&) override {}

private:
    double scale_ = 1.0;
    gePoint2 origin_{0, 0};
};

// The block itself is only queried, and the corner found from a datum is passed back through the
// opposite conversion. The setters run on a copy, which leaves the caller's block as it was read.
void ExerciseMaterialBlock(const mcMaterialBlock& block)
{
    block.GetTopZ();
    block.DepthToZ(1.5);
    block.ZToDepth(-1.5);
    block.GetXYOriginPoint();
    const gePoint2 corner = block.CornerFromDatum(block.GetWidth(), block.GetHeight(), {1, 2});
    block.DatumFromCorner(block.GetWidth(), block.GetHeight(), corner);
    mcMaterialBlock copy;
    copy.Copy(block);
    // Asking for the opposite of the current unit forces a real change whichever unit was loaded.
    // Thickness and origins are set after it, so they act on the converted block.
    copy.SetUnits(!copy.InMM(), true);
    copy.SetThickness(copy.GetThickness() * 2);
    copy.SetXYOrigin(mcMaterialBlock::kTopRight, {0, 0});
    copy.SetZOrigin(mcMaterialBlock::kBottom);
    copy.GetTopZ();
}

void ExerciseEntityGroup(const veEntityGroup& group)
{
    // The count comes from the loaded group, so the cap bounds the lookups at 64 however many ids
    // it holds. An empty group skips the loop, yet ContainsIndex(0) is still asked of it.
    for (int i = 0; i < std::min(group.GetCount(), 64); ++i)
        group.ContainsGuid(group.GetGuid(i));
    group.ContainsIndex(0);
    std::unique_ptr<veEntityGroup> copy = group.Clone();
    if (copy)
        copy->GetCount();
}

// Stores the object and reads it back, as an undo snapshot or a copy does;
// null when that fails (the caller's round-trip check reports it).
std::unique_ptr<CObject> ArchiveCopy(const CObject& object)
{
    // Loading is given the object's own runtime class as the one to expect. Only exceptions
    // derived from std::exception become null; anything else passes through to the caller.
    try {
        return LoadObjectBytes(StoreObjectBytes(object), object.GetRuntimeClass());
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

// Reads first and edits afterwards, so output, measures and drawing see the toolpath as it was
// loaded. The statistics are taken again at the end to measure what the edits left behind.
// Exceptions are not caught here; ExerciseModelObject does that for its own call.
void ExerciseToolpath(mcToolpath& toolpath)
{
    // Passes the same flag twice, giving one sink with neither arcs nor rotary moves and one with
    // both. The first obliges the toolpath to do without them.
    for (bool arcs : {false, true}) {
        CountingSink sink(arcs, arcs);
        toolpath.Output(&sink, true);
    }
    toolpath.GetStatistics();
    toolpath.GetLastPoint();
    toolpath.GetFirstCutPoint();
    toolpath.GetCutBox2D();
    toolpath.GetBoundingBox();
    NullView view;
    toolpath.SetDrawCutOutline(true);
    toolpath.Draw(view);
    // Stores the toolpath after it has been drawn and before any edit, so state left behind by
    // output and drawing is written too. The bytes are dropped.
    StoreObjectBytes(toolpath);
    toolpath.Transform(RotationMatrix2D(gePoint2{1, 2}, 30));
    // Scaling by 2 in x and 1 in y turns circles into ellipses, so arcs cannot be handled by
    // moving their end points alone. The uniform Scale that follows is the simpler case.
    toolpath.Transform(ScalingMatrix2D(geVector2{2, 1}));
    toolpath.Scale(1.5);
    toolpath.ClampMinZ(-1);
    mcToolpathPosData other;
    other.SafeZGap = 9;
    toolpath.ApplyPositionData(&other, -0.5, mcMaterialBlock());
    if (auto* composite = dynamic_cast<mcCompositeToolpath*>(&toolpath))
        composite->OrderToolpaths(mcTPO_Engine::kAutomatic, {.recurse = true, .orderInside = true});
    // Sorting, joining and moving the start need moves to work on, so a toolpath without a move
    // list skips them. The sorter is built from the toolpath and may decline, hence IsReady before
    // Apply.
    if (toolpath.GetMoveList()) {
        mcTPO_ToolpathSorter sorter(toolpath, mcTPO_Engine::kAutomatic);
        if (sorter.IsReady())
            sorter.Apply(toolpath);
        toolpath.JoinSegments();
        toolpath.SetStartPoint({0, 0, 20, 0});
    }
    toolpath.GetStatistics();
}

void DrawDrawables(k3dDrawableList& drawables)
{
    NullView view;
    drawables.DrawAll(view, true);
}

// The canvas is fitted to the object's own box, so a tiny and a huge object both span about 1000
// pixels and the pick distance stays in proportion. Drawing and hit testing use the object itself;
// the transform and the new id go to a clone.
void ExerciseCadObject(vcCadObject& object)
{
    const geBox2 box = object.GetBoundingBox();
    NullCanvas canvas(box);
    object.Draw(&canvas, nullptr, nullptr);
    object.DrawTransformed(&canvas, RotationMatrix2D({0, 0}, 15), MakeColourRef(0, 0, 0));
    const gePoint2 centre = box.IsEmpty() ? gePoint2{0, 0} : box.Centre();
    // The int{...} conversions give the braced list a single element type, which the loop needs to
    // deduce it. Each mask gets a fresh request, so a hit from one pass cannot influence the next.
    for (int mask : {int{kHitPoints}, int{kHitCurves}, kHitPoints | kHitCurves | kHitToolpathPreviews}) {
        vCursorHitRequest request(&canvas, centre, canvas.PickDistance(), mask);
        object.HitTest(request);
    }
    if (!box.IsEmpty()) {
        object.IsInBox(box, false, &canvas);
        object.IsInBox(box, true, &canvas);
    }
    vdContourGroup contours;
    bool flag20 = false;
    // One over the scale is the size of a pixel in drawing units: 0.04 for an object 40 units
    // long, where the scale is 25.
    object.AddContourCopy(contours, 1.0 / canvas.Scale(), &flag20);
    object.GetSnapPoint(centre, canvas.PickDistance(),
                        {.nodes = true, .midPoints = true, .arcCentres = true, .objectCentre = true});
    object.FindObjectById(object.GetId());
    object.Get0x20();
    object.Get0x40();
    if (std::unique_ptr<vcCadObject> copy = object.Clone()) {
        if (copy->CanTransform(vcTransformRotate))
            copy->Transform(RotationMatrix2D(centre, 30));
        copy->GetBoundingBox();
        copy->AssignNewId();
    }
}

// Needs two passes over the layers, because the canvas can only be built once the boxes of the
// objects have been merged. The id lookups then ask the index, the drawing and finally the batch
// search for the same objects.
void ExerciseDrawing(vcCadLayerManager& drawing)
{
    geBox2 box;
    for (const auto& layer : drawing.GetLayers()) {
        for (const vcCadObject* object : layer->Objects())
            box.Merge(object->GetBoundingBox());
    }
    NullCanvas canvas(box);
    for (const auto& layer : drawing.GetLayers()) {
        layer->DrawObjects(&canvas, false);
        layer->DrawObjects(&canvas, true);
    }
    vCursorHitRequest request(&canvas, box.IsEmpty() ? gePoint2{0, 0} : box.Centre(), canvas.PickDistance(),
                              kHitPoints | kHitCurves);
    drawing.HitTest(request);
    vcCadObjectIndex index(drawing);
    std::vector<GUID> ids;
    for (const auto& layer : drawing.GetLayers()) {
        drawing.GetLayerIndex(layer->GetId());
        for (const vcCadObject* object : layer->Objects()) {
            index.Find(object->GetId());
            drawing.FindObjectByIdDeep(object->GetId());
            ids.push_back(object->GetId());
        }
    }
    drawing.FindObjectsByIds(ids);
    drawing.GetObjectCount();
    drawing.ChooseActiveLayer();
    drawing.GetActiveLayer();
    drawing.GetBitmapLayer();
    drawing.GetToolpathPreviewLayer(false);
    drawing.GetUserLayerAt(0);
}

// The first matching cast wins, and only a class that matches none gives false. The object is
// const and stays untouched, since each branch either queries it or works on a duplicate.
bool ExerciseModelObject(const CObject& object)
{
    if (const auto* block = dynamic_cast<const mcMaterialBlock*>(&object)) {
        ExerciseMaterialBlock(*block);
    } else if (const auto* machine = dynamic_cast<const mcMachineProperties*>(&object)) {
        machine->GetBedBox();
    } else if (const auto* group = dynamic_cast<const veEntityGroup*>(&object)) {
        ExerciseEntityGroup(*group);
    } else if (const auto* position = dynamic_cast<const mcToolpathPosData*>(&object)) {
        // The copy is compared with the original after its units were flipped and its heights
        // checked, so the comparison meets records that may differ as well as equal ones.
        mcToolpathPosData copy(*position);
        const mcMaterialBlock material;
        copy.GetSafeZ(material);
        copy.GetStartZ(material);
        copy.SetUnits(!copy.InMM);
        copy.CheckHeights(material);
        copy.IsEqual(*position, 0.001);
    } else if (dynamic_cast<const vdDrawableContourGroup*>(&object)) {
        NullView view;
        const std::unique_ptr<CObject> copy = ArchiveCopy(object);
        // A failed archive copy needs no test of its own here: dynamic_cast of a null pointer
        // yields null and the block is skipped.
        if (auto* drawable = dynamic_cast<vdDrawableContourGroup*>(copy.get())) {
            drawable->Draw(view);
            drawable->GetBoundingBox();
        }
    } else if (dynamic_cast<const rlfDrawableRelief*>(&object)) {
        const std::unique_ptr<CObject> copy = ArchiveCopy(object);
        if (auto* relief = dynamic_cast<rlfDrawableRelief*>(copy.get()))
            ExerciseRelief(*relief);
    } else if (dynamic_cast<const mcToolpath*>(&object) || dynamic_cast<const vcCadObject*>(&object)
               || dynamic_cast<const vcCadLayerManager*>(&object) || dynamic_cast<const vcCadLayer*>(&object)
               || dynamic_cast<const vcCadObjectList*>(&object)) {
        // These uses edit: they work on a copy, so that what was read is
        // what the caller checks.
        const std::unique_ptr<CObject> copy = ArchiveCopy(object);
        // A copy that could not be made still counts as handled, because the class was recognised;
        // returning false would tell the caller that it was not.
        if (!copy)
            return true;
        try {
            if (auto* toolpath = dynamic_cast<mcToolpath*>(copy.get())) {
                ExerciseToolpath(*toolpath);
            } else if (auto* cad = dynamic_cast<vcCadObject*>(copy.get())) {
                ExerciseCadObject(*cad);
            } else if (auto* drawing = dynamic_cast<vcCadLayerManager*>(copy.get())) {
                ExerciseDrawing(*drawing);
            } else if (auto* layer = dynamic_cast<vcCadLayer*>(copy.get())) {
                // The empty box gives this canvas scale 1 and origin 0, 0. Each member is
                // afterwards exercised on a canvas fitted to itself.
                NullCanvas canvas(geBox2{});
                layer->DrawObjects(&canvas, false);
                for (vcCadObject* member : layer->Objects())
                    ExerciseCadObject(*member);
            } else if (auto* list = dynamic_cast<vcCadObjectList*>(copy.get())) {
                for (vcCadObject* member : *list)
                    ExerciseCadObject(*member);
                // Equal factors of 0.5 make this a uniform scale, matching the kind asked about.
                // It follows the loop, so it acts on members that have already been used one by
                // one.
                if (list->CanTransform(vcTransformUniformScale))
                    list->Transform(ScalingMatrix2D(geVector2{0.5, 0.5}));
                list->AssignNewIds();
            }
        } catch (const std::exception&) {
            // An edit refused by an exception the program reports.
        }
    } else {
        return false;
    }
    return true;
}
