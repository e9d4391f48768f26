// The reader of the converter's "ps" output: pages, paths and their
// elements, closing of filled paths, a stroke that repeats its fill, and
// lines that fail the reading.

#include "import/PScriptOutputReader.h"

#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Holds what one reading left behind, so that a test can check it after the reader is gone.
// ReadText fills it from a reader of its own; Count, Points and Contours then turn its group into
// numbers and lists that compare easily with the tables written by hand. The failure is kept
// beside the flag because the tests of bad input check the line number and text it carries, while
// the others look at the contours, pages, box and picture count.
struct Read {
    bool ok = false;
    // Null when the reading gave no contours, so go through Count or Contours, or check it first,
    // before using it.
    std::unique_ptr<vdContourGroup> group;
    int pages = 0;
    geBox2 box;
    int pictures = 0;
    std::optional<PScriptOutputReader::Failure> failure;
};

// Without a page box the reader starts from an empty one, which a setPageSize line in the text may
// then fill.
Read ReadText(const QByteArray& text, const geBox2& pageBox = geBox2())
{
    // The data has to be set before the buffer is opened: QBuffer ignores setData while it is
    // open.
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    PScriptOutputReader reader(pageBox);
    Read result;
    result.ok = reader.Read(buffer);
    // Taken whether or not the reading succeeded, since a failed reading still hands over the
    // contours that came before the bad line. The group moves out of the local reader and is owned
    // by the result.
    result.group = reader.TakeContours();
    result.pages = reader.PageCount();
    result.box = reader.PageBox();
    result.pictures = reader.PictureCount();
    result.failure = reader.Failed();
    return result;
}

// Counts a null group as 0, so a test can expect "no contours" without a check of its own.
int Count(const Read& read)
{
    return read.group ? read.group->Count() : 0;
}

// The contour's points, span by span: its start, then every span's end.
std::vector<gePoint2> Points(const vdContour& contour)
{
    // A contour of n spans gives n + 1 points, and a closed one repeats its start: the triangle
    // (0,0) (4,0) (4,4) comes out as four points ending in (0,0). Control points are not among
    // them, so curves need checks of their own.
    std::vector<gePoint2> points{contour.StartPoint2D()};
    for (const auto& span : contour.Spans())
        points.push_back(span->End().XY());
    return points;
}

// The pointers are borrowed from the group in the Read, which must therefore outlive the list.
std::vector<const vdContour*> Contours(const Read& read)
{
    std::vector<const vdContour*> list;
    if (read.group)
        for (const vdContour* c : *read.group)
            list.push_back(c);
    return list;
}

TEST(PScriptOutputReader, TwoPagesGiveIdsOneAndTwo)
{
    // Both page comments say "1 1", so an id taken from their text would give 1 twice; the
    // expected 1 and 2 come from counting pages. The page size stands between the path's opening
    // comment and its first moveto, and must be taken there without disturbing the path.
    const Read read = ReadText("%!PS-Adobe-3.0\n%%Page: 1 1\n% strokedpath\n 612 792 setPageSize\nnewpath\n"
                               " 0 0 moveto\n 10 0 lineto\nstroke\nshowpage\n%%Page: 1 1\n% strokedpath\n"
                               " 0 5 moveto\n 10 5 lineto\nstroke\nshowpage\n");
    ASSERT_TRUE(read.ok);
    const auto contours = Contours(read);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0]->Id(), 1);
    EXPECT_EQ(contours[1]->Id(), 2);
    EXPECT_EQ(read.pages, 2);
    EXPECT_EQ(read.box.maxX, 612);
    EXPECT_EQ(read.box.maxY, 792);
}

