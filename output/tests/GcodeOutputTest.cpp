// Machine files end to end: toolpaths calculated from contours, driven
// through the shipped post-processors and compared byte for byte with
// hand-written files; every file is read back and simulated, and the tool
// must stay above the material's bottom and inside the bed.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdTabLineSpan.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcDrillingToolpath.h"
#include "machining/mcKerfexCarving.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcLeadData.h"
#include "machining/mcProfileToolpath.h"
#include "machining/mcRampingData.h"
#include "machining/mcVBitTool.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "output/mcConfigPostProcessor.h"
#include "output/mcToolpathOutputDriver.h"
#include "tests/support/CarveCheck.h"
#include "tests/support/RegionRunner.h"
#include "tests/support/TempFolder.h"
#include "voronoi/VoronoiDiagram.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <map>
#include <optional>

using namespace dz::output;

namespace {

constexpr double kMmPerInch = 25.4;

// DZ_SOURCE_DIR is a string literal set at build time and joined to the path by the compiler, so
// the files are found whatever the working directory is.
QString PostProcessor(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP/") + name;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. A missing file is reported by name, and the comparison then runs
// against empty bytes.
QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(DZ_SOURCE_DIR "/tests/data/gcode/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The file the post-processor writes for the toolpaths.
QByteArray Write(const mcMaterialBlock& material, const char* postProcessor, const std::vector<mcToolpath*>& toolpaths)
{
    // The driver writes to a path, so the output takes a detour through a temporary folder. It is
    // read back without text mode, which keeps the \r\n line ends that the fixtures are compared
    // with.
    TempFolder folder;
    mcConfigPostProcessor post(PostProcessor(postProcessor));
    EXPECT_FALSE(post.ReadingFailed());
    const QString path = folder.file("out.nc");
    EXPECT_TRUE(OutputToolpaths(post, toolpaths, material, path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Reads a machine file back: modal G0 to G3 with X, Y, Z, I and J, in
// millimetres, arcs walked in steps; every point the tool reaches.
struct Simulation {
    // Destinations only: the assumed start at the origin is not in the list, so it cannot hide a
    // file without moves.
    std::vector<gePoint3> points;
    int arcs = 0;
    // Stays at 1e9 when nothing moved or when reading stopped on an error, so a depth check cannot
    // pass by accident.
    double minZ = 1e9;
    // Empty when the whole file was read; otherwise it describes the first word or arc that
    // stopped the reading.
    std::string error;
};

// Walks the lines with three values that live on from one to the next: the unit scale, the motion
// mode and the position. Each line's words are collected first and applied afterwards, so their
// order within a line does not matter.
Simulation Simulate(const QByteArray& file)
{
    Simulation sim;
    // Becomes 25.4 at a G20 and stays so for the rest of the file; positions are therefore kept in
    // millimetres for both kinds of post-processor.
    double scale = 1.0;
    gePoint3 at{0, 0, 0};
    int motion = 0;
    const QList<QByteArray> lines = file.split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line == "%")
            continue;
        std::map<char, double> words;
        for (const QByteArray& word : line.split(' ')) {
            if (word.isEmpty())
                continue;
            bool ok = false;
            // A word is one letter followed by a number, so M30 gives 30. Anything else ends the
            // simulation with an error rather than being skipped, which keeps a malformed number
            // from passing unnoticed.
            const double value = word.mid(1).toDouble(&ok);
            if (!ok) {
                sim.error = "bad word " + word.toStdString();
                return sim;
            }
            // G20 sets the scale and G0 to G3 the motion. Other words, such as G90, M6 or F300,
            // land in the map under their letter and are not looked at again.
            if (word[0] == 'G' && value == 20)
                scale = kMmPerInch;
            else if (word[0] == 'G' && value <= 3)
                motion = static_cast<int>(value);
            else
                words[word[0]] = value;
        }
        // Lines for the spindle or a tool change end here. A unit or motion word on such a line
        // has already taken effect.
        if (!words.contains('X') && !words.contains('Y') && !words.contains('Z'))
            continue;
        // Starting from the present position gives an axis that the line does not name its old
        // value.
        gePoint3 to = at;
        if (words.contains('X'))
            to.x = words['X'] * scale;
        if (words.contains('Y'))
            to.y = words['Y'] * scale;
        if (words.contains('Z'))
            to.z = words['Z'] * scale;
        if (motion == 2 || motion == 3) {
            ++sim.arcs;
            const gePoint2 c{at.x + words['I'] * scale, at.y + words['J'] * scale};
            const double r0 = std::hypot(at.x - c.x, at.y - c.y);
            const double r1 = std::hypot(to.x - c.x, to.y - c.y);
            // Start and end are rounded separately in the file, so the two radii may differ a
            // little. The allowance is in the file's unit: 0.002 mm, or 0.002 inch = 0.0508 mm.
            if (std::fabs(r0 - r1) > 0.002 * scale) {
                sim.error = "arc radii differ on " + line.toStdString();
                return sim;
            }
            double a0 = std::atan2(at.y - c.y, at.x - c.x);
            double a1 = std::atan2(to.y - c.y, to.x - c.x);
            // atan2 jumps from pi to -pi, so the end angle may need a full turn to lie on the
            // right side of the start. A G2 from -2.36 to 2.36 becomes -2.36 to -3.93, a quarter
            // turn clockwise instead of three quarters the other way.
            if (motion == 2 && a1 > a0)
                a1 -= 2 * M_PI;
            if (motion == 3 && a1 < a0)
                a1 += 2 * M_PI;
            // Begins at 1 because the start of the arc is the end of the move before it. Z rises
            // or falls evenly along the sweep.
            for (int i = 1; i <= 32; ++i) {
                const double a = a0 + (a1 - a0) * i / 32;
                sim.points.push_back({c.x + r0 * std::cos(a), c.y + r0 * std::sin(a), at.z + (to.z - at.z) * i / 32});
            }
        } else {
            sim.points.push_back(to);
        }
        // Continues from the written end point and not from the last computed arc point, so the
        // differences in radius do not add up over a chain of arcs.
        at = to;
    }
    for (const gePoint3& p : sim.points)
        sim.minZ = std::min(sim.minZ, p.z);
    return sim;
}

// The test's bed: the 100 x 100 material, from its bottom up to the home.
void ExpectInsideTheMachine(const Simulation& sim)
{
    EXPECT_EQ(sim.error, "");
    EXPECT_FALSE(sim.points.empty());
    // With Z zero on top of material 10 mm thick, its bottom lies at -10. The upper limit of 20 is
    // the home height, and home at X0 Y0 sits right on the edge of the bed; the margin of 0.001
    // takes up rounding.
    for (const gePoint3& p : sim.points) {
        EXPECT_GE(p.z, -10.0 - 1e-3);
        EXPECT_LE(p.z, 20.0 + 1e-3);
        EXPECT_GE(p.x, -1e-3);
        EXPECT_LE(p.x, 100.0 + 1e-3);
        EXPECT_GE(p.y, -1e-3);
        EXPECT_LE(p.y, 100.0 + 1e-3);
    }
}

std::unique_ptr<vdContour> Rectangle(double x0, double y0, double x1, double y1)
{
    // Runs anticlockwise when x0 < x1 and y0 < y1. Each line starts where the last one ended, and
    // the fourth closes the contour.
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine2D({x0, y0}, {x1, y0}, 1);
    c->AddLine2D({x1, y0}, {x1, y1}, 1);
    c->AddLine2D({x1, y1}, {x0, y1}, 1);
    c->AddLine2D({x0, y1}, {x0, y0}, 1);
    return c;
}

// The 40 x 40 square with a 3 mm tab from x 25 to 35 on the bottom and top
// sides.
std::unique_ptr<vdContourGroup> SquareWithTabs()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    // A tab is three spans: straight up to height 3, across, and straight down again. The contour
    // stays connected because the tab begins and ends at height 0.
    const auto tab = [&](double x0, double x1, double y) {
        c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{x0, y, 0}, gePoint3{x0, y, 3}, 3.0));
        c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{x0, y, 3}, gePoint3{x1, y, 3}, 3.0));
        c->AppendSpan(std::make_unique<vdTabLineSpan>(gePoint3{x1, y, 3}, gePoint3{x1, y, 0}, 3.0));
    };
    c->AddLine({10, 10, 0}, {25, 10, 0}, 1);
    tab(25, 35, 10);
    c->AddLine({35, 10, 0}, {50, 10, 0}, 1);
    c->AddLine({50, 10, 0}, {50, 50, 0}, 1);
    c->AddLine({50, 50, 0}, {35, 50, 0}, 1);
    // The top side is travelled towards smaller X, so the tab's ends are given in reverse; 25 to
    // 35 would break the chain of spans.
    tab(35, 25, 50);
    c->AddLine({25, 50, 0}, {10, 50, 0}, 1);
    c->AddLine({10, 50, 0}, {10, 10, 0}, 1);
    auto g = std::make_unique<vdContourGroup>();
    g->AddTail(std::move(c));
    return g;
}

