// EPS and Illustrator export of a contour group: golden files written by
// hand, the refusals, the locale, and Ghostscript's measure of the paths
// against the file's own bounding box.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QDir>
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

const QByteArray kPaths[2] = {
    Lines({"72.000000 72.000000 moveto", "144.000000 72.000000 lineto", "144.000000 144.000000 lineto",
           "72.000000 144.000000 lineto", "72.000000 72.000000 lineto", "stroke", "72.000000 180.000000 moveto",
           "72.000000 228.000000 144.000000 228.000000 144.000000 180.000000 curveto", "stroke"}),
    Lines({"72.000000 72.000000 m", "144.000000 72.000000 L", "144.000000 144.000000 L", "72.000000 144.000000 L",
           "72.000000 72.000000 L", "S", "72.000000 180.000000 m",
           "72.000000 228.000000 144.000000 228.000000 144.000000 180.000000 c", "S"})};

QByteArray GoldenEps()
{
    return Lines({"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 72.00000000 72.00000000 144.00000000 216.00000000",
                  "%%Creator: Kerfex Pro", "%%Title: Exported data from Kerfex Pro",
                  "%%CreationDate: Monday, March 04, 2024", "%%EndComments", "%%BeginSetup", "%%EndSetup",
                  "%%BeginProlog", "%%EndProlog", ""}) +
           kPaths[0];
}

QByteArray GoldenAi()
{
    return Lines({"%!PS-Adobe-3.0",
                  "%%Creator: Adobe Illustrator(TM) 3.2",
                  "%%Title: Exported data from Kerfex Pro",
                  "%%CreationDate: Monday, March 04, 2024",
                  "%%BoundingBox: 72.00000000 72.00000000 144.00000000 216.00000000",
                  "%%DocumentProcessColors: Black",
                  "%%DocumentNeededResources: procset Adobe_packedarray 2.0 0",
                  "%%+ procset Adobe_cshow 1.1 0",
                  "%%+ procset Adobe_customcolor 1.0 0",
                  "%%+ procset Adobe_Illustrator_AI3 1.0 1",
                  "%AI3_ColorUsage: Color",
                  "%AI3_DocumentPreview: None",
                  "%%PageOrigin:0 0",
                  "%%EndComments",
                  "%%BeginProlog",
                  "%%IncludeResource: procset Adobe_packedarray 2.0 0",
                  "Adobe_packedarray /initialize get exec",
                  "%%IncludeResource: procset Adobe_cshow 1.1 0",
                  "%%IncludeResource: procset Adobe_customcolor 1.0 0",
                  "%%IncludeResource: procset Adobe_Illustrator_AI3 1.0 1",
                  "%%EndProlog",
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
    EXPECT_TRUE(ReadAll(folder.file("in.eps")).contains("%%BoundingBox: 0.00000000 0.00000000 72.00000000 72.00000000\r\n"));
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

// Ghostscript's bounding-box device measures what the paths draw: within
// the file's box, widened by half the default line width.
QString HiResBox(const QStringList& files)
{
    QProcess gs;
    gs.start(QStringLiteral("gs"), QStringList{QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                               QStringLiteral("-dNOPAUSE"), QStringLiteral("-q"),
                                               QStringLiteral("-sDEVICE=bbox")} +
                                       files);
    if (!gs.waitForFinished(30000))
        return QString();
    const QString output = QString::fromLatin1(gs.readAllStandardError() + gs.readAllStandardOutput());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("%%HiResBoundingBox: ([^\\r\\n]*)")).match(output);
    return match.hasMatch() ? match.captured(1) : output;
}

void ExpectBoxWithin(const QString& measured, double tolerance)
{
    const QStringList values = measured.split(u' ', Qt::SkipEmptyParts);
    ASSERT_EQ(values.size(), 4) << qPrintable(measured);
    const double expected[4] = {72.0, 72.0, 144.0, 216.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(values[i].toDouble(), expected[i], tolerance) << qPrintable(measured);
}

TEST(ContourGroupExport, GhostscriptMeasuresThePathsWithinTheFilesBoundingBox)
{
    TempFolder folder;
    const auto group = SquareAndArc();
    ASSERT_TRUE(group->ExportEPS(folder.file("a.eps"), true, kDate));
    ASSERT_TRUE(group->ExportAI(folder.file("a.ai"), true, kDate));
    ExpectBoxWithin(HiResBox({folder.file("a.eps")}), 0.6);
    // The Illustrator file names procsets that only the drawing program
    // holds: a prelude of our own stands in for them.
    QFile prelude(folder.file("prelude.ps"));
    ASSERT_TRUE(prelude.open(QIODevice::WriteOnly));
    prelude.write("/Procset { 2 dict dup begin /initialize {} def /terminate {} def end } def\n"
                  "/Adobe_packedarray Procset def /Adobe_cshow Procset def\n"
                  "/Adobe_customcolor Procset def /Adobe_Illustrator_AI3 Procset def\n"
                  "/A { pop } def /R { pop } def /K { pop pop pop pop } def /J { setlinecap } def\n"
                  "/j { setlinejoin } def /w { setlinewidth } def /M { setmiterlimit } def /d { setdash } def\n"
                  "/m { moveto } def /c { curveto } def /L { lineto } def /S { stroke } def\n"
                  "/annotatepage {} def\n");
    prelude.close();
    ExpectBoxWithin(HiResBox({folder.file("prelude.ps"), folder.file("a.ai")}), 0.6);
}

} // namespace
