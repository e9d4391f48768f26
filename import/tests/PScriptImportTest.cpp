// The whole PostScript import through the real converter and interpreter:
// the committed drawings (tests/data/postscript, made by
// tools/MakePostScriptFixtures) come back as the spans written here by
// hand, within 0.001 pt, and their pictures are counted; a looping file or
// a cancel ends the programs' whole group; PostScript cannot write outside
// the job's folder; any file name imports; bad files fail with a code or
// give no contours.

#include "import/PScriptImporter.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/PScriptFontCheck.h"
#include "import/tests/ProcessGroupProbe.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UserLocaleScope.h"
#include "util/MessageBoxes.h"
#include "util/utProgressBar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

// One span as written by hand, in points: a line to `end`, or a curve
// with two control points.
struct HandSpan {
    gePoint2 end;
    std::optional<std::pair<gePoint2, gePoint2>> controls;
};
struct HandContour {
    int page;
    gePoint2 start;
    std::vector<HandSpan> spans;
};

constexpr double kPointTolerance = 0.001;

HandSpan Line(double x, double y)
{
    return {{x, y}, std::nullopt};
}
HandSpan Curve(double x1, double y1, double x2, double y2, double x, double y)
{
    return {{x, y}, std::make_pair(gePoint2{x1, y1}, gePoint2{x2, y2})};
}

QString Fixture(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/postscript/") + QLatin1String(name);
}

class CancelAt : public utProgressBar {
public:
    explicit CancelAt(int step) : step_(step) {}
    bool SetProgress(int) override { return Step(); }
    bool Step() override { return ++steps < step_; }
    bool IsCancelled() override { return steps >= step_; }
    bool SetStatusText(const QString&, bool) override { return false; }
    int steps = 0;

private:
    int step_;
};

struct ImportFixture : ::testing::Test {
    utRecordingMessageSink sink;
    TempFolder folder;

    PScriptImportOptions Options(utProgressBar* progress = nullptr, int seconds = 60) const
    {
        PScriptImportOptions options;
        options.installFolder = QStringLiteral(DZ_SOURCE_DIR "/data");
        options.converterProgram = FindPostScriptProgram(PostScriptProgram::converter);
        options.ghostscriptProgram = FindPostScriptProgram(PostScriptProgram::ghostscript);
        options.pdfProgram = FindPostScriptProgram(PostScriptProgram::pdfRewriter);
        options.timeLimitSeconds = seconds;
        options.progress = progress;
        return options;
    }
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void SetUp() override
    {
        if (Options().converterProgram.isEmpty() || Options().ghostscriptProgram.isEmpty() ||
            Options().pdfProgram.isEmpty())
            GTEST_SKIP() << "pstoedit, Ghostscript or pdftops is not installed (scripts/install-deps.sh)";
    }

    // The contours in points (as taken in an inch document, times 72).
    static std::vector<const vdContour*> List(const vdContourGroup* group)
    {
        std::vector<const vdContour*> list;
        if (group != nullptr)
            for (const vdContour* c : *group)
                list.push_back(c);
        return list;
    }
    static void ExpectContours(const vdContourGroup* group, const std::vector<HandContour>& expected,
                               double scale = 1.0 / 72.0)
    {
        const auto contours = List(group);
        ASSERT_EQ(contours.size(), expected.size());
        const double tolerance = kPointTolerance * scale;
        for (std::size_t i = 0; i < contours.size(); ++i) {
            SCOPED_TRACE(i);
            const vdContour& contour = *contours[i];
            const HandContour& hand = expected[i];
            EXPECT_EQ(contour.Id(), hand.page);
            EXPECT_NEAR(contour.StartPoint2D().x, hand.start.x * scale, tolerance);
            EXPECT_NEAR(contour.StartPoint2D().y, hand.start.y * scale, tolerance);
            ASSERT_EQ(contour.GetSpanCount(), static_cast<int>(hand.spans.size()));
            int k = 0;
            for (const auto& span : contour.Spans()) {
                const HandSpan& h = hand.spans[static_cast<std::size_t>(k++)];
                EXPECT_NEAR(span->End().x, h.end.x * scale, tolerance);
                EXPECT_NEAR(span->End().y, h.end.y * scale, tolerance);
                ASSERT_EQ(span->IsBezierType(), h.controls.has_value());
                if (h.controls) {
                    EXPECT_NEAR(span->GetControlPointPosition(0).x, h.controls->first.x * scale, tolerance);
                    EXPECT_NEAR(span->GetControlPointPosition(0).y, h.controls->first.y * scale, tolerance);
                    EXPECT_NEAR(span->GetControlPointPosition(1).x, h.controls->second.x * scale, tolerance);
                    EXPECT_NEAR(span->GetControlPointPosition(1).y, h.controls->second.y * scale, tolerance);
                }
            }
        }
    }
};

