// The committed sample project opens as the drawing its tool makes
// (tools/MakeSampleProjects): same sheet, same shapes on the same layer,
// same guides. Run the tool again when this fails after a change of the
// project file.

#include "project/tests/DocumentTestSupport.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObject.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "tests/support/TempFolder.h"
#include "tools/MakeSampleProjects/ShapesProject.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {

struct Drawing {
    geBox2 material;
    std::vector<geBox2> boxes;
    std::vector<std::pair<int, gePoint2>> guides;
};

Drawing Describe(KorvaneCadDoc& document)
{
    Drawing d;
    d.material = document.GetMaterialRect();
    for (const auto& layer : document.GetLayerManager().GetLayers()) {
        for (const vcCadObject* object : layer->Objects())
            d.boxes.push_back(object->GetBoundingBox());
    }
    for (const auto& guide : document.GetGuideManager().GetGuides())
        d.guides.emplace_back(guide->GetKind(), guide->GetPoint());
    return d;
}

TEST(SampleProject, TheCommittedShapesProjectIsTheToolsDrawing)
{
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost madeHost;
    KorvaneCadDoc made(madeHost);
    FillShapesProject(made, made.MaterialBlock());
    const Drawing expected = Describe(made);

    TestDocumentHost openedHost;
    KorvaneCadDoc opened(openedHost);
    ASSERT_TRUE(opened.LoadProjectFile(QStringLiteral(DZ_SOURCE_DIR "/tests/data/projects/shapes.kfx")))
        << "run tools/MakeSampleProjects";
    const Drawing actual = Describe(opened);
    EXPECT_EQ(actual.material, expected.material);
    EXPECT_EQ(actual.boxes, expected.boxes);
    EXPECT_EQ(actual.boxes.size(), std::size_t(kShapesObjectCount));
    EXPECT_EQ(actual.guides, expected.guides);
    EXPECT_EQ(actual.guides.size(), std::size_t(kShapesGuideCount));
}

} // namespace
