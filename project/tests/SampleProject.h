#pragma once
// A project that holds a little of everything the project file stores: an
// inch material with an offset origin and Z zero on the bed, two layers with
// contours (one open) and a group, the preview layer, three guides (one
// locked), the grid, wrap parameters and an output direction.

#include "project/KorvaneCadDoc.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapGrid.h"

inline void FillSampleProject(TestDocumentHost& host, KorvaneCadDoc& document)
{
    document.MaterialBlock().SetBlock(false, 12, 8, 0.75, mcMaterialBlock::kBottomLeft, gePoint2(1.5, -2), mcMaterialBlock::kBottom);
    auto& layers = document.GetLayerManager();
    layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Letras")), -1);
    layers.GetActiveLayer()->AddObject(SquareObject(0, 0, 2));
    layers.GetActiveLayer()->AddObject(std::make_unique<vcCadContour>(OpenContour({gePoint2(3, 0), gePoint2(5, 1)})));
    layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Marco")), -1);
    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(SquareObject(0, 3, 1));
    group->AddObject(SquareObject(2, 3, 1));
    layers.GetActiveLayer()->AddObject(std::move(group));
    layers.GetToolpathPreviewLayer(true);
    document.GetGuideManager().Add(std::make_unique<vcGuideLine>(0, 1, 0));
    document.GetGuideManager().Add(std::make_unique<vcGuideLine>(4, 0, 90));
    auto locked = std::make_unique<vcGuideLine>(2, 2, 90);
    locked->SetLocked(true);
    document.GetGuideManager().Add(std::move(locked));
    vcSnapGrid::SetShared({true, true, 0.125});
    document.SetWrapParameters({.diameter = 2.0, .zOnSurface = true, .axisIsX = false, .userCanChange = true});
    document.SetInt(QStringLiteral("OutputDirection"), 2);
}
