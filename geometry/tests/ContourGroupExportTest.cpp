// EPS and Illustrator export of a contour group: golden files written by
// hand, the refusals, the locale, and Ghostscript as the judge: it draws
// both files within their own bounding box, and the arcs it reads from them
// stay within 0.001 mm of their circles.

#include "geometry/geBezier.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "tests/support/OutsideJudge.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

namespace {

const QDate kDate(2024, 3, 4);  // a Monday

// A 25.4 mm square off the origin and a half circle above it: in points the
// square runs from (72, 72) to (144, 144), the half circle from (72, 180)
// over (108, 216) to (144, 180).
std::unique_ptr<vdContourGroup> SquareAndArc()
{
    auto group = std::make_unique<vdContourGroup>();
    auto square = std::make_unique<vdContour>(-1, 0.001);
    square->AddLine2D({25.4, 25.4}, {50.8, 25.4}, 1);
    square->LineTo(50.8, 50.8);
    square->LineTo(25.4, 50.8);
    square->LineTo(25.4, 25.4);
    auto arc = std::make_unique<vdContour>(-1, 0.001);
    arc->AddArc2D({25.4, 63.5}, {50.8, 63.5}, -1.0, 0);
    group->AddTail(std::move(square));
    group->AddTail(std::move(arc));
    return group;
}

QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// The half circle of radius 36 pt is three Bezier pieces of 60 degrees:
// two would stray 0.0035 mm from the circle, three 0.0003 mm.
const QByteArray kPaths[2] = {
    Lines({"72.000000 72.000000 moveto", "144.000000 72.000000 lineto", "144.000000 144.000000 lineto",
           "72.000000 144.000000 lineto", "72.000000 72.000000 lineto", "stroke", "72.000000 180.000000 moveto",
           "72.000000 192.861561 78.861561 204.746134 90.000000 211.176915 curveto",
           "101.138439 217.607695 114.861561 217.607695 126.000000 211.176915 curveto",
           "137.138439 204.746134 144.000000 192.861561 144.000000 180.000000 curveto", "stroke"}),
    Lines({"72.000000 72.000000 m", "144.000000 72.000000 L", "144.000000 144.000000 L", "72.000000 144.000000 L",
           "72.000000 72.000000 L", "S", "72.000000 180.000000 m",
           "72.000000 192.861561 78.861561 204.746134 90.000000 211.176915 c",
           "101.138439 217.607695 114.861561 217.607695 126.000000 211.176915 c",
           "137.138439 204.746134 144.000000 192.861561 144.000000 180.000000 c", "S"})};

// The paths' box (72, 72) to (144, 216) grown by half the line width.
QByteArray GoldenEps()
{
    return Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 71.50000000 71.50000000 144.50000000 216.50000000",
                  "%%Creator: Kerfex Pro", "%%Title: Exported data from Kerfex Pro",
                  "%%CreationDate: Monday, March 04, 2024", "%%EndComments", "%%BeginSetup", "%%EndSetup",
                  "%%BeginProlog", "%%EndProlog", ""}) +
           kPaths[0];
}

// A procset of the installation, as the Illustrator file carries it.
QByteArray Procset(const char* file)
{
    QFile in(QStringLiteral(DZ_SOURCE_DIR "/data/PSInclude/") + QString::fromLatin1(file));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
    QByteArray text;
    for (const QByteArray& line : in.readAll().split('\n'))
        if (!line.isEmpty())
            text += line + "\r\n";
    return text;
}

