/*
 * Fills a document with fixed shapes and guides, using two helpers that build contours from lines
 * or arcs and wrap them as drawing objects. The material is set first, then a layer is added,
 * since the shapes go to the active layer, which takes them over. Adding or removing a shape or
 * guide means changing the counts in the header too.
 */
#include "tools/MakeSampleProjects/ShapesProject.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "geometry/vdContour.h"
#include "machining/mcMaterialBlock.h"

#include <initializer_list>
#include <memory>

namespace {

constexpr double kTolerance = 0.001;

// N points give N - 1 lines, and closing adds one back to the first: the triangle gets three, the
// open zigzag of five points four. A closed polygon needs at least one point, because the first is
// read unchecked.
std::unique_ptr<vcCadContour> Polygon(std::initializer_list<gePoint2> points, bool closed)
{
    auto contour = std::make_unique<vdContour>(-1, kTolerance);
    const gePoint2* previous = nullptr;
    for (const gePoint2& p : points) {
        if (previous != nullptr)
            contour->AddLine2D(*previous, p, 1);
        previous = &p;
    }
    if (closed)
        contour->LineTo(*points.begin());
    else
        contour->SetOpenFlag(true);
    return std::make_unique<vcCadContour>(std::move(contour));
}

// Centre (45, 85) with radius 20 runs from (65, 85) to (25, 85) and back. Ending on the same point
// value as the start closes the contour without a gap.
std::unique_ptr<vcCadContour> Circle(const gePoint2& centre, double radius)
{
    auto contour = std::make_unique<vdContour>(-1, kTolerance);
    const gePoint2 right(centre.x + radius, centre.y);
    const gePoint2 left(centre.x - radius, centre.y);
    // Two half circles, counter-clockwise.
    contour->AddArc2D(right, left, 1.0, 0);
    contour->ArcTo(right, 1.0);
    return std::make_unique<vcCadContour>(std::move(contour));
}

} // namespace

void FillShapesProject(KorvaneCadDoc& document, mcMaterialBlock& material)
{
    material.SetBlock(true, 200, 120, 10, mcMaterialBlock::kBottomLeft, gePoint2(0, 0), mcMaterialBlock::kTopSurface);
    vcCadLayerManager& layers = document.GetLayerManager();
    layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    // The result is dropped, so the call is here for its effect. The active layer is asked for
    // afterwards.
    layers.GetToolpathPreviewLayer(true);
    vcCadLayer& layer = *layers.GetActiveLayer();
    layer.AddObject(Polygon({{20, 20}, {70, 20}, {70, 50}, {20, 50}}, true));
    layer.AddObject(Polygon({{90, 20}, {110, 20}, {110, 80}, {90, 80}}, true));
    layer.AddObject(Polygon({{130, 20}, {180, 20}, {155, 60}}, true));
    layer.AddObject(Circle({45, 85}, 20));
    layer.AddObject(Polygon({{120, 90}, {135, 105}, {150, 90}, {165, 105}, {180, 90}}, false));
    vcGuideLineManager& guides = document.GetGuideManager();
    // The third number is the angle: 0 gives the horizontal guide at y = 60, 90 the vertical one
    // at x = 100, crossing in the middle of the sheet.
    guides.Add(std::make_unique<vcGuideLine>(0, 60, 0));
    guides.Add(std::make_unique<vcGuideLine>(100, 0, 90));
    guides.SetVisible(true);
}