std::unique_ptr<mcProfileToolpath> OnTheLine(const mcMaterialBlock& material, vdContourGroup& contours,
                                             std::vector<double> depths, std::unique_ptr<mcTool> tool = EndMill6(),
                                             mcToolpathPosData pos = mcToolpathPosData())
{
    // The tool's centre follows the contour itself, so the written X and Y reach the contour's own
    // 50 mm and not half a tool width beyond it. The group is passed by plain pointer and stays
    // the caller's; the tool is handed over.
    mcProfileToolpathData data;
    data.side = mcProfileToolpathData::kOnTheLine;
    data.depths = std::move(depths);
    return std::make_unique<mcProfileToolpath>("Perfil", std::move(tool), &pos, material, data, mcRampingData(), mcLeadData(),
                                               &contours, nullptr, false, 0.001, nullptr, nullptr);
}

std::unique_ptr<mcDrillingToolpath> DrilledPattern(const mcMaterialBlock& material,
                                                   std::unique_ptr<mcTool> tool = EndMill6())
{
    // Holes are listed row by row, with X running fastest, and their bottoms at -6. The first one
    // at (10, 10) is the position that the tool change test looks for after the second tool comes
    // in.
    std::vector<gePoint3> holes;
    for (double y : {10.0, 20.0})
        for (double x : {10.0, 20.0, 30.0})
            holes.push_back({x, y, -6});
    mcToolpathPosData pos;
    return std::make_unique<mcDrillingToolpath>("Taladro", std::move(tool), holes, &pos, material, 0.0, 2.0, 1.0, nullptr);
}