QByteArray GoldenAi()
{
    return Lines({"%!PS-Adobe-3.0",
                  "%%Creator: Adobe Illustrator(TM) 3.2",
                  "%%Title: Exported data from Kerfex Pro",
                  "%%CreationDate: Monday, March 04, 2024",
                  "%%BoundingBox: 71.50000000 71.50000000 144.50000000 216.50000000",
                  "%%DocumentProcessColors: Black",
                  "%%DocumentSuppliedResources: procset Adobe_packedarray 2.0 0",
                  "%%+ procset Adobe_cshow 1.1 0",
                  "%%+ procset Adobe_customcolor 1.0 0",
                  "%%+ procset Adobe_Illustrator_AI3 1.0 1",
                  "%AI3_ColorUsage: Color",
                  "%AI3_DocumentPreview: None",
                  "%%PageOrigin:0 0",
                  "%%EndComments",
                  "%%BeginProlog"}) +
           Procset("packedarray.ps_inc") + Lines({"Adobe_packedarray /initialize get exec"}) +
           Procset("cshow.ps_inc") + Procset("customcolor.ps_inc") + Procset("Illustrator_AI3.ps_inc") +
           Lines({"%%EndProlog",
                  "%%BeginSetup",
                  "Adobe_cshow /initialize get exec",
                  "Adobe_customcolor /initialize get exec",
                  "Adobe_Illustrator_AI3 /initialize get exec",
                  "%%EndSetup",
                  "0 A",
                  "0 R",
                  "0 0 0 1 K",
                  "0 J 0 j 1 w 4 M []0 d"}) +
           kPaths[1] +
           Lines({"%%PageTrailer", "gsave annotatepage grestore showpage", "%%Trailer",
                  "Adobe_Illustrator_AI3 /terminate get exec", "Adobe_customcolor /terminate get exec",
                  "Adobe_cshow /terminate get exec", "Adobe_packedarray /terminate get exec", "%%EOF"});
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The C library's numbers follow the locale Qt set from the environment;
// the writers must not.
class ScopedSpanishNumbers {
public:
    ScopedSpanishNumbers() : previous_(std::setlocale(LC_NUMERIC, nullptr))
    {
        available_ = std::setlocale(LC_NUMERIC, "es_ES.UTF-8") != nullptr;
    }
    ~ScopedSpanishNumbers() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    bool Available() const { return available_; }

private:
    std::string previous_;
    bool available_ = false;
};

TEST(ContourGroupExport, EpsAndAiEqualTheirGoldenFilesAlsoUnderASpanishLocale)
{
    TempFolder folder;
    const auto group = SquareAndArc();
    for (bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "es_ES" : "C");
        std::optional<ScopedSpanishNumbers> locale;
        if (spanish) {
            locale.emplace();
            ASSERT_TRUE(locale->Available()) << "the es_ES.UTF-8 locale is not installed";
        }
        ASSERT_TRUE(group->ExportEPS(folder.file("a.eps"), true, kDate));
        EXPECT_EQ(ReadAll(folder.file("a.eps")), GoldenEps());
        ASSERT_TRUE(group->ExportAI(folder.file("a.ai"), true, kDate));
        EXPECT_EQ(ReadAll(folder.file("a.ai")), GoldenAi());
    }
}

TEST(ContourGroupExport, InchesScaleBySeventyTwoAndASquareAtTheOriginGivesItsBox)
{
    TempFolder folder;
    vdContourGroup group;
    auto square = std::make_unique<vdContour>(-1, 0.00004);
    square->AddLine2D({0, 0}, {1, 0}, 1);
    square->LineTo(1, 1);
    square->LineTo(0, 1);
    square->LineTo(0, 0);
    group.AddTail(std::move(square));
    ASSERT_TRUE(group.ExportEPS(folder.file("in.eps"), false, kDate));
    EXPECT_TRUE(
        ReadAll(folder.file("in.eps")).contains("%%BoundingBox: -0.50000000 -0.50000000 72.50000000 72.50000000\r\n"));
}

TEST(ContourGroupExport, RefusedInputsTouchNoFile)
{
    TempFolder folder;
    const auto group = SquareAndArc();
    EXPECT_FALSE(group->ExportEPS(QString(), true, kDate));
    vdContourGroup none;
    EXPECT_FALSE(none.ExportEPS(folder.file("none.eps"), true, kDate));
    vdContourGroup empties;
    empties.AddTail(std::make_unique<vdContour>(-1, 0.001));
    EXPECT_FALSE(empties.ExportAI(folder.file("empty.ai"), true, kDate));
    EXPECT_FALSE(QFile::exists(folder.file("none.eps")));
    EXPECT_FALSE(QFile::exists(folder.file("empty.ai")));
}

// The writer looked at the result of its first line and first path only: a
// file cut short counted as written. The whole text is written and
// committed, or nothing replaces the old file.
TEST(ContourGroupExport, AFailedWriteKeepsTheOldFileAndReportsFailure)
{
    TempFolder folder;
    const auto group = SquareAndArc();
    const QString old = folder.file("old.eps");
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // A folder of that name cannot be written as a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.eps")));
    EXPECT_FALSE(group->ExportEPS(folder.file("folder.eps"), true, kDate));
    EXPECT_FALSE(group->ExportAI(folder.file("missing/x.ai"), true, kDate));
    EXPECT_EQ(ReadAll(old), QByteArray("old"));
    ASSERT_TRUE(group->ExportEPS(old, true, kDate));
    EXPECT_EQ(ReadAll(old), GoldenEps());
}

