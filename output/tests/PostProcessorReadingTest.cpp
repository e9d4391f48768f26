// Reading post-processor files: every error of the format with its title,
// message and line, the fault mends (number formats that could inject or
// overflow a conversion, integers beyond 32 bits, long output lines,
// escaped texts) and the lexical rules.

#include "output/mcPP_MasterVariable.h"
#include "PostProcessorTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Writes small post-processor texts to a temporary folder, lets mcConfigPostProcessor read them in
// its constructor, and compares what a recording message sink caught with the expected title,
// message and line. FileOf assembles the text of an error case, ReadPost writes and reads it, and
// ExpectReport checks the first message of the sink. The sink has to be alive before the
// post-processor is constructed, because the messages come out during construction. Where a text
// is accepted, the tests question the finished object through its getters instead, down to the
// real posts in the source tree.
struct ErrorCase {
    const char* file; // appended to the required statements unless it starts with '!'
    const char* title;
    const char* message;
    int line;
};

QByteArray FileOf(const ErrorCase& c)
{
    if (c.file[0] == '!')
        return QByteArray(c.file + 1);
    return QByteArray(kRequiredStatements) + c.file;
}

// The text of a reading's message: title, message, line, path, line text.
void ExpectReport(const utRecordingMessageSink& sink, const QString& path, const QString& title,
                  const QString& message, int line)
{
    // An ASSERT in a helper returns from the helper only. It keeps front() from being called on an
    // empty list, while the calling test carries on.
    ASSERT_FALSE(sink.Messages().empty());
    // Title and path are expected in escaped form, the message as it stands, so messages passed in
    // here must be written exactly as the reading gives them.
    const QString expected = title.toHtmlEscaped() + "\n" + message + "\nOn line " + QString::number(line) +
                             " of file\n" + path.toHtmlEscaped() + "\n";
    // Only the start is compared, since the text of the offending line follows the path.
    EXPECT_TRUE(sink.Messages().front().text.startsWith(expected))
        << sink.Messages().front().text.toStdString() << "\n--- expected to start with ---\n"
        << expected.toStdString();
}