std::unique_ptr<mcCompositeToolpath> CarvedRectangle(const mcMaterialBlock& material)
{
    auto rectangle = std::make_unique<vdContourGroup>();
    rectangle->AddTail(Rectangle(10, 10, 30, 20));
    auto data = MakeData(20, true);
    // A bit with a 90 degree tip goes as deep as the distance to the nearest side. The rectangle
    // is 10 mm wide across its short side, so the middle is 5 mm deep, the depth the hand-written
    // file is checked against.
    mcVBitTool vbit(90, *data);
    mcKerfexParameterData p;
    mcToolpathPosData pos;
    RegionResult run = RunRegions(*rectangle, vbit, pos, [&](VoronoiDiagram& diagram) -> std::unique_ptr<mcToolpath> {
        return dz::machining::CalculateKerfexToolpath(&diagram, p, pos, material, vbit, nullptr, nullptr, nullptr);
    });
    // The toolpath is a member of a local, which is not moved out by a plain return; a unique_ptr
    // cannot be copied, so the move has to be spelled out.
    return std::move(run.toolpath);
}

// Runs three kinds of toolpath through three post-processors. The bytes are compared first, and
// the simulation then judges the same file on its own, so an error made alike in the writer and in
// a fixture can still show.
TEST(GcodeOutput, HandWrittenFilesForProfileDrillingAndCarving)
{
    TestMaterial material;
    auto square = SquareWithTabs();
    auto profile = OnTheLine(material.Block(), *square, {3, 6});
    auto drilling = DrilledPattern(material.Block());
    auto carving = CarvedRectangle(material.Block());
    ASSERT_TRUE(carving);
    auto rectangle = std::make_unique<vdContourGroup>();
    rectangle->AddTail(Rectangle(10, 10, 30, 20));
    // Checks the carving before any file is written, which tells a wrong toolpath from wrong
    // output.
    const CarveReport carved = CarveChecker(*rectangle, 1.0, 0.0).Check(*carving);
    EXPECT_EQ(carved.exact, carved.points) << "every point at its exact depth";
    EXPECT_EQ(carved.outside, 0);
    // The files are the same whatever the locale of the process.
    const std::string keptLocale = std::setlocale(LC_ALL, nullptr);
    // Spanish writes a decimal comma, so number formatting that followed the locale would give
    // Z6,000 and differ from the fixture. The old name is held as a string of its own, because the
    // text setlocale returns may be overwritten by a later call.
    std::setlocale(LC_ALL, "es_ES.UTF-8");
    const struct {
        mcToolpath* toolpath;
        const char* mm;
        const char* inch;
        double depth;
    } cases[] = {{profile.get(), "profile_tabs_mm.nc", "profile_tabs_inch.nc", 6},
                 {drilling.get(), "drilling_mm.nc", "drilling_inch.nc", 6},
                 {carving.get(), "kerfex_rectangle_mm.nc", "kerfex_rectangle_inch.nc", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mm);
        // The arc post-processor is held to the same fixture as the plain one: for these
        // toolpaths, being able to write arcs must not change a byte.
        for (const auto& [pp, fixture] : {std::pair{"GCode_mm.pp", c.mm}, std::pair{"GCode_mm_arcs.pp", c.mm},
                                          std::pair{"GCode_inch.pp", c.inch}}) {
            SCOPED_TRACE(pp);
            const QByteArray written = Write(material.Block(), pp, {c.toolpath});
            EXPECT_EQ(written.toStdString(), Fixture(fixture).toStdString());
            // Four inch decimals round by up to 0.00005 inch, which is 0.00127 mm; the depth check
            // below allows 0.0013.
            const Simulation sim = Simulate(written);
            ExpectInsideTheMachine(sim);
            // Within the rounding of four inch decimals.
            EXPECT_NEAR(sim.minZ, -c.depth, 0.0013);
        }
    }
    // The locale belongs to the whole process, so later tests would otherwise run under the
    // Spanish one.
    std::setlocale(LC_ALL, keptLocale.c_str());
}