// Ghostscript's bounding-box device measures what the strokes draw.
std::vector<double> MeasuredBox(const QString& file)
{
    const JudgeResult gs = RunGhostscriptJudge({QStringLiteral("-sDEVICE=bbox"), file});
    const QString output = gs.Transcript();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("%%HiResBoundingBox: ([^\\r\\n]*)")).match(output);
    std::vector<double> box;
    for (const QString& value : match.captured(1).split(u' ', Qt::SkipEmptyParts))
        box.push_back(value.toDouble());
    EXPECT_EQ(box.size(), 4u) << qPrintable(output);
    return box;
}

// Both files open in Ghostscript as they are (the Illustrator file brings
// its procsets), and their box holds every stroke: an outside program that
// crops to it cuts nothing.
TEST(ContourGroupExport, GhostscriptDrawsBothFilesWithinTheirBoundingBox)
{
    TempFolder folder;
    const auto group = SquareAndArc();
    ASSERT_TRUE(group->ExportEPS(folder.file("a.eps"), true, kDate));
    ASSERT_TRUE(group->ExportAI(folder.file("a.ai"), true, kDate));
    const double declared[4] = {71.5, 71.5, 144.5, 216.5};
    for (const char* name : {"a.eps", "a.ai"}) {
        SCOPED_TRACE(name);
        const std::vector<double> measured = MeasuredBox(folder.file(name));
        if (measured.size() != 4)
            continue;
        // The device rounds outwards to its resolution.
        constexpr double kDeviceStep = 0.02;
        EXPECT_GE(measured[0], declared[0] - kDeviceStep);
        EXPECT_GE(measured[1], declared[1] - kDeviceStep);
        EXPECT_LE(measured[2], declared[2] + kDeviceStep);
        EXPECT_LE(measured[3], declared[3] + kDeviceStep);
        // And the strokes reach the box's edges.
        EXPECT_LT(measured[0], declared[0] + 0.1);
        EXPECT_GT(measured[2], declared[2] - 0.1);
        const JudgeResult png = RunGhostscriptJudge(
            {QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-dEPSCrop"), QStringLiteral("-r72"),
             QStringLiteral("-sOutputFile=") + folder.file(QStringLiteral("page.png")), folder.file(name)});
        EXPECT_TRUE(png.Ok()) << qPrintable(png.Transcript());
        EXPECT_GT(QFileInfo(folder.file(QStringLiteral("page.png"))).size(), 0);
    }
}

// A file's paths: each start and its curves.
struct ReadPath {
    gePoint2 start;
    std::vector<geBezierPolygon> curves;
};

// The paths as the file writes them (moveto or m, curveto or c).
std::vector<ReadPath> FilePaths(const QByteArray& text)
{
    std::vector<ReadPath> paths;
    gePoint2 at;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> v = line.trimmed().split(' ');
        if ((v.back() == "moveto" || v.back() == "m") && v.size() == 3) {
            at = {v[0].toDouble(), v[1].toDouble()};
            paths.push_back({at, {}});
        } else if ((v.back() == "curveto" || v.back() == "c") && v.size() == 7 && !paths.empty()) {
            const geBezierPolygon c = {at, gePoint2(v[0].toDouble(), v[1].toDouble()),
                                       gePoint2(v[2].toDouble(), v[3].toDouble()),
                                       gePoint2(v[4].toDouble(), v[5].toDouble())};
            paths.back().curves.push_back(c);
            at = c[3];
        }
    }
    return paths;
}

