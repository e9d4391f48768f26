// Every kind of toolpath the forms calculate is cut in toolpath space, the
// drawing turned by the output direction about its origin, and its 2D
// preview lies over the vectors it was made from, for each direction.

#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/core/uiDrillCalculation.h"
#include "forms/toolpath/core/uiPocketCalculation.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/core/uiQuickEngraveCalculation.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcDrillingParameterData.h"
#include "machining/mcOutputDirection.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcToolpath.h"
#include "machining/vcCadToolpathPreview.h"

#include <functional>
#include <string>

using namespace dz::machining;

namespace {

// A cut or a preview lies over the box when it reaches no farther than the
// tool's radius (and the flattening of its corners) past it, and is centred
// on it: each turn puts the box elsewhere, far beyond this.
constexpr double kCentreSlack = 0.5;
constexpr double kEdgeSlack = 0.05;

void ExpectOver(const geBox2& found, const geBox2& box, double reach, const char* what)
{
    ASSERT_FALSE(found.IsEmpty()) << what;
    EXPECT_NEAR((found.minX + found.maxX) / 2, (box.minX + box.maxX) / 2, kCentreSlack) << what;
    EXPECT_NEAR((found.minY + found.maxY) / 2, (box.minY + box.maxY) / 2, kCentreSlack) << what;
    EXPECT_GE(found.minX, box.minX - reach - kEdgeSlack) << what;
    EXPECT_LE(found.maxX, box.maxX + reach + kEdgeSlack) << what;
    EXPECT_GE(found.minY, box.minY - reach - kEdgeSlack) << what;
    EXPECT_LE(found.maxY, box.maxY + reach + kEdgeSlack) << what;
}

struct DirectionFixture : ProjectFixture {
    DirectionFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 20, mcMaterialBlock::kCentre, gePoint2(0, 0), 0);
    }
};

TEST_F(DirectionFixture, EveryKindIsCutTurnedAndPreviewedOverItsVectors)
{
    // Off the origin, so that every turn moves it.
    const geBox2 drawn(40, 20, 70, 30);
    vcCadObject* rectangle = AddRectangle(drawn.minX, drawn.minY, 30, 10);
    const auto endMill = MakeEndMill(3);
    const auto vbit = MakeVBit(90, 12);
    const mcToolpathPosData position;
    struct Kind {
        const char* name;
        // The cutter's reach past the vectors.
        double reach;
        std::function<mcToolpath*(KorvaneCadDoc&)> calculate;
    };
    const Kind kinds[] = {
        {"profile", 1.5,
         [&](KorvaneCadDoc& d) {
             uiProfileRecords records;
             records.profile.CutDepth = 2.0;
             return uiProfileCalculation::CalculateToolpath(&d, UnattendedFeedback(), records, position, endMill.get(), true);
         }},
        {"pocket", 0.0,
         [&](KorvaneCadDoc& d) {
             mcPocketParameterData record;
             record.CutDepth = 2.0;
             return uiPocketCalculation::CalculateToolpath(&d, UnattendedFeedback(), record, position, endMill.get(), nullptr, true);
         }},
        {"drilling", 1.5,
         [&](KorvaneCadDoc& d) -> mcToolpath* {
             mcDrillingParameterData record;
             record.CutDepth = 2.0;
             if (!uiDrillCalculation::CalculateToolpath(&d, UnattendedFeedback(), record, position, endMill.get(), true))
                 return nullptr;
             return d.ToolpathManager().GetCurrentToolpath();
         }},
        {"quick engraving", 1.5,
         [&](KorvaneCadDoc& d) {
             mcPocketParameterData record;
             record.CutDepth = 0.2;
             return uiQuickEngraveCalculation::CalculateToolpath(&d, UnattendedFeedback(), true, record, position, endMill.get(),
                                                                 nullptr, true);
         }},
        {"V-bit carving", 0.0,
         [&](KorvaneCadDoc& d) {
             mcKerfexParameterData record;
             record.ToolpathName = QStringLiteral("Letrero");
             record.GroupId = dz::util::NewUuid();
             return uiKerfexCalculation::CalculateToolpath(&d, UnattendedFeedback(), record, position, vbit.get(), nullptr,
                                                           nullptr, true);
         }},
    };
    for (int direction = 0; direction < 4; ++direction) {
        document.SetInt(QStringLiteral("OutputDirection"), direction);
        const geBox2 turned = TurnedBox(drawn, DrawingToToolpath(direction));
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " in direction " + std::to_string(direction));
            document.ToolpathManager().RemoveAllToolpaths();
            document.GetSelection().Clear();
            document.GetSelection().Add(rectangle);
            mcToolpath* made = kind.calculate(document);
            ASSERT_NE(made, nullptr) << (messages.Messages().empty() ? "" : messages.Messages()[0].text.toStdString());
            ExpectOver(made->GetCutBox2D(), turned, kind.reach, "the cut");
            const vcCadToolpathPreview* preview = document.FindToolpathPreview(made->GetId());
            ASSERT_NE(preview, nullptr);
            ExpectOver(preview->Paths()->BoundingBox2D(), drawn, kind.reach, "the preview");
        }
    }
}

} // namespace
