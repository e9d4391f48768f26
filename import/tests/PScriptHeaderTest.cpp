// The header scan of a file to import (procsets, separator, bounding box,
// the 32,000-byte window, DOS EPS) and the copy that writes the procsets in
// after the first line.

#include "import/PScriptHeader.h"

#include "tests/support/TempFolder.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

// The tests pass byte strings to ScanPostScriptHeader, which finds the procset names, the line
// separator and the page box, and then give its result to WriteProcsetCopy, which puts the procset
// files from a folder after the first line. The scan must come first, as the copy takes both names
// and separator from it. Dos puts 30 bytes without a percent sign before a text, so the first one
// found belongs to the PostScript.
QByteArray Dos(const QByteArray& postscript)
{
    // The binary header of a DOS EPS file; the scan only looks for its "%".
    QByteArray bytes("\xC5\xD0\xD3\xC6", 4);
    bytes += QByteArray(26, '\x01');
    return bytes + postscript;
}

// The fields after ok are compared only when the scan succeeds. A default box stands for a file
// that gives no usable bounding box.
struct ScanCase {
    const char* name;
    QByteArray text;
    bool ok;
    std::vector<QByteArray> procsets;
    QByteArray separator;
    geBox2 box;
};

TEST(PScriptHeaderScan, Cases)
{
    // Lifts the short texts over the 20-byte minimum, so that a refusal comes from what the case
    // names and not from the length.
    const QByteArray padding(40, ' ');
    // Merging takes the outermost edges: 0 0 612 792 with -5 10.5 100 100 gives -5 0 612 792. A
    // procset keyword with nothing after it still yields an entry, the empty name.
    const std::vector<ScanCase> cases = {
        {"AGM_Core after the first line", "%!PS-Adobe-3.0\n%%IncludeResource: procset Adobe_AGM_Core 2.0 0\n%%EOF\n",
         true, {"Adobe_AGM_Core"}, "\n", {}},
        {"CR LF lines, two boxes merged", "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 612 792\r\n"
         "%%BoundingBox: -5 10.5 100 100\r\n%%DocumentProcSets: Adobe_cshow\r\n", true, {"Adobe_cshow"}, "\r\n",
         geBox2(-5, 0, 612, 792)},
        {"CR lines", "%!PS-Adobe-2.0\r%%IncludeResource: procset  Adobe_packedarray\r%%EOF\r", true,
         {"Adobe_packedarray"}, "\r", {}},
        {"a deferred box is no box, the first name of a line only, an empty name kept",
         "%!PS-Adobe-3.0\n%%BoundingBox: (atend)\n%%IncludeResource: procset A B\n%%DocumentProcSets:\n" + padding,
         true, {"A", ""}, "\n", {}},
        {"keywords compared with their case", "%!PS-Adobe-3.0\n%%boundingbox: 0 0 1 1\n%%includeresource: procset X\n" +
         padding, true, {}, "\n", {}},
        {"the last line without its end is not read", "%!PS-Adobe-3.0\n" + padding + "\n%%IncludeResource: procset A",
         true, {}, "\n", {}},
        {"DOS EPS: the scan starts at the first %", Dos("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 1 2 3 4\n"), true, {},
         "\n", geBox2(1, 2, 3, 4)},
        {"DOS EPS without any %", Dos(QByteArray(40, 'x')), false, {}, {}, {}},
        {"not PostScript 2 or 3", "%!PS-Adobe-1.0\n" + padding + "\n", false, {}, {}, {}},
        {"a PDF", "%PDF-1.4\n" + padding + "\n", false, {}, {}, {}},
        {"fewer than 20 bytes", "%!PS-Adobe-3.0\n\n\n", false, {}, {}, {}},
        {"no line end", "%!PS-Adobe-3.0" + padding, false, {}, {}, {}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PScriptHeaderScan> scan = ScanPostScriptHeader(c.text);
        // Fatal, because the lines below dereference the scan; a mismatch ends the whole test and
        // not just this case.
        ASSERT_EQ(scan.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(scan->procsets, c.procsets);
        EXPECT_EQ(scan->separator, c.separator);
        EXPECT_EQ(scan->pageBox.IsEmpty(), c.box.IsEmpty());
        if (!c.box.IsEmpty()) {
            EXPECT_EQ(scan->pageBox.minX, c.box.minX);
            EXPECT_EQ(scan->pageBox.minY, c.box.minY);
            EXPECT_EQ(scan->pageBox.maxX, c.box.maxX);
            EXPECT_EQ(scan->pageBox.maxY, c.box.maxY);
        }
    }
}

TEST(PScriptHeaderScan, OnlyTheFirst32000BytesAreRead)
{
    const QByteArray head = "%!PS-Adobe-3.0\n";
    const QByteArray line = "%%IncludeResource: procset Inside\n";
    // The separator of the line that ends at byte 32,000 is the last byte
    // of the window: that line is read, the next one is not.
    QByteArray text = head + QByteArray(kScanBytes - head.size() - line.size() - 1, ' ') + '\n' + line;
    ASSERT_EQ(text.size(), kScanBytes);
    text += "%%IncludeResource: procset Outside\n";
    const auto scan = ScanPostScriptHeader(text);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->procsets, std::vector<QByteArray>{"Inside"});

    // One byte more before it and its separator falls outside the window.
    text.insert(head.size(), ' ');
    // The line feed of Inside is now byte 32,001. A line whose end is not seen is not read, so
    // neither name is found.
    EXPECT_TRUE(ScanPostScriptHeader(text)->procsets.empty());
}

struct CopyFixture : ::testing::Test {
    TempFolder folder;

    // The three files cover several lines, a last line without an end, and a line too long to be
    // written in one piece. Their line ends are all LF, whatever the source uses.
    CopyFixture()
    {
        Procset("AGM_Core.ps_inc", "/agm 1 def\n% second line\n");
        Procset("Last.ps_inc", "no line end");
        Procset("Long.ps_inc", QByteArray(1500, 'x') + "\n");
    }
    void Procset(const QString& name, const QByteArray& text)
    {
        QFile file(folder.file(name));
        // A fatal assertion needs a void function, which is why the files are written here and not
        // directly in the constructor.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Scans and copies the same bytes, as the real order requires. If the scan fails, the
    // expectation is recorded and the copy still runs with an empty scan, so the caller gets a
    // status either way.
    PScriptCopyResult Copy(const QByteArray& source, QByteArray& out)
    {
        const auto scan = ScanPostScriptHeader(source);
        EXPECT_TRUE(scan);
        QBuffer in;
        // Must come before open, since QBuffer does not take new data while it is open.
        in.setData(source);
        in.open(QIODevice::ReadOnly);
        QBuffer written(&out);
        written.open(QIODevice::WriteOnly);
        return WriteProcsetCopy(in, written, scan.value_or(PScriptHeaderScan{}), folder.path());
    }
};

TEST_F(CopyFixture, ProcsetsGoAfterTheFirstLineWithTheSourcesLineEnds)
{
    for (const QByteArray& end : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
        // In hex, because a bare line end would be invisible in the trace: CR LF shows as 0d0a.
        SCOPED_TRACE(end.toHex().constData());
        const QByteArray rest = "%%IncludeResource: procset Adobe_AGM_Core" + end +
                                "%%IncludeResource: procset Last" + end + "%%EOF" + end;
        QByteArray out;
        ASSERT_EQ(Copy("%!PS-Adobe-3.0" + end + rest, out).status, PScriptCopyResult::ok);
        // The LF ends of the procset files become the source's own, and the unfinished last line
        // gets one too. The procsets follow the order in which they are named, and the lines
        // naming them stay in the copy.
        EXPECT_EQ(out, "%!PS-Adobe-3.0" + end + "/agm 1 def" + end + "% second line" + end + "no line end" + end + rest);
    }
}

TEST_F(CopyFixture, LongProcsetLinesAreWrittenInPieces)
{
    QByteArray out;
    const QByteArray source = "%!PS-Adobe-3.0\n%%IncludeResource: procset Long\n";
    ASSERT_EQ(Copy(source, out).status, PScriptCopyResult::ok);
    // The 1,500 characters are split into 1,023 and 477, each followed by the separator.
    EXPECT_EQ(out, "%!PS-Adobe-3.0\n" + QByteArray(1023, 'x') + "\n" + QByteArray(477, 'x') + "\n" +
                       "%%IncludeResource: procset Long\n");
}

TEST_F(CopyFixture, AMissingOrForbiddenProcsetIsNamed)
{
    struct Case {
        QByteArray name;
        PScriptCopyResult::Status status;
    };
    // The first procset named in each source exists, so the error has to come from the second. A
    // dot or slash makes the name itself bad, even where such a file could be found, while a plain
    // name without a file is missing.
    for (const Case& c : {Case{"Adobe_Missing", PScriptCopyResult::missingProcset},
                          Case{"../AGM_Core", PScriptCopyResult::badProcsetName},
                          Case{"AGM_Core.ps_inc", PScriptCopyResult::badProcsetName},
                          Case{"", PScriptCopyResult::badProcsetName}}) {
        SCOPED_TRACE(c.name.constData());
        QByteArray out;
        const QByteArray source = "%!PS-Adobe-3.0\n%%IncludeResource: procset AGM_Core\n"
                                  "%%IncludeResource: procset " + c.name + "\n%%EOF\n";
        const PScriptCopyResult result = Copy(source, out);
        EXPECT_EQ(result.status, c.status);
        // The name is reported as the source writes it, with its Adobe_ prefix, and not as the
        // file name made from it.
        EXPECT_EQ(result.procset, c.name);
    }
}

TEST_F(CopyFixture, ASourceThatIsNotPostScriptIsRefused)
{
    // The header of a DOS EPS file stands before its "%!PS".
    QByteArray out;
    // The scan accepts this source because it skips to the first percent sign; the copy reads from
    // byte 0 and refuses it.
    EXPECT_EQ(Copy(Dos("%!PS-Adobe-3.0\n%%IncludeResource: procset AGM_Core\n"), out).status,
              PScriptCopyResult::notPostScript);
}

TEST(PScriptProcsetName, AdobePrefixDroppedAndOnlyPlainNames)
{
    EXPECT_EQ(ProcsetFileName("Adobe_AGM_Core"), "AGM_Core.ps_inc");
    EXPECT_EQ(ProcsetFileName("Adobe_Illustrator_AI3"), "Illustrator_AI3.ps_inc");
    EXPECT_EQ(ProcsetFileName("cshow"), "cshow.ps_inc");
    // An empty result means refusal. "Adobe_" is refused because nothing is left once the prefix
    // is dropped, and the last entry because its bytes lie outside ASCII.
    for (const char* bad : {"", "Adobe_", "a/b", "a.b", "a b", "a\\b", "\xC3\xA9"})
        EXPECT_TRUE(ProcsetFileName(bad).isEmpty()) << bad;
}

} // namespace