// Ghostscript reads the file and hands back each path's pieces
// (pathforall). It prints numbers to six or seven figures, so its curves
// show that it reads the file as written, and the file's own numbers are
// measured.
std::vector<ReadPath> GhostscriptPaths(const QString& file)
{
    const JudgeResult gs = RunGhostscriptJudge(
        {QStringLiteral("-dNODISPLAY"), QStringLiteral("-c"),
         QStringLiteral("/dzout { { =only ( ) print } forall (\\n) print } def "
                        "/stroke { { 2 array astore (M ) print dzout } { 2 array astore (L ) print dzout } "
                        "{ 6 array astore (C ) print dzout } { } pathforall newpath } def"),
         QStringLiteral("-f"), file});
    EXPECT_TRUE(gs.Ok()) << qPrintable(gs.Transcript());
    std::vector<ReadPath> paths;
    gePoint2 at;
    for (const QString& line : gs.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList v = line.split(u' ', Qt::SkipEmptyParts);
        if (v.value(0) == QStringLiteral("M") && v.size() == 3) {
            at = {v[1].toDouble(), v[2].toDouble()};
            paths.push_back({at, {}});
        } else if (v.value(0) == QStringLiteral("C") && v.size() == 7 && !paths.empty()) {
            const geBezierPolygon c = {at, gePoint2(v[1].toDouble(), v[2].toDouble()),
                                       gePoint2(v[3].toDouble(), v[4].toDouble()),
                                       gePoint2(v[5].toDouble(), v[6].toDouble())};
            paths.back().curves.push_back(c);
            at = c[3];
        }
    }
    return paths;
}

// Arcs of 10, 90, 180 and 270 degrees with radii from 0.1 to 1000 mm stay
// within 0.001 mm of their circle in both files, and Ghostscript reads the
// same curves from them.
TEST(ContourGroupExport, ArcsStayWithinAThousandthOfAMillimetreOfTheirCircle)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kPointsPerMillimetre = 72.0 / 25.4;
    const double sweeps[] = {10, 90, 180, 270};
    const double radii[] = {0.1, 1, 10, 100, 1000};
    vdContourGroup group;
    std::vector<std::pair<gePoint2, double>> circles;  // centre and radius, in points
    // All about the origin: the numbers Ghostscript prints keep their
    // figures for the decimals.
    for (double radius : radii) {
        for (double sweep : sweeps) {
            const gePoint2 centre(0.0, 0.0);
            auto arc = std::make_unique<vdContour>(-1, 0.001);
            const double a = sweep * kPi / 180.0;
            arc->AddArc2D({centre.x + radius, 0.0}, {centre.x + radius * std::cos(a), radius * std::sin(a)},
                          std::tan(a / 4), 0);
            group.AddTail(std::move(arc));
            circles.push_back({{centre.x * kPointsPerMillimetre, 0.0}, radius * kPointsPerMillimetre});
        }
    }
    TempFolder folder;
    ASSERT_TRUE(group.ExportEPS(folder.file("arcs.eps"), true, kDate));
    ASSERT_TRUE(group.ExportAI(folder.file("arcs.ai"), true, kDate));
    double overall = 0.0;
    for (const char* name : {"arcs.eps", "arcs.ai"}) {
        SCOPED_TRACE(name);
        const std::vector<ReadPath> paths = FilePaths(ReadAll(folder.file(name)));
        const std::vector<ReadPath> read = GhostscriptPaths(folder.file(name));
        ASSERT_EQ(paths.size(), circles.size());
        ASSERT_EQ(read.size(), circles.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ASSERT_EQ(read[i].curves.size(), paths[i].curves.size()) << "arc " << i;
            for (std::size_t k = 0; k < paths[i].curves.size(); ++k)
                for (int p = 0; p < 4; ++p)
                    EXPECT_LT((read[i].curves[k][p] - paths[i].curves[k][p]).Length(), 0.05) << "arc " << i;
        }
        for (std::size_t i = 0; i < paths.size(); ++i) {
            double worst = 0.0;
            for (const geBezierPolygon& curve : paths[i].curves)
                for (int k = 0; k <= 200; ++k) {
                    const gePoint2 p = dz::geometry::EvaluateCubicBezier(curve, k / 200.0);
                    worst = std::max(worst, std::fabs((p - circles[i].first).Length() - circles[i].second));
                }
            EXPECT_FALSE(paths[i].curves.empty());
            // The file's six decimals of a point add their rounding.
            EXPECT_LE(worst / kPointsPerMillimetre, 0.001 + 1e-6) << "arc " << i;
            overall = std::max(overall, worst / kPointsPerMillimetre);
        }
    }
    ::testing::Test::RecordProperty("worstMillimetres", std::to_string(overall));
}

} // namespace