// A circle goes out as G2 arcs through the arc files and as chains of G1
// lines through the others; either way the tool stays on the circle.
TEST(GcodeOutput, CircleAsArcsOrLines)
{
    TestMaterial material;
    for (const char* pp : {"GCode_mm_arcs.pp", "GCode_mm.pp", "GCode_inch_arcs.pp", "GCode_inch.pp"}) {
        SCOPED_TRACE(pp);
        auto circle = std::make_unique<vdContourGroup>();
        circle->AddTail(vdContour::CreateCircle(50, 50, 10, 0.001, 0.0));
        auto profile = OnTheLine(material.Block(), *circle, {1});
        const QByteArray written = Write(material.Block(), pp, {profile.get()});
        const bool arcs = QByteArray(pp).contains("arcs");
        // The line break and the space keep G20 and G21 from being counted. A full circle is
        // expected as four arcs.
        EXPECT_EQ(written.count("\nG2 "), arcs ? 4 : 0);
        EXPECT_EQ(written.count("\nG3 "), 0) << "cut clockwise";
        const Simulation sim = Simulate(written);
        ExpectInsideTheMachine(sim);
        EXPECT_EQ(sim.arcs, arcs ? 4 : 0);
        int onCircle = 0;
        // Keeps the points at cutting depth and leaves out approach and retreat. In an inch file
        // the depth of 1 mm is written as 0.0394 inch, which reads back as 1.00076 mm and still
        // falls within 0.001.
        for (const gePoint3& p : sim.points)
            if (std::fabs(p.z + 1) < 1e-3) {
                // A line adds only its end point, so the middles of the chords are not measured;
                // an arc is measured at 32 points.
                EXPECT_NEAR(std::hypot(p.x - 50, p.y - 50), 10, arcs ? 2e-3 : 0.012);
                ++onCircle;
            }
        // Guards against a filter that lets nothing through: four arcs of 32 points give 128,
        // above the 100 asked for.
        EXPECT_GT(onCircle, arcs ? 100 : 20);
    }
}