TEST(PScriptOutputReader, ElementCases)
{
    // The expected contours are written as Points gives them, so a closed one ends with its start.
    struct Case {
        const char* name;
        QByteArray body;
        std::vector<std::vector<gePoint2>> contours;
    };
    // A path opens at its "% strokedpath" or "% filledpath" comment and ends at the painting
    // operator. In the repeated stroke, the fill has no closepath and the stroke has one, so the
    // two match only once the fill has been closed. Note the difference between the two unfinished
    // paths: one still open at the end of the text is dropped, but one cut short by the next path
    // comment keeps its contour.
    const std::vector<Case> cases = {
        {"a move and a close at one point are dropped; the next path starts afresh",
         "% strokedpath\n 5 5 moveto\n closepath\nstroke\n% strokedpath\n 1 1 moveto\n 2 2 lineto\nstroke\n",
         {{{1, 1}, {2, 2}}}},
        {"a lone move followed by another move gives nothing for the first",
         "% strokedpath\n 5 5 moveto\n 1 1 moveto\n 3 1 lineto\nstroke\n", {{{1, 1}, {3, 1}}}},
        {"elements outside a path are ignored",
         " 0 0 moveto\n 9 9 lineto\nstroke\n% filledpath\n 0 0 moveto\n 4 0 lineto\n 4 4 lineto\n closepath\nfill\n",
         {{{0, 0}, {4, 0}, {4, 4}, {0, 0}}}},
        {"a filled path whose ends differ is closed, every subpath of it",
         "% eofilledpath\n 0 0 moveto\n 4 0 lineto\n 4 4 lineto\n 6 6 moveto\n 8 6 lineto\n 8 8 lineto\neofill\n",
         {{{0, 0}, {4, 0}, {4, 4}, {0, 0}}, {{6, 6}, {8, 6}, {8, 8}, {6, 6}}}},
        {"a stroke repeating the fill before it is read once",
         "% filledpath\n 0 0 moveto\n 4 0 lineto\n 4 4 lineto\nfill\n"
         "% strokedpath\n 0 0 moveto\n 4 0 lineto\n 4 4 lineto\n closepath\nstroke\n",
         {{{0, 0}, {4, 0}, {4, 4}, {0, 0}}}},
        {"a stroke that differs from the fill is read",
         "% filledpath\n 0 0 moveto\n 4 0 lineto\n 4 4 lineto\nfill\n"
         "% strokedpath\n 0 0 moveto\n 4 0 lineto\nstroke\n",
         {{{0, 0}, {4, 0}, {4, 4}, {0, 0}}, {{0, 0}, {4, 0}}}},
        {"a stroked path stays open", "% strokedpath\n 0 0 moveto\n 4 0 lineto\n 4 4 lineto\nstroke\n",
         {{{0, 0}, {4, 0}, {4, 4}}}},
        {"a path still open at the end gives nothing", "% strokedpath\n 0 0 moveto\n 4 0 lineto\n", {}},
        {"other lines, and a path record while one is open",
         "% 1 pathnumber\n 0 setlinecap\n() p2esetcolorname\n/x { 1 2 moveto } def\n% strokedpath\n 0 0 moveto\n"
         " 4 0 lineto\n% strokedpath\n 1 1 moveto\n 2 1 lineto\nstroke\n",
         {{{0, 0}, {4, 0}}, {{1, 1}, {2, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadText(c.body);
        ASSERT_TRUE(read.ok);
        const auto contours = Contours(read);
        // ASSERT rather than EXPECT, because it leaves the test at once and the loops below index
        // both lists by the same number.
        ASSERT_EQ(contours.size(), c.contours.size());
        for (std::size_t i = 0; i < contours.size(); ++i) {
            const std::vector<gePoint2> points = Points(*contours[i]);
            ASSERT_EQ(points.size(), c.contours[i].size());
            for (std::size_t k = 0; k < points.size(); ++k) {
                // Exact comparison is right here: the coordinates are small whole numbers, which
                // floating point holds without rounding.
                EXPECT_EQ(points[k].x, c.contours[i][k].x);
                EXPECT_EQ(points[k].y, c.contours[i][k].y);
            }
            EXPECT_EQ(contours[i]->Tolerance(), PScriptOutputReader::kTolerance);
        }
    }
}

TEST(PScriptOutputReader, ACurveIsOneBezierSpan)
{
    // The first two pairs of a curveto are the control points and the third is the end, so the
    // span has to run from (100,100) to (300,100).
    const Read read = ReadText("% strokedpath\n 100.0 100.0 moveto\n 150.0 200.0 250.0 200.0 300.0 100.0 curveto\nstroke\n");
    ASSERT_EQ(Count(read), 1);
    // The count asserted above also rules out a null group, which this line would dereference.
    const vdContour& contour = *read.group->GetHead();
    ASSERT_EQ(contour.GetSpanCount(), 1);
    const vdSpan& span = *contour.GetFirstSpan();
    ASSERT_TRUE(span.IsBezierType());
    EXPECT_EQ(span.GetControlPointPosition(0), gePoint2(150, 200));
    EXPECT_EQ(span.GetControlPointPosition(1), gePoint2(250, 200));
    EXPECT_EQ(span.End().XY(), gePoint2(300, 100));
}

TEST(PScriptOutputReader, LinetoAfterClosepathFailsAndKeepsWhatCameBefore)
{
    const Read read = ReadText("% strokedpath\n 0 0 moveto\n 4 0 lineto\nstroke\n"
                               "% strokedpath\n 0 0 moveto\n 4 4 lineto\n closepath\n 9 9 lineto\nstroke\n");
    EXPECT_FALSE(read.ok);
    ASSERT_TRUE(read.failure);
    EXPECT_EQ(read.failure->line, 9);
    // The text is the line as it was read, with its leading space.
    EXPECT_EQ(read.failure->text, " 9 9 lineto");
    // The first path and the closed one before the bad line.
    EXPECT_EQ(Count(read), 2);
}

TEST(PScriptOutputReader, MalformedRecordLinesFailTheReading)
{
    // Wrong numbers of operands, words that are no number, and forms a lenient parser would let
    // through: C's strtod reads nan, inf and 0x10, turns 1e999 into infinity, and stops at the
    // comma of "1,5".
    for (const char* line : {" 1 x moveto", " 1 2 3 lineto", " 1 lineto", " nan 1 lineto", " inf 1 lineto",
                             " 1e999 1 lineto", " 1,5 1 lineto", " 1 2 3 4 5 curveto", " x closepath",
                             " 612 setPageSize", " a b setPageSize", " 1 showpage", " 0x10 1 lineto"}) {
        SCOPED_TRACE(line);
        const Read read = ReadText(QByteArray("% strokedpath\n 0 0 moveto\n") + line + "\n 3 3 lineto\nstroke\n");
        EXPECT_FALSE(read.ok);
        ASSERT_TRUE(read.failure);
        EXPECT_EQ(read.failure->line, 3);
        EXPECT_EQ(read.failure->text, line);
    }
}

// The converter draws no pictures; its comment in place of each is counted
// so that the import can say what it left out.
TEST(PScriptOutputReader, PicturesTheConverterLeftOutAreCounted)
{
    const QByteArray warning =
        "%Warning: Level 2 version of image and imagemask not supported for this backend (due to lack of support for "
        "bitmaps on intermediate files)\n";
    // One warning stands before the path and one after its stroke, which makes 2; the remark that
    // speaks of no picture adds nothing, and the path between them still gives its contour.
    const QByteArray text = warning + "% strokedpath\nnewpath\n 0 0 moveto\n 4 4 lineto\nstroke\n" + warning +
                            "%Warning: some other remark\nshowpage\n";
    QBuffer in;
    in.setData(text);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    PScriptOutputReader reader;
    ASSERT_TRUE(reader.Read(in));
    EXPECT_EQ(reader.PictureCount(), 2);
    const auto contours = reader.TakeContours();
    ASSERT_TRUE(contours);
    EXPECT_EQ(contours->Count(), 1);
}

// A stroked path of no length is a dot on paper where its caps are round
// or square, and nothing with butt caps or no width; a dot is no contour,
// so it is counted. Before, it went without a word.
TEST(PScriptOutputReader, StrokedPathsOfNoLengthThatLeaveADotAreCounted)
{
    // Writes the cap and the width ahead of the path, as the reader must remember both until the
    // stroke. The caps are PostScript's numbers: 0 butt, 1 round, 2 square. The moves must end
    // with a newline, since "stroke" is joined straight onto them.
    const auto stroke = [](const char* cap, const char* width, const char* moves) {
        return " " + QByteArray(cap) + " setlinecap\n " + width + " setlinewidth\n% strokedpath\nnewpath\n" + moves +
               "stroke\n";
    };
    const char* const lineToItself = " 50 50 moveto\n 50 50 lineto\n";
    struct Case {
        const char* what;
        QByteArray text;
        int dots, contours;
    };
    // Dots are counted per subpath, not per path: points at (5,5) and (9,9) under one stroke make
    // 2. A subpath needs some element after its moveto, be it a line, a curve or a closepath, to
    // leave a dot. The last case sets a round cap but fills, so the cap alone must not make a dot.
    const Case cases[] = {
        {"a round cap", stroke("1", "5", lineToItself), 1, 0},
        {"a square cap", stroke("2", "5", lineToItself), 1, 0},
        {"a moveto and closepath", stroke("1", "5", " 50 50 moveto\nclosepath\n"), 1, 0},
        {"a curve back to its start", stroke("1", "5", " 50 50 moveto\n 50 50 50 50 50 50 curveto\n"), 1, 0},
        {"two dots in one path", stroke("1", "5", " 5 5 moveto\n 5 5 lineto\n 9 9 moveto\n 9 9 lineto\n"), 2, 0},
        {"a butt cap leaves nothing", stroke("0", "5", lineToItself), 0, 0},
        {"no width leaves nothing", stroke("1", "0", lineToItself), 0, 0},
        {"a lone moveto leaves nothing", stroke("1", "5", " 50 50 moveto\n"), 0, 0},
        {"a line is no dot", stroke("1", "5", " 50 50 moveto\n 60 50 lineto\n"), 0, 1},
        {"a filled path of no area is no dot",
         " 1 setlinecap\n% filledpath\nnewpath\n 50 50 moveto\n 50 50 lineto\nfill\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer in;
        in.setData(c.text + "showpage\n");
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        PScriptOutputReader reader;
        ASSERT_TRUE(reader.Read(in));
        EXPECT_EQ(reader.StrokedDots(), c.dots);
        const auto contours = reader.TakeContours();
        // A text with dots alone may leave no group at all, which counts as 0 contours.
        EXPECT_EQ(contours ? contours->Count() : 0, c.contours);
    }
}

// Pictures drawn with image (five operands), imagemask or colorimage went
// uncounted: the converter passes them on in that form rather than as a
// warning. Each picture counts once, however it reaches the output, and
// the words of strings, comments, procedures and data never count.
TEST(PScriptOutputReader, EveryPictureLineCountsOnceAndNothingElseCounts)
{
    // The start shared by several pictures: width 2, height 2 and 8 bits, then the matrix and the
    // data procedure. It is incomplete by design, as each case adds its own operator, data and the
    // grestore that answers the gsave.
    const QByteArray operands = "gsave\n 2\n 2\n 8\n[  20.0 0.0 0.0 20.0 50.0 50.0]  concat [ 1 0 0 1 0 0 ] \n"
                                "{ currentfile imagestring readhexstring pop }\n";
    const QByteArray gray = operands + "image\n00FF\n80C0\ngrestore\n";
    const QByteArray dictionaryWarning = "%Warning: Level 2 version of image and imagemask not supported for this "
                                         "backend (due to lack of support for bitmaps on intermediate files)\n";
    struct Case {
        const char* name;
        QByteArray text;
        int pictures;
    };
    // The cases that expect 0 put the operators' words where PostScript would not run them there:
    // in nested and escaped strings, hex and ASCII85 strings, dictionary keys, procedure bodies
    // and names after a slash. Twice the gray picture plus one warning gives 3, so identical
    // pictures are not merged.
    const std::vector<Case> cases = {
        {"image with its operands one a line and its data after it", gray, 1},
        {"imagemask, its polarity in place of the bits",
         "gsave\n 8\n 2\n true\n[  5.0 0.0 0.0 20.0 50.0 50.0]  concat [ 1 0 0 1 0 0 ] \n"
         "{ currentfile imagestring readhexstring pop }\nimagemask\nA55A\ngrestore\n",
         1},
        {"colorimage from one source", operands + " false\n 3\ncolorimage\nFF000000FF00\ngrestore\n", 1},
        {"the dictionary form's warning, which names image and imagemask", dictionaryWarning, 1},
        {"a colorimage with a source per colour",
         "%Warning: colorimage with more than one datasrc not supported for this backend due to lack of support "
         "for images on raster files\n",
         1},
        {"a picture drawn twice, and a warning beside a picture", gray + gray + dictionaryWarning, 3},
        {"the operator after its procedure on one line, or before a comment",
         "2 2 8 [1 0 0 1 0 0] { currentfile imagestring readhexstring pop } image\n"
         "{ currentfile imagestring readhexstring pop } bind\nimagemask % the mask\n",
         2},
        {"the prolog's string and the data procedure alone",
         "/imagestring 1 string def\n{ currentfile imagestring readhexstring pop }\n", 0},
        {"words in strings", "(image) p2esetcolorname\n(a (nested\\) image) imagemask) pop\n<696D616765> pop\n"
                             "<~image~> pop << /image 1 >> pop\n", 0},
        {"comments that are not a picture",
         "% image\n%%Title: flattened PostScript generated from file: image.eps\n"
         "%Warning: some other remark on images\n%Warning: imagestring\ngrestore %} image\n"
         "%Warning: a remark, never a record, even when it ends in fill\n",
         0},
        {"procedure bodies and literal names", "/picture { image } def\n/image load pop\n//colorimage pop\n", 0},
        {"data lines", "00FF\nA55A\nFF000000FF00\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadText(c.text);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.pictures, c.pictures);
    }
}

// The converter writes the names of colours and fonts unescaped: a colour
// named "x) image (" counted as a picture, and a name over several lines
// read its lines as pictures and records (a lineto in a colour's name
// failed the reading). A name's procedure, at its end, says what its lines
// are: text, whatever words they hold.
TEST(PScriptOutputReader, NamesOfColoursAndFontsAreNeitherPicturesNorRecords)
{
    // Leaves out the "% strokedpath" line, so that each case can place its name before the path
    // opens or inside it.
    const QByteArray path = "newpath\n 10.0 10.0 moveto\n 100.0 10.0 lineto\nstroke\n";
    const QByteArray picture = "gsave\n 8\n 2\n true\n[  5.0 0.0 0.0 20.0 50.0 50.0]  concat [ 1 0 0 1 0 0 ] \n"
                               "{ currentfile imagestring readhexstring pop }\nimagemask\nA55A\ngrestore\n";
    struct Case {
        const char* name;
        QByteArray text;
        int pictures;
    };
    // Read as plain PostScript, "(x) image ()" is a string, an operator and another string; only
    // p2esetcolorname at the end shows that it is one name. In the name over several lines that
    // word comes on the fourth, after a lineto that would otherwise arrive before the path's
    // moveto. The last case has a real picture after a name, so skipping a name must not swallow
    // what follows it.
    const std::vector<Case> cases = {
        {"a colour's name on its line", "% strokedpath\n(x) image () p2esetcolorname\n" + path, 0},
        {"a font's name", "(f) imagemask () cvn /Helvetica pstoedit.newfont\n% strokedpath\n" + path, 0},
        {"a name over lines, one a lineto, inside the path",
         "% strokedpath\n(a\nimagemask\n 50.0 50.0 lineto\ncolorimage) p2esetcolorname \r\n" + path, 0},
        {"a font's name over lines", "(f\nimage\n) cvn /Courier pstoedit.newfont\n% strokedpath\n" + path, 0},
        {"a picture after a name", "(image) p2esetcolorname\n" + picture + "% strokedpath\n" + path, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = ReadText(c.text);
        // The message is built only if the assertion fails, so the failure is not dereferenced
        // after a good reading.
        ASSERT_TRUE(read.ok) << read.failure->text.toStdString();
        EXPECT_EQ(read.pictures, c.pictures);
        const auto contours = Contours(read);
        ASSERT_EQ(contours.size(), 1u);
        // The (50,50) inside the colour's name would show up here as an extra point.
        EXPECT_EQ(Points(*contours[0]), (std::vector<gePoint2>{{10, 10}, {100, 10}}));
    }
}

TEST(PScriptOutputReader, APictureBetweenPathsLeavesThemAsTheyAre)
{
    // The picture's bare numbers, its data line and its gsave and grestore fall between two paths,
    // and must neither fail the reading nor add to either path. The fill differs from the stroke
    // before it, so both contours stay.
    const Read read = ReadText("% strokedpath\n 0 0 moveto\n 4 0 lineto\nstroke\n"
                               "gsave\n 2\n 1\n 8\n[  4.0 0.0 0.0 4.0 0.0 0.0]  concat [ 1 0 0 1 0 0 ] \n"
                               "{ currentfile imagestring readhexstring pop }\n false\n 3\ncolorimage\n"
                               "FF000000FF00\ngrestore\n"
                               "% filledpath\n 0 0 moveto\n 4 0 lineto\n 4 4 lineto\n closepath\nfill\nshowpage\n");
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.pictures, 1);
    EXPECT_EQ(Count(read), 2);
    EXPECT_EQ(read.pages, 1);
}

TEST(PScriptOutputReader, PageSizeFillsOnlyAnEmptyBox)
{
    // The first size fills the empty box with 0 to 200 by 0 to 100; by the second the box is no
    // longer empty, so 300 x 400 changes nothing.
    const QByteArray text = " 200 100 setPageSize\n 300 400 setPageSize\n";
    Read read = ReadText(text);
    EXPECT_EQ(read.box.minX, 0);
    EXPECT_EQ(read.box.maxX, 200);
    EXPECT_EQ(read.box.maxY, 100);
    // A box given by the caller wins over both sizes in the text.
    read = ReadText(text, geBox2(5, 6, 7, 8));
    EXPECT_EQ(read.box.minX, 5);
    EXPECT_EQ(read.box.maxY, 8);
}

TEST(PScriptOutputReader, TheConvertersClosingEmptyPageIsNotCounted)
{
    // The second showpage follows a drawn page and has nothing of its own, so the count stays at
    // 1.
    Read read = ReadText("% strokedpath\n 0 0 moveto\n 1 1 lineto\nstroke\nshowpage\nshowpage\n");
    EXPECT_EQ(read.pages, 1);
    // Three empty pages still count as 3, so simply dropping a last empty page would be wrong: it
    // would give 2 here.
    read = ReadText("showpage\nshowpage\nshowpage\n");
    EXPECT_EQ(read.pages, 3);
    // With nothing drawn, TakeContours gives a null group rather than an empty one.
    EXPECT_FALSE(read.group);
}

} // namespace
