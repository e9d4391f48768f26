// A selected text carved letter by letter with a V-bit and written as
// G-code: the characters come to the calculations through the text hook,
// each is carved as a region of its own, every cutting point lies within
// 0.01 mm of the V-bit's exact depth over the outline the calculations
// carve, and the machine file holds those points to its rounding.

#include "text/tests/support/TextFixtures.h"
#include "text/txtAutoLayout.h"
#include "text/txtBlock.h"
#include "text/txtTextCharacterSource.h"

#include "cad/tests/support/TestDrawingDocument.h"
#include "cad/vcCadLayer.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcKerfexCarving.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcTextCharacterGroups.h"
#include "machining/mcToolData.h"
#include "machining/mcToolpathPosData.h"
#include "machining/mcVBitTool.h"
#include "output/mcConfigPostProcessor.h"
#include "output/mcToolpathOutputDriver.h"
#include "tests/support/CarveCheck.h"
#include "tests/support/TempFolder.h"
#include "voronoi/VoronoiDiagram.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace dz::machining;
using namespace dz::output;

namespace {

constexpr double kVBitAngle = 60.0;

TEST(TextCarving, ASelectedTextIsCarvedLetterByLetterToItsExactDepthsInGCode)
{
    const PrivateFontConfig fonts({DejaVuSerifFile()});
    mcMaterialBlock block;
    block.SetBlock(true, 200.0, 100.0, 10.0, mcMaterialBlock::kBottomLeft, gePoint2{0, 0},
                   mcMaterialBlock::kTopSurface);

    txtAutoLayout layout;
    layout.fontName = kDejaVuSerif;
    layout.height = 20.0;
    layout.anchor = gePoint2{10.0, 40.0};
    std::unique_ptr<txtBlock> text = layout.CreateTextBlock(QString::fromUtf8("Hola Ñandú"));
    ASSERT_NE(text, nullptr);
    TestDrawingDocument document;
    txtBlock* raw = text.get();
    document.GetLayerManager().GetActiveLayer()->AddObject(std::move(text));
    document.GetSelection().Add(raw);
    txtTextCharacterSource source([&document] { return &document; });
    mcTextCharacterSource* previous = SetTextCharacterSource(&source);

    std::unique_ptr<vdContourGroupList> characters = GetTextCharacterGroups();
    ASSERT_NE(characters, nullptr);
    EXPECT_EQ(characters->Count(), 9);

    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = 20.0;
    data.Stepdown = 100.0;
    data.Stepover = 0.2;
    data.ClearStepover = 0.2;
    data.FeedRate = 1000;
    data.PlungeRate = 300;
    data.RateUnits = 1;
    data.SpindleSpeed = 18000;
    data.ToolNumber = 3;
    const mcVBitTool vbit(kVBitAngle, data);
    mcKerfexParameterData parameters;
    parameters.ToolpathName = "Texto";
    mcToolpathPosData position;
    auto carving = std::make_unique<mcCompositeToolpath>(QStringLiteral("Texto"), vbit.Clone(true), &position, nullptr);
    vdContourGroup outline;
    for (const auto& character : *characters) {
        VoronoiDiagram diagram;
        diagram.Build(character.get(), vdBuildOptions{});
        ASSERT_FALSE(diagram.failed);
        std::unique_ptr<mcContourGroupToolpath> part =
            CalculateKerfexToolpath(&diagram, parameters, position, block, vbit, nullptr, nullptr, nullptr);
        ASSERT_NE(part, nullptr);
        carving->AddToolpath(std::move(part));
        std::unique_ptr<vdContourGroup> copy = character->Clone();
        outline.AppendGroup(std::move(copy));
    }

    TempFolder folder;
    mcConfigPostProcessor post(QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP/GCode_mm.pp"));
    ASSERT_FALSE(post.ReadingFailed());
    const QString path = folder.file(QStringLiteral("hola.nc"));
    ASSERT_TRUE(OutputToolpaths(post, {carving.get()}, block, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<gePoint3> points = GcodeCuttingPoints(file.readAll());
    ASSERT_GT(points.size(), 100u);

    // The calculations carve the characters' curves flattened at 0.01 mm:
    // against that outline their own points are checked at 0.01 mm, as the
    // calculations' tests check them. The file's points, written to three
    // decimals, may stray from those by the rounding of X, Y and Z; against
    // the true curves by the flattening as well.
    const double slope = 1.0 / std::tan(kVBitAngle * 0.5 * M_PI / 180.0);
    const std::unique_ptr<vdContourGroup> carved = FlattenedOutline(outline, 0.01);
    const CarveReport calculated = CarveChecker(*carved, slope, 0.0).Check(*carving);
    EXPECT_GT(calculated.points, 100);
    EXPECT_EQ(calculated.exact, calculated.points) << "worst error " << calculated.worstError;
    EXPECT_EQ(calculated.outside, 0) << "farthest " << calculated.farthestOutside;

    const double rounding = 0.0005 + slope * 0.0005 * std::sqrt(2.0);
    const struct {
        const vdContourGroup* outline;
        double tolerance;
        const char* name;
    } files[] = {{carved.get(), 0.01 + rounding, "flattened"}, {&outline, 0.01 + rounding + 0.01 * slope, "curves"}};
    for (const auto& c : files) {
        SCOPED_TRACE(c.name);
        const CarveChecker written(*c.outline, slope, 0.0, c.tolerance);
        CarveReport report;
        for (const gePoint3& p : points) {
            if (p.z <= 0.0)
                written.CheckPoint(p.x, p.y, p.z, report);
        }
        EXPECT_EQ(report.points, calculated.points) << "every cutting point is written";
        EXPECT_EQ(report.exact, report.points) << "worst error " << report.worstError;
        EXPECT_LE(report.farthestOutside, 0.0005 * std::sqrt(2.0)) << "only the rounding leaves the outline";
    }

    SetTextCharacterSource(previous);
}

} // namespace