// Contours become toolpaths of two tools, driven in order into one file:
// the second tool is brought in by the tool change.
TEST(GcodeOutput, ChainOfTwoToolsWithAToolChange)
{
    TestMaterial material;
    auto square = SquareWithTabs();
    auto profile = OnTheLine(material.Block(), *square, {3, 6});
    auto drillData = MakeData(3, true, "Broca 3");
    // Number and speed differ from those of the first tool, T3 at 18000, so the text after the
    // change shows whose values were written.
    drillData->ToolNumber = 7;
    drillData->SpindleSpeed = 12000;
    auto drilling = DrilledPattern(material.Block(), std::make_unique<mcEndMillTool>(*drillData, 20.0, false));
    // A toolpath without a tool stands between the other two. It must be passed over without
    // ending the run or causing a tool change.
    mcToolpath toolless;
    const QByteArray written = Write(material.Block(), "GCode_mm.pp", {profile.get(), &toolless, drilling.get()});
    EXPECT_TRUE(written.startsWith("%\r\nG90 G21 G17\r\nG0 Z20.000\r\nG0 X0.000 Y0.000\r\nM6 T3\r\nM3 S18000\r\n"));
    // The order matters on a machine: lift to the clearance, stop the spindle, rise to the home
    // height, change the tool, start the spindle, and only then move over the first hole and feed
    // down.
    const qsizetype change = written.indexOf("G0 Z6.000\r\nM5\r\nG0 Z20.000\r\nM6 T7\r\nM3 S12000\r\n"
                                             "G0 X10.000 Y10.000 Z6.000\r\nG1 Z-2.000 F300\r\n");
    // indexOf gives -1 when the text is absent, and the file begins with a percent sign, so a
    // match lies beyond 0.
    EXPECT_GT(change, 0) << written.toStdString();
    EXPECT_EQ(written.count("M6 "), 2);
    EXPECT_TRUE(written.endsWith("G0 Z6.000\r\nG0 Z20.000\r\nG0 X0.000 Y0.000\r\nM5\r\nM30\r\n%\r\n"));
    const Simulation sim = Simulate(written);
    ExpectInsideTheMachine(sim);
    EXPECT_NEAR(sim.minZ, -6, 1e-4);

    // A toolpath the sink refuses (rotary, through a post-processor without
    // a rotary axis) ends the run without End: no file.
    TempFolder folder;
    mcConfigPostProcessor post(PostProcessor("GCode_mm.pp"));
    auto rotary = DrilledPattern(material.Block());
    rotary->SetBool("IsRotaryToolpath", true);
    const QString path = folder.file("refused.nc");
    // The first toolpath is one that the post-processor accepts, so the refusal comes when output
    // is already under way, and still no file may be left at the path.
    EXPECT_FALSE(OutputToolpaths(post, {profile.get(), rotary.get()}, material.Block(), path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(OutputToolpaths(post, {&toolless}, material.Block(), path)) << "nothing to output";
}

} // namespace

namespace {

// The numbers a machine file holds, as written (in the file's own units):
// the range of each axis and where the tool stands at the end.
struct WrittenNumbers {
    // Lowest value first, highest second, for X, Y and Z; an axis that the file never names has no
    // entry.
    std::map<char, std::pair<double, double>> range;
    std::map<char, double> last;
    bool inches = false;
};

WrittenNumbers ReadNumbers(const QByteArray& file)
{
    WrittenNumbers numbers;
    for (const QByteArray& line : file.split('\n')) {
        for (const QByteArray& word : line.trimmed().split(' ')) {
            // Drops the percent signs and the empty pieces left by splitting.
            if (word.size() < 2)
                continue;
            const char axis = word[0];
            bool ok = false;
            const double value = word.mid(1).toDouble(&ok);
            if (axis == 'G' && ok && value == 20)
                numbers.inches = true;
            if (!ok || (axis != 'X' && axis != 'Y' && axis != 'Z'))
                continue;
            // The first value of an axis becomes both ends of its range, so no made-up 0 widens
            // it. For a value already present try_emplace changes nothing, and the next line
            // stretches the range.
            auto [at, added] = numbers.range.try_emplace(axis, value, value);
            at->second = {std::min(at->second.first, value), std::max(at->second.second, value)};
            numbers.last[axis] = value;
        }
    }
    return numbers;
}

} // namespace

// Every choice made for the output moves the numbers written, as chosen:
// the post's units, where Z zero lies, the clearance gap and the home
// position. One job, each choice flipped alone against the same start.
TEST(GcodeOutput, EachOutputChoiceMovesTheWrittenNumbersAsChosen)
{
    // Within the rounding of the posts' decimals.
    constexpr double kWritten = 6e-4;
    // One row of the table: the settings to use and the numbers they should lead to. Lengths are
    // in millimetres even for the inch post, since the checks convert what they read.
    struct Choice {
        const char* name;
        const char* post;
        int zOrigin;
        mcToolpathPosData position;
        // Expected, in millimetres: X and Y cut ranges' far ends, Z lowest
        // and highest, the clearance and the end position.
        double maxX, maxY, minZ, maxZ, clearance, endX, endY;
    };
    mcToolpathPosData gap10;
    // Both gaps get the same value, so one expected clearance covers them.
    gap10.SafeZGap = gap10.StartZGap = 10.0;
    mcToolpathPosData home;
    home.HomeX = 5.0f;
    home.HomeY = 7.0f;
    home.HomeZ = 25.0f;
    // With zero on the bed the top of the 10 mm block is at 10, so the deepest cut is written as
    // 10 - 6 = 4 and the clearance as 10 + 6 = 16, while the home height stays 20. Home (5, 7)
    // lies below the square's far sides and leaves the maxima at 50.
    const Choice choices[] = {
        {"as set", "GCode_mm.pp", mcMaterialBlock::kTopSurface, mcToolpathPosData(), 50, 50, -6, 20, 6, 0, 0},
        {"inch post", "GCode_inch.pp", mcMaterialBlock::kTopSurface, mcToolpathPosData(), 50, 50, -6, 20, 6, 0, 0},
        {"Z zero on the bed", "GCode_mm.pp", mcMaterialBlock::kBottom, mcToolpathPosData(), 50, 50, 4, 20, 16, 0, 0},
        {"clearance 10", "GCode_mm.pp", mcMaterialBlock::kTopSurface, gap10, 50, 50, -6, 20, 10, 0, 0},
        {"home (5, 7, 25)", "GCode_mm.pp", mcMaterialBlock::kTopSurface, home, 50, 50, -6, 25, 6, 5, 7},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        TestMaterial material(10.0, c.zOrigin);
        auto square = SquareWithTabs();
        auto profile = OnTheLine(material.Block(), *square, {3, 6}, EndMill6(), c.position);
        const QByteArray written = Write(material.Block(), c.post, {profile.get()});
        const WrittenNumbers numbers = ReadNumbers(written);
        const bool inchPost = QByteArray(c.post).contains("inch");
        EXPECT_EQ(numbers.inches, inchPost);
        // Values and tolerance are both scaled, because rounding happens in the file's unit:
        // 0.0006 inch allows 0.01524 mm.
        const double unit = inchPost ? ::kMmPerInch : 1.0;
        // Asserted first because at() throws for an axis that is missing.
        ASSERT_TRUE(numbers.range.contains('X') && numbers.range.contains('Y') && numbers.range.contains('Z'));
        EXPECT_NEAR(numbers.range.at('X').second * unit, c.maxX, kWritten * unit);
        EXPECT_NEAR(numbers.range.at('Y').second * unit, c.maxY, kWritten * unit);
        EXPECT_NEAR(numbers.range.at('Z').first * unit, c.minZ, kWritten * unit);
        EXPECT_NEAR(numbers.range.at('Z').second * unit, c.maxZ, kWritten * unit);
        EXPECT_NEAR(numbers.last.at('X') * unit, c.endX, kWritten * unit);
        EXPECT_NEAR(numbers.last.at('Y') * unit, c.endY, kWritten * unit);
        // The rapid move over the first cut comes down to the clearance.
        const qsizetype approach = written.indexOf("G0 X");
        // The first G0 X is the move to the home position, so the search goes on one character
        // later to find the second, the rapid over the first cut.
        const qsizetype approachZ = written.indexOf(" Z", written.indexOf("G0 X", approach + 1));
        ASSERT_GT(approachZ, 0);
        // Skips the blank and the letter and reads up to the line end: from X10.000 Y10.000 Z6.000
        // this takes 6.000. It relies on Z being the last word of the line.
        EXPECT_NEAR(written.mid(approachZ + 2, written.indexOf('\r', approachZ) - approachZ - 2).toDouble() * unit,
                    c.clearance, kWritten * unit);
    }
}