// Each case is read in a fresh ReadPost with its own folder and sink, and has to give exactly one
// message: the first error must not draw others after it.
TEST(PostProcessorReading, ErrorsAreReportedWithTitleMessageAndLine)
{
    const QByteArray longLine = "begin FEED_MOVE\n\"" + QByteArray(982, 'x') + "\"\n";
    // POST_NAME and 98 further words make 99 tokens. The expected answer is the token limit under
    // "Config File", not the "Wrong number of tokens" that "POST_NAME = a b" gets.
    const QByteArray manyTokens = "POST_NAME" + QByteArray(" x").repeated(98) + "\n";
    // The cases keep bare pointers, so the two byte arrays above must outlive the table. Some rows
    // differ only in how far the reading gets: an unclosed bracket without quotes already fails
    // when the line is split, while the quoted one reaches the format check and gets "No closing
    // ]". 4294967306 is 2^32 + 10 and would turn into a harmless looking 10 if it were cut to 32
    // bits. Character constants are tried at 0 and 256, just outside the values a non-zero byte
    // can hold.
    const ErrorCase cases[] = {
        {"!POST_NAME = \"open\n", "Config File", "No closing quote found on line", 1},
        {"VAR X_POSITION = [X|A||1.3\n", "Config File", "No closing bracket found on line", 4},
        {";comment\n", "Config File", "Unknown statement found in file", 4},
        {"!POST_NAME = a\nFILE_EXTENSION = b\nbegin FEED_MOVE\n\"G1\"\n", "Config File",
         "No UNITS = directive found in file", 4},
        {"!UNITS = MM\nFILE_EXTENSION = b\nbegin FEED_MOVE\n\"G1\"\n", "Config File",
         "No POST_NAME = directive found in file", 4},
        {"!UNITS = MM\nPOST_NAME = a\nbegin FEED_MOVE\n\"G1\"\n", "Config File",
         "No FILE_EXTENSION = directive found in file", 4},
        {"begin HEADER\n\"%\"\n", "Config File", "No FEED_MOVE section found in file", 5},
        {"POST_NAME = a b\n", "POST_NAME", "Wrong number of tokens", 4},
        {"LINE_ENDING x \"[10]\"\n", "LINE_ENDING", "No = sign in correct position", 4},
        {"LINE_NUMBER_START = 1x\n", "LINE_NUMBER_START", "Invalid integer", 4},
        {"LINE_NUMBER_MAXIMUM = 4294967306\n", "LINE_NUMBER_MAXIMUM", "Invalid integer", 4},
        {"LINE_NUMBER_INCREMENT = -1\n", "LINE_NUMBER_INCREMENT", "Invalid integer", 4},
        {"UNITS = CM\n", "UNITS", "Units must be either MM or INCHES", 4},
        {"PRINT_DIRECT = maybe\n", "PRINT_DIRECT", "PRINT_DIRECT must be either YES or NO", 4},
        {"ROTARY_SUPPORT = 1\n", "ROTARY_SUPPORT", "ROTARY_SUPPORT must be either YES or NO", 4},
        {"ROTARY_WRAP_Y = y\n", "ROTARY_WRAP_Y", "ROTARY_WRAP_Y must be either YES or NO", 4},
        {"SPINDLE_SPEED_RANGE = 15 0 8000 24000\n", "SPINDLE_SPEED_RANGE",
         "Max output value must be greater than min output value", 4},
        {"SPINDLE_SPEED_RANGE = 0 15 8000 8000\n", "SPINDLE_SPEED_RANGE",
         "Max real rpm must be greater than min real rpm", 4},
        {"SPINDLE_SPEED_RANGE = 0 15 8000 99999999999\n", "SPINDLE_SPEED_RANGE", "Invalid integer", 4},
        {"VAR X_POSITION [X|A||1.3]\n", "VAR", "Wrong number of tokens", 4},
        {"VAR X_POSITION : [X|A||1.3]\n", "var", "No = sign in correct position", 4},
        {"VAR FOO = [X|A||1.3]\n", "var =", "Unknown variable name specified", 4},
        {"VAR TOOL_NAME = [X|A||1.3]\n", "var =", "Format can not be specified for this variable", 4},
        {"VAR X_POSITION = X|A||1.3]\n", "var =", "Format Error: No opening [", 4},
        {"VAR X_POSITION = \"[X|A||1.3\"\n", "var =", "Format Error: No closing ]", 4},
        {"VAR X_POSITION = [X]\n", "var =", "Format Error: No | found", 4},
        {"VAR X_POSITION = [|A||1.3]\n", "var =", "Format Error: Invalid name for variable", 4},
        {"VAR X_POSITION = [X|B||1.3]\n", "var =", "Format Error: Output Always/Changed flag should be A or C", 4},
        {"VAR X_POSITION = [X|AC||1.3]\n", "var =",
         "Format Error: | does not immediately follow Output Always/Changed flag", 4},
        {"VAR X_POSITION = [X|A|1.3]\n", "var =", "Format Error: no | found to terminate prefix", 4},
        {"VAR X_POSITION = [X|A||1.3|0]\n", "var =", "Format Error: invalid scale factor", 4},
        {"VAR X_POSITION = [X|A||1.3|inf]\n", "var =", "Format Error: invalid scale factor", 4},
        {"VAR X_POSITION = [X|A||]\n", "var =", "Format Error: invalid number format", 4},
        {"begin HEADER x\n", "BEGIN", "Wrong number of tokens", 4},
        {"begin NOPE\n", "begin", "Unknown section name for begin", 4},
        {"begin FEED_MOVE\n\"G1\"\nLINE_ENDING = x\n", "begin",
         "Expected 'begin SECTION' to terminate current section", 6},
        {"begin FEED_MOVE\n\"G1[X\"\n", "line", "No closing ] for variable instance", 5},
        {"begin FEED_MOVE\n\"G1[0]\"\n", "line", "Invalid value for character constant", 5},
        {"begin FEED_MOVE\n\"G1[256]\"\n", "line", "Invalid value for character constant", 5},
        {"begin FEED_MOVE\n\"G1[FOO]\"\n", "FOO", "Unknown variable name", 5},
        {longLine.constData(), "line", "Output line too long", 5},
        {manyTokens.constData(), "Config File", "Too many tokens on line", 4},
    };
    for (const ErrorCase& c : cases) {
        // Names the text of the failing case, as all cases share the same checks.
        SCOPED_TRACE(c.file);
        ReadPost read(FileOf(c));
        EXPECT_TRUE(read.post->ReadingFailed());
        // A wrong count ends the whole test, so the remaining cases are not run.
        ASSERT_EQ(read.messages.Messages().size(), 1u);
        ExpectReport(read.messages, read.path, c.title, c.message, c.line);
    }
}