TEST_F(ImportFixture, CommittedDrawingsGiveTheirSpans)
{
    const HandContour curve{1, {100, 100}, {Curve(150, 200, 250, 200, 300, 100)}};
    struct Case {
        const char* file;
        int pages;
        std::vector<HandContour> contours;
    };
    const std::vector<Case> cases = {
        {"curve.eps", 1, {curve}},
        {"dos-curve.eps", 1, {curve}},
        {"filled.eps", 1, {{1, {10, 10}, {Line(50, 10), Line(50, 50), Line(10, 10)}}}},
        // No bounding box: a page size moves nothing, the drawing keeps its
        // place on the page.
        {"two-pages.ps", 2, {{1, {10, 20}, {Line(110, 20), Line(110, 70)}}, {2, {30, 40}, {Line(60.5, 90.25)}}}},
        // The pages are 200 x 100; the drawing stays where it is on them.
        // The third page's shape is filled and stroked: read once.
        {"three-pages.pdf", 3,
         {{1, {10, 10}, {Line(90, 10), Line(90, 60), Line(10, 10)}},
          {2, {20, 20}, {Curve(40, 80, 60, 80, 80, 20)}},
          {3, {30, 30}, {Line(70, 30), Line(70, 70), Line(30, 30)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PScriptImporter job(Fixture(c.file), Options());
        EXPECT_EQ(job.ImportState(), 0);
        EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
        EXPECT_EQ(job.PageCount(), c.pages);
        const std::unique_ptr<vdContourGroup> group = job.TakeContours(false);
        ExpectContours(group.get(), c.contours);
        EXPECT_FALSE(job.TakeContours(false));
    }
    EXPECT_TRUE(sink.Messages().empty());
}

// A page with one transparent shape gave no vectors at all (the PDF's
// rewriting turned the page into a picture), and its picture went without
// a word. Every shape keeps its vectors, at its place on the page, and the
// picture is counted.
TEST_F(ImportFixture, ATransparentPageKeepsItsVectorsInPlaceAndItsPictureIsCounted)
{
    PScriptImporter job(Fixture("transparent.pdf"), Options());
    EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
    EXPECT_EQ(job.PictureCount(), 1);
    const std::unique_ptr<vdContourGroup> group = job.TakeContours(false);
    const auto contours = List(group.get());
    ASSERT_EQ(contours.size(), 4u);
    const auto boxInPoints = [](const vdContour* c) {
        const geBox2 b = c->BoundingBox2D();
        return geBox2(b.minX * 72, b.minY * 72, b.maxX * 72, b.maxY * 72);
    };
    struct Expected {
        geBox2 box;
        bool closed;
        bool curves;
    };
    const Expected expected[] = {
        {{10, 10, 70, 40}, true, false},    // the transparent rectangle
        {{80, 25, 130, 75}, true, true},    // the transparent circle
        {{140, 10, 180, 40}, false, false}, // the polyline
        {{20, 60, 60, 90}, true, false},    // the triangle
    };
    for (std::size_t i = 0; i < contours.size(); ++i) {
        SCOPED_TRACE(i);
        const geBox2 box = boxInPoints(contours[i]);
        EXPECT_NEAR(box.minX, expected[i].box.minX, 0.01);
        EXPECT_NEAR(box.minY, expected[i].box.minY, 0.01);
        EXPECT_NEAR(box.maxX, expected[i].box.maxX, 0.01);
        EXPECT_NEAR(box.maxY, expected[i].box.maxY, 0.01);
        EXPECT_EQ(contours[i]->IsClosed(), expected[i].closed);
        EXPECT_EQ(contours[i]->ContainsBeziers(), expected[i].curves);
    }
}

// Pictures drawn with image (five operands), imagemask or colorimage came
// in without a word, while the dictionary form was counted. Each drawing
// holds a filled triangle beside its pictures: every picture the converter
// draws is counted, as often as it draws it, and the triangle still comes
// in.
TEST_F(ImportFixture, PicturesOfEveryOperatorAreCountedAndTheVectorsBesideThemComeIn)
{
    const HandContour triangle{1, {10, 10}, {Line(60, 10), Line(60, 40), Line(10, 10)}};
    const auto square = [](double x, double y) {
        return HandContour{1, {x, y}, {Line(x + 40, y), Line(x + 40, y + 40), Line(x, y + 40), Line(x, y)}};
    };
    struct Case {
        const char* file;
        int pictures;
        std::vector<HandContour> contours;
    };
    const std::vector<Case> cases = {
        {"image-gray.eps", 1, {triangle}},
        {"image-dict.eps", 1, {triangle}},
        {"imagemask.eps", 1, {triangle}},
        {"colorimage.eps", 1, {triangle}},
        {"colorimage-sources.eps", 1, {triangle}},
        {"form-twice.eps", 2, {triangle}},
        // The converter draws the mask cell of the uncoloured pattern once,
        // however many shapes it fills, and a coloured pattern's picture
        // cell not at all: the interpreter counts that one. The filled
        // shapes come in.
        {"pattern.eps", 2, {triangle, square(80, 80), square(140, 80), square(80, 140)}},
        {"picture-writings.eps", 6, {triangle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PScriptImporter job(Fixture(c.file), Options());
        EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
        EXPECT_EQ(job.PictureCount(), c.pictures);
        const std::unique_ptr<vdContourGroup> group = job.TakeContours(false);
        ExpectContours(group.get(), c.contours);
    }
    EXPECT_TRUE(sink.Messages().empty());
}

// What the drawing covers lands on the bounding box's corner, then points
// become millimetres. A stroke covers half its line width beyond its path
// (a box that holds the strokes, as the program's own export writes, puts
// the paths back where they were); a fill covers its path.
TEST_F(ImportFixture, WhatTheDrawingCoversLandsOnTheBoxCornerThenPointsBecomeMillimetres)
{
    const double mm = 25.4 / 72.0;
    struct Case {
        const char* name;
        QByteArray drawing;
        gePoint2 start;
        gePoint2 end;
    };
    const Case cases[] = {
        {"stroked, width 1", "newpath 100 100 moveto 200 300 lineto stroke\n", {0.5, 0.5}, {100.5, 200.5}},
        {"stroked, width 4", "4 setlinewidth newpath 100 100 moveto 200 300 lineto stroke\n", {2, 2}, {102, 202}},
        {"filled", "newpath 100 100 moveto 200 100 lineto 200 300 lineto fill\n", {0, 0}, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            Write(QStringLiteral("box.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 612 792\n" + c.drawing);
        PScriptImporter job(path, Options());
        const auto group = job.TakeContours(true);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->Count(), 1);
        const vdContour& line = *group->GetHead();
        EXPECT_NEAR(line.StartPoint2D().x, c.start.x * mm, 1e-9);
        EXPECT_NEAR(line.StartPoint2D().y, c.start.y * mm, 1e-9);
        EXPECT_NEAR(line.GetFirstSpan()->End().x, c.end.x * mm, 1e-9);
        EXPECT_NEAR(line.GetFirstSpan()->End().y, c.end.y * mm, 1e-9);
        EXPECT_EQ(line.Tolerance(), 0.01);
    }
}

TEST_F(ImportFixture, TextInHelveticaBecomesClosedLetterOutlines)
{
    PScriptImporter job(Fixture("helvetica.eps"), Options());
    const auto contours = job.TakeContours(true);
    ASSERT_TRUE(contours);
    // "H" is one outline, "o" an outline with its counter.
    ASSERT_EQ(contours->Count(), 3);
    for (const vdContour* c : *contours)
        EXPECT_TRUE(c->IsClosed());
    EXPECT_TRUE(contours->ContainsBeziers());
}

TEST_F(ImportFixture, ExportedEpsAndAiFilesReimportToTheirContours)
{
    // The drawing exported (millimetres): a 25.4 mm square from (10, 10)
    // and a curve; its box's corner is the page box's, so nothing moves.
    const double pt = 72.0 / 25.4;
    const std::vector<HandContour> drawing = {
        {1, {10 * pt, 10 * pt},
         {Line(35.4 * pt, 10 * pt), Line(35.4 * pt, 35.4 * pt), Line(10 * pt, 35.4 * pt), Line(10 * pt, 10 * pt)}},
        {1, {12 * pt, 12 * pt}, {Curve(15 * pt, 20 * pt, 25 * pt, 20 * pt, 30 * pt, 12 * pt)}},
    };
    for (const char* file : {"exported.eps", "exported.ai"}) {
        SCOPED_TRACE(file);
        PScriptImporter job(Fixture(file), Options());
        EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
        const auto group = job.TakeContours(true);
        ExpectContours(group.get(), drawing, 25.4 / 72.0);
    }
}

TEST_F(ImportFixture, ADosEpsWhosePostScriptNamesProcsetsImports)
{
    // The exported Illustrator file behind a DOS EPS header: its procsets
    // go into its PostScript section, not in front of the binary header.
    QFile ai(Fixture("exported.ai"));
    ASSERT_TRUE(ai.open(QIODevice::ReadOnly));
    const QByteArray postscript = ai.readAll();
    QByteArray bytes("\xC5\xD0\xD3\xC6", 4);
    for (const quint32 word : {30u, quint32(postscript.size()), 0u, 0u, 0u, 0u})
        for (int i = 0; i < 4; ++i)
            bytes += char((word >> (8 * i)) & 0xFF);
    bytes += QByteArray("\xFF\xFF", 2) + postscript;
    PScriptImporter job(Write(QStringLiteral("dos.eps"), bytes), Options());
    EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
    const auto group = job.TakeContours(true);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Count(), 2);
}

TEST_F(ImportFixture, ALoopingFileIsKilledAtTheTimeLimitWithNothingOfItsGroupLeft)
{
    const QString path = Write(QStringLiteral("loop.ps"), "%!PS-Adobe-3.0\n{ 1 pop } loop\n");
    QElapsedTimer clock;
    clock.start();
    PScriptImporter job(path, Options(nullptr, 2));
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(job.ImportState(), 3);
    EXPECT_EQ(job.ErrorCode(), PScriptImporter::kTimeLimitCode);
    EXPECT_TRUE(job.Detail().contains(QStringLiteral("tiempo límite de 2 s"))) << job.Detail().toStdString();
    EXPECT_FALSE(job.TakeContours(true));
    ASSERT_GT(job.LastProcessGroup(), 1);
    EXPECT_EQ(GroupLeftAfterASecond(job.LastProcessGroup()), 0);
}

TEST_F(ImportFixture, CancelEndsTheConversionWithNothingOfItsGroupLeft)
{
    const QString path = Write(QStringLiteral("loop.ps"), "%!PS-Adobe-3.0\n{ 1 pop } loop\n");
    CancelAt progress(10);
    PScriptImporter job(path, Options(&progress));
    EXPECT_EQ(job.ErrorCode(), PScriptImporter::kCancelledCode);
    EXPECT_EQ(job.Detail(), QStringLiteral("La conversión se ha cancelado."));
    EXPECT_FALSE(job.TakeContours(true));
    EXPECT_EQ(GroupLeftAfterASecond(job.LastProcessGroup()), 0);
}

TEST_F(ImportFixture, PostScriptCannotLeaveFilesInTheTemporaryFolder)
{
    // The test's own temporary folder, where the job makes its folder.
    TempFolder temporary;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    const QString probe = temporary.file(QStringLiteral("written-by-postscript"));
    const QString path = Write(QStringLiteral("writer.ps"),
                               "%!PS-Adobe-3.0\n{ (" + probe.toLatin1() + ") (w) file dup (x) writestring closefile }"
                               " stopped pop\n{ null (w) .tempfile dup (x) writestring closefile pop } stopped pop\n"
                               "newpath 1 1 moveto 5 5 lineto stroke showpage\n");
    PScriptImporter job(path, Options());
    qputenv("TMPDIR", previous);
    EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
    EXPECT_TRUE(job.TakeContours(true));
    EXPECT_FALSE(QFile::exists(probe));
    EXPECT_TRUE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(ImportFixture, AnyFileNameImports)
{
    QFile curve(Fixture("curve.eps"));
    ASSERT_TRUE(curve.open(QIODevice::ReadOnly));
    const QByteArray bytes = curve.readAll();
    for (const char* name : {"a (b)\\c.eps", "-x.eps", "\"quoted\" $HOME; rm.eps"}) {
        SCOPED_TRACE(name);
        PScriptImporter job(Write(QString::fromUtf8(name), bytes), Options());
        EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
        const auto group = job.TakeContours(false);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->Count(), 1);
    }
}

TEST_F(ImportFixture, BadFilesFailWithACodeOrGiveNoContours)
{
    QFile pdf(Fixture("three-pages.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool failed;          // a program failed: a code and its last lines
        const char* detail;   // text the detail holds
    };
    const std::vector<Case> cases = {
        {"empty.eps", QByteArray(), false, ""},
        {"picture.eps", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20), true, "pstoedit:"},
        // pdftops says nothing with -q: its exit code says why.
        {"truncated.pdf", pdf.read(120), true, "pdftops no ha podido abrir el archivo PDF"},
        {"error.ps", "%!PS-Adobe-3.0\n1 0 div\n", true, "Error: /undefinedresult in --div--"},
        {"novectors.ps", "%!PS-Adobe-3.0\n/Helvetica findfont 10 scalefont pop showpage\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PScriptImporter job(Write(QString::fromLatin1(c.name), c.bytes), Options());
        EXPECT_FALSE(job.TakeContours(true));
        EXPECT_EQ(job.ErrorCode() != 0, c.failed) << job.ErrorCode();
        EXPECT_TRUE(job.Detail().contains(QString::fromUtf8(c.detail))) << job.Detail().toStdString();
    }
}

// A drawing at 1e30 came out clipped by the converter to a 59 m job,
// without a word; a header giving it such a size went through too. Both
// are refused with the size before they become a job.
TEST_F(ImportFixture, ADrawingOfAbsurdSizeIsRefusedWithItsSize)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool metric;  // the job's units, which the sizes are written in
        const char* detail;
    };
    const QByteArray far = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n"
                           "newpath -1e30 -1e30 moveto 1e30 1e30 lineto stroke showpage\n";
    const QByteArray header = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1e30 1e30\n"
                              "newpath 0 0 moveto 10 10 lineto stroke showpage\n";
    const Case cases[] = {
        {"far.eps", far, true, "absurdo"},
        // The converter's clipped size, in the job's units.
        {"far.eps", far, false, "2329.8917 x 2329.8917 pulgadas)"},
        {"header.eps", header, true, "3.52778e+29 x 3.52778e+29 mm"},
        {"header.eps", header, false, "1.38889e+28 x 1.38889e+28 pulgadas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PScriptImportOptions options = Options();
        options.metric = c.metric;
        PScriptImporter job(Write(QString::fromLatin1(c.name), c.bytes), options);
        EXPECT_EQ(job.ErrorCode(), PScriptImporter::kBeyondReachCode);
        EXPECT_FALSE(job.TakeContours(true));
        EXPECT_TRUE(job.Detail().contains(QString::fromUtf8(c.detail))) << job.Detail().toStdString();
    }
    {
        // The size is written in the user's way, as the read-outs write it.
        const UserLocaleScope spanish(UserLocaleScope::Spanish());
        PScriptImporter job(Write(QStringLiteral("cabecera.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1e30 5e6\n"
                                                                 "newpath 0 0 moveto 10 10 lineto stroke showpage\n"),
                            Options());
        EXPECT_TRUE(job.Detail().contains(QStringLiteral("(3,52778e+29 x 1763888,889 mm,"))) << job.Detail().toStdString();
    }
    // A drawing of some metres, far inside the converter's limit, comes in.
    PScriptImporter large(Write(QStringLiteral("large.eps"), "%!PS-Adobe-3.0\nnewpath 0 0 moveto 20000 10000 lineto "
                                                             "stroke showpage\n"),
                          Options());
    EXPECT_EQ(large.ErrorCode(), 0) << large.Detail().toStdString();
    EXPECT_TRUE(large.TakeContours(true));
}

// A file of a few bytes took the interpreter to 2.6 GB: the job had a time
// limit only. Past its memory limit the job stops and says so, and none of
// its processes is left when it returns.
TEST_F(ImportFixture, AFileThatAsksForTooMuchMemoryStopsAtTheLimitWithNothingOfItsGroupLeft)
{
    PScriptImportOptions options = Options();
    options.memoryLimitMegabytes = 256;
    PScriptImporter job(Fixture("memory-bomb.eps"), options);
    EXPECT_EQ(job.ImportState(), 3);
    EXPECT_EQ(job.ErrorCode(), PScriptImporter::kMemoryLimitCode) << job.Detail().toStdString();
    EXPECT_TRUE(job.Detail().contains(QStringLiteral("memoria de la permitida, 256 MB («PostScriptMemoryLimit»")))
        << job.Detail().toStdString();
    EXPECT_FALSE(job.TakeContours(true));
    ASSERT_GT(job.LastProcessGroup(), 1);
    EXPECT_EQ(LiveProcessesInGroup(job.LastProcessGroup()), 0);
}

// Text in a font whose letters are bitmaps (dvips's, a PDF's font of type
// 3) left no trace: no contour, no count, no message. Its characters are
// counted, apart from pictures, however it was shown. A colour or a font
// whose name holds "image" counted as a picture; it is none.
TEST_F(ImportFixture, BitmapTextIsCountedApartFromPicturesAndNamesAreNoPictures)
{
    struct Case {
        const char* file;
        int characters;
        int pictures;
        int contours;
    };
    const Case cases[] = {
        {"bitmap-font.eps", 9, 1, 1},
        {"bitmap-font.pdf", 4, 0, 1},
        // Two lines and "Hi": H, the i's stem and its dot.
        {"names.eps", 0, 0, 5},
        {"helvetica.eps", 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PScriptImporter job(Fixture(c.file), Options());
        EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
        EXPECT_EQ(job.BitmapTextCharacters(), c.characters);
        EXPECT_EQ(job.PictureCount(), c.pictures);
        const auto group = job.TakeContours(true);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->Count(), c.contours);
    }
}

// What the converter cannot draw went without a word or came in changed: a
// picture in a coloured pattern's cell, a PDF's smooth shadings (each came
// in as 256 filled strips), a shape filled with a shading pattern (its
// outline alone), a PDF's text in a font neither embedded nor installed
// (drawn in a substitute). Each is counted or named; and Helvetica handed
// to selectfont as a font is no missing font ("--nostringval--" was).
TEST_F(ImportFixture, WhatTheConverterCannotDrawIsCountedOrNamed)
{
    struct Case {
        const char* file;
        int pictures;
        int shadings;
        int shadedPaints;
        QStringList missingFonts;
        int contours;
    };
    const QStringList missing{QStringLiteral("Dz-Inexistente")};
    const Case cases[] = {
        // The uncoloured pattern's mask, and the coloured one's picture once
        // however often its cell is painted.
        {"pattern.eps", 2, 0, 0, {}, 4},
        // The rewriter makes a pattern of each square the PDF fills.
        {"pattern.pdf", 2, 0, 0, {}, 3},
        {"shading.eps", 0, 2, 0, {}, 1},
        // The line alone: neither the clip nor a strip of the shadings.
        {"shading.pdf", 0, 3, 0, {}, 1},
        // The line, and the triangle, rectangle and polyline painted with
        // the gradient.
        {"shaded-paint.eps", 0, 0, 3, {}, 4},
        // "Ho", "la", "Ho", "la", "Ho": H, o and its counter; l, a and its
        // counter.
        {"missing-font.eps", 0, 0, 0, missing, 15},
        {"missing-font.pdf", 0, 0, 0, missing, 6},
        {"helvetica.eps", 0, 0, 0, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PScriptImporter job(Fixture(c.file), Options());
        EXPECT_EQ(job.ErrorCode(), 0) << job.Detail().toStdString();
        EXPECT_EQ(job.PictureCount(), c.pictures);
        EXPECT_EQ(job.Shadings(), c.shadings);
        EXPECT_EQ(job.ShadedPaints(), c.shadedPaints);
        EXPECT_EQ(job.MissingFonts(), c.missingFonts);
        const auto group = job.TakeContours(true);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->Count(), c.contours);
    }
}

TEST_F(ImportFixture, AMissingProcsetEndsTheImportNamingIt)
{
    const QString path = Write(QStringLiteral("procset.eps"), "%!PS-Adobe-3.0\n%%IncludeResource: procset Adobe_AGM_Core"
                                                              " 2.0 0\nnewpath 1 1 moveto 5 5 lineto stroke\n");
    PScriptImporter job(path, Options());
    EXPECT_EQ(job.ImportState(), 0);
    EXPECT_EQ(job.ErrorCode(), 0);
    EXPECT_FALSE(job.TakeContours(true));
    EXPECT_TRUE(job.Detail().contains(QStringLiteral("«Adobe_AGM_Core»"))) << job.Detail().toStdString();
}

TEST_F(ImportFixture, MissingProgramsFailWithTheirOwnCode)
{
    PScriptImportOptions options = Options();
    options.converterProgram.clear();
    PScriptImporter eps(Fixture("curve.eps"), options);
    EXPECT_EQ(eps.ErrorCode(), PScriptImporter::kNotInstalledCode);
    EXPECT_TRUE(eps.Detail().contains(QStringLiteral("pstoedit")));

    options = Options();
    options.pdfProgram = folder.file(QStringLiteral("pdftops-not-here"));
    PScriptImporter pdf(Fixture("three-pages.pdf"), options);
    EXPECT_EQ(pdf.ErrorCode(), PScriptImporter::kNotInstalledCode);
    EXPECT_TRUE(pdf.Detail().contains(QStringLiteral("pdftops")));
}

} // namespace
