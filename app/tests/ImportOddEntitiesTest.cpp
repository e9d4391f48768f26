// Entities whose data leave nothing to draw, imported into the document:
// the import's message names each by its kind, none reaches the drawing as
// a contour of nothing, and the rest of the drawing comes in.

#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "geometry/vdContour.h"
#include "import/CadSkipped.h"
#include "import/CadStrings.h"
#include "import/CadTextShaper.h"
#include "import/veCustomEntityRegistry.h"
#include "project/tests/DocumentTestSupport.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

// Lays out no text: the fixture's only text is empty.
struct NoShaper : CadTextShaper {
    CadTextShaper* previous = SetCadTextShaper(this);
    ~NoShaper() override { SetCadTextShaper(previous); }
    std::optional<CadShapedLine> Shape(const QString&, const CadTextFont&) override { return std::nullopt; }
};

TEST(ImportOddEntities, WhatLeavesNothingToDrawIsNamedAndTheRestComesIn)
{
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    NoShaper shaper;
    document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
    document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    RegisterCustomEntityPrototypes(TheCustomEntityRegistry());

    ASSERT_TRUE(document.ImportCadFile(QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/degenerates.dxf"), nullptr, true));
    // The hatch's square and the line; no contour of one point.
    int contours = 0;
    for (const auto& layer : document.GetLayerManager().GetLayers())
        for (vcCadObject* object : layer->Objects())
            if (auto* contour = dynamic_cast<vcCadContour*>(object)) {
                ++contours;
                EXPECT_FALSE(contour->GetContour()->IsSinglePoint());
            }
    EXPECT_EQ(contours, 2);
    CadSkipped expected;
    expected.degenerate = {{"SOLID", 2}, {"ELLIPSE", 1}, {"TRACE", 1}, {"3DFACE", 1}, {"HATCH", 1}, {"LEADER", 1}};
    expected.outOfReach = {{"LWPOLYLINE", 1}};
    expected.hatches = 1;
    ASSERT_EQ(sink.Messages().size(), 1u);
    const QString& told = sink.Messages()[0].text;
    EXPECT_TRUE(told.endsWith(CadString(CadStrings::kSkippedTitle) + u'\n' + expected.Lines().join(u'\n')))
        << told.toStdString();
}

} // namespace