TEST(PostProcessorReading, MissingFileAndTheSpindleRangeTokensExplainThemselves)
{
    // Declared before the post-processor, whose constructor already reports the failure.
    utRecordingMessageSink sink;
    mcConfigPostProcessor missing(QStringLiteral("/nonexistent/folder/none.pp"));
    EXPECT_TRUE(missing.ReadingFailed());
    ExpectReport(sink, "/nonexistent/folder/none.pp", "Configurable PP", "Failed to open file", 0);

    ReadPost read(QByteArray(kRequiredStatements) + "SPINDLE_SPEED_RANGE = 0 15 8000\n");
    // ReadPost brings its own sink while the one above is still alive, and the messages are
    // expected in the newer one. Three numbers instead of four give the general token message
    // first, then a second one showing the right form.
    ASSERT_EQ(read.messages.Messages().size(), 2u);
    ExpectReport(read.messages, read.path, "SPINDLE_SPEED_RANGE", "Wrong number of tokens", 4);
    EXPECT_TRUE(read.messages.Messages()[1].text.startsWith(
        "SPINDLE_SPEED_RANGE must be 4 integers seperated by spaces\n\ne.g.\n\n   SPINDLE_SPEED_RANGE = "
        "min_output_value max_output_value min_real_rpm max_real_rpm\n\nOn line 4 of file\n"));
}

// A format pasted into a printf conversion could carry "%n" or widths that
// overflow the number's text: only flags, a width and a precision of digits
// are a number format, bounded so that prefix and number fit.
TEST(PostProcessorReading, NumberFormatsThatCouldInjectOrOverflowAreRefused)
{
    // Each entry breaks one part of the rule: a conversion or length letter, a width taken from an
    // argument by '*', a second point or comma, a trailing blank, or too many digits. "+-#0 9999"
    // has valid flags and fails by its width, and "1.90" fails by its precision, while 0.86 is
    // accepted below.
    const char* refused[] = {"%n",      "1.3%n",   "1.3f%s", "*.3",  "1.3l",     "1..3",     "1.3.3",
                             "1.2,3",   "1000.3",  "200.3",  "1.90", "1.3e",     "+-#0 9999", "1.3 "};
    for (const char* format : refused) {
        SCOPED_TRACE(format);
        // The text is the same as in the accepted loop below, complete with its FEED_MOVE section,
        // so the format alone decides the outcome.
        ReadPost read(QByteArray(kRequiredStatements) + "VAR X_POSITION = \"[X|A||" + format + "]\"\n" +
                      "begin FEED_MOVE\n\"G1[X]\"\n");
        EXPECT_TRUE(read.post->ReadingFailed());
        ExpectReport(read.messages, read.path, "var =", "Format Error: invalid number format", 4);
    }
    // A prefix long enough that the widest number no longer fits.
    ReadPost longPrefix(QByteArray(kRequiredStatements) + "VAR X_POSITION = \"[X|A|" + QByteArray(84, 'p') +
                        "|1.3]\"\nbegin FEED_MOVE\n\"G1[X]\"\n");
    // The format 1.3 is accepted below with an empty prefix, so here the 84 characters of prefix
    // make the difference.
    EXPECT_TRUE(longPrefix.post->ReadingFailed());

    // Every part may be left out: ".0" has no width, "20" no precision, "1." no digits after the
    // point. A comma may stand in for the point.
    const char* accepted[] = {"1.3", "-08.2", "+ #0 12.4", "1,3", ".0", "20", "1.", "0.86"};
    for (const char* format : accepted) {
        SCOPED_TRACE(format);
        ReadPost read(QByteArray(kRequiredStatements) + "VAR X_POSITION = \"[X|A||" + format + "]\"\n" +
                      "begin FEED_MOVE\n\"G1[X]\"\n");
        EXPECT_FALSE(read.post->ReadingFailed());
    }
}

TEST(PostProcessorReading, PathsAndLineTextsAreEscapedInTheRichTextMessage)
{
    // The file name and the line both hold markup characters, and the line also holds a ready-made
    // entity. That "&amp;" has to come out as "&amp;amp;", so that the reader of the message sees
    // what the file really contains.
    ReadPost read(QByteArray(kRequiredStatements) + "<b>bold</b> = &amp;\n", QStringLiteral("a<i>&b.pp"));
    ASSERT_EQ(read.messages.Messages().size(), 1u);
    const QString text = read.messages.Messages().front().text;
    EXPECT_TRUE(text.endsWith("a&lt;i&gt;&amp;b.pp\n&lt;b&gt;bold&lt;/b&gt; = &amp;amp;")) << text.toStdString();
}

TEST(PostProcessorReading, LexicalRulesAndStatements)
{
    // Comments may start with '#', '|' or '+', also after blanks; ';' is no comment, as the error
    // table shows. Keywords, section names and values such as yes and inches are taken in either
    // case, output lines with or without quotes, and a second FEED_MOVE section is no error.
    ReadPost read("  # a comment after blanks\n"
                  "| another\n"
                  "+ and another\n"
                  "post_name = \"Máquina\"\n"
                  "file_extension = tap\n"
                  "units = inches\n"
                  "LINE_NUMBER_START = 100\n"
                  "LINE_NUMBER_INCREMENT = 5\n"
                  "LINE_NUMBER_MAXIMUM = 2147483647\n"
                  "PRINT_DIRECT = yes\n"
                  "ROTARY_SUPPORT = YES\n"
                  "DIRECT_OUTPUT = \"Tavik|extra\"\n"
                  "VAR X_POSITION = [X|C| X|1.3|25.4]\n"
                  "begin FEED_MOVE\n"
                  "N[N]G1[X][Y]\n"
                  "begin feed_move\n"
                  "\"G1[X][Y]\"\n"
                  "begin CW_ARC_MOVE\n"
                  "\"G2\"\n"
                  "begin CCW_ARC_MOVE\n"
                  "\"G3\"\n"
                  "begin TOOLCHANGE\n"
                  "\"M6\"\n");
    ASSERT_FALSE(read.post->ReadingFailed());
    EXPECT_TRUE(read.messages.Messages().empty());
    mcConfigPostProcessor& p = *read.post;
    // The two UTF-8 bytes of the accented letter arrive as the single byte E1, its Latin-1 code.
    // The hex escape ends by itself at 'q', which is no hex digit.
    EXPECT_EQ(p.GetPostName(), QByteArray("M\xe1quina"));
    EXPECT_EQ(p.GetFileExtension(), QByteArray("tap"));
    EXPECT_FALSE(p.IsMetricOutput());
    EXPECT_EQ(p.GetLineNumberStart(), 100);
    EXPECT_EQ(p.GetLineNumberIncrement(), 5);
    // The largest signed 32-bit integer must still be read unchanged.
    EXPECT_EQ(p.GetLineNumberMaximum(), 2147483647);
    // No statement of the text speaks of tool changes or arcs; only the TOOLCHANGE, CW_ARC_MOVE
    // and CCW_ARC_MOVE sections do.
    EXPECT_TRUE(p.Supports(mcToolpathOutput::kToolChanges));
    EXPECT_TRUE(p.Supports(mcToolpathOutput::kArcs));
    EXPECT_TRUE(p.Supports(mcToolpathOutput::kPrintDirect));
    EXPECT_TRUE(p.Supports(mcToolpathOutput::kRotary));
    EXPECT_FALSE(p.Supports(mcToolpathOutput::kRotaryIndex));
    EXPECT_TRUE(p.Supports(mcToolpathOutput::kDirectOutputTarget));
    EXPECT_FALSE(p.Supports(2));
    EXPECT_FALSE(p.Supports(9));
    EXPECT_EQ(p.GetDirectOutput(), QStringLiteral("Tavik|extra"));
    // Both lookups ignore case: the names were given as X_POSITION and X.
    EXPECT_EQ(p.FindByLongName("x_position"), p.FindByShortName("x"));
    // The flag C in the VAR statement means output on change; A would make this true.
    EXPECT_FALSE(p.Numeric(mcConfigPostProcessor::kXPosition).outputAlways);
}

TEST(PostProcessorReading, SecondWrapIsReportedAndWins)
{
    ReadPost read(QByteArray(kRequiredStatements) + "ROTARY_WRAP_X = YES\nROTARY_WRAP_Y = YES\n"
                                                    "ROTARY_WRAP_X = NO\nbegin FEED_MOVE\n\"G1\"\n"
                                                    "begin CW_ARC_MOVE\n\"G2\"\nbegin CCW_ARC_MOVE\n\"G3\"\n");
    EXPECT_FALSE(read.post->ReadingFailed());
    ASSERT_EQ(read.messages.Messages().size(), 1u);
    ExpectReport(read.messages, read.path, "ROTARY_WRAP_Y", "ROTARY_WRAP_Y must be specified alone", 5);
    EXPECT_EQ(read.post->GetWrapMode(), 2);
    EXPECT_TRUE(read.post->Supports(mcToolpathOutput::kWrapY));
    // Both arc sections are present in the text, so only the wrap can be what turns arcs off.
    EXPECT_FALSE(read.post->Supports(mcToolpathOutput::kArcs)) << "no arcs while wrapping";
}

TEST(PostProcessorReading, ShippedPostProcessorsReadCleanly)
{
    // Every file of the folder, with what it offers.
    const struct {
        const char* file;
        bool metric;
        bool arcs;
        bool printDirect;
        // 0 for no wrap, 1 for X and 2 for Y, as GetWrapMode gives it.
        int wrapMode;
    } shipped[] = {{"GCode_inch.pp", false, false, false, 0},
                   {"GCode_inch_arcs.pp", false, true, false, 0},
                   {"GCode_mm.pp", true, false, false, 0},
                   {"GCode_mm_arcs.pp", true, true, false, 0},
                   {"GCode_mm_rotary_X.pp", true, false, false, 1},
                   {"GCode_mm_rotary_Y.pp", true, false, false, 2},
                   {"Tavik-A.pp", true, false, true, 0},
                   {"Tavik-B.pp", true, false, true, 0},
                   {"Tavik-B_Rotary.pp", true, false, true, 2}};
    const QString folder = QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP/");
    QStringList listed;
    for (const auto& s : shipped) {
        SCOPED_TRACE(s.file);
        listed.push_back(QString::fromLatin1(s.file));
        // Made anew for each file and before the post-processor, so a message can only belong to
        // the file named in the trace.
        utRecordingMessageSink sink;
        mcConfigPostProcessor p(folder + s.file);
        EXPECT_FALSE(p.ReadingFailed());
        EXPECT_TRUE(sink.Messages().empty());
        EXPECT_EQ(p.IsMetricOutput(), s.metric);
        EXPECT_EQ(p.Supports(mcToolpathOutput::kArcs), s.arcs);
        EXPECT_TRUE(p.Supports(mcToolpathOutput::kToolChanges));
        EXPECT_EQ(p.Supports(mcToolpathOutput::kPrintDirect), s.printDirect);
        EXPECT_EQ(p.GetWrapMode(), s.wrapMode);
        EXPECT_EQ(p.Supports(mcToolpathOutput::kRotary), s.wrapMode != 0) << "a wound post needs its rotary axis";
    }
    // The comparison works both ways: a post added to the folder without a row fails here, and so
    // does a row whose file is gone. Both lists are sorted by the same rule, since the order of
    // the folder listing may differ from it.
    QStringList files = QDir(folder).entryList({QStringLiteral("*.pp")}, QDir::Files);
    files.sort();
    listed.sort();
    EXPECT_EQ(files, listed) << "every shipped post is in the table";
}

} // namespace
