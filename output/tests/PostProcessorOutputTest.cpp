// Writing machine files through a post-processor: line numbers, skipped
// moves and feed changes, unit conversion, wrapping, spindle mapping, the
// fall-backs of missing sections, number formats in any locale, tool changes
// and index moves, and the save file that only a complete run commits.

#include "output/mcPP_MasterVariable.h"
#include "machining/mcToolpathMove.h"
#include "PostProcessorTestSupport.h"
#include "tests/support/FaultyFileCalls.h"


#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

mcToolpathMove Move(int kind, double x, double y, double z)
{
    mcToolpathMove m;
    m.kind = kind;
    m.endX = x;
    m.endY = y;
    m.endZ = z;
    m.factor = 1.0;
    return m;
}

// A post-processor read from the text, run over the moves into a file.
struct PostRun {
    explicit PostRun(const QByteArray& sections)
    {
        const QString pp = WriteFile(folder, "run.pp", QByteArray(kRequiredStatements) + sections);
        post = std::make_unique<mcConfigPostProcessor>(pp);
        EXPECT_FALSE(post->ReadingFailed());
        out = folder.file("out.nc");
        data = RunData(out);
    }
    bool Begin() { return post->Begin(data.get(), nullptr); }
    bool Moves(std::initializer_list<mcToolpathMove> moves, bool firstRapid = false)
    {
        bool ok = true;
        for (const mcToolpathMove& m : moves)
            ok = post->OutputMove(m, firstRapid && &m == moves.begin()) && ok;
        return ok;
    }
    QByteArray Finish()
    {
        EXPECT_TRUE(post->End());
        return ReadBytes(out);
    }

    TempFolder folder;
    utRecordingMessageSink messages;
    std::unique_ptr<mcConfigPostProcessor> post;
    std::unique_ptr<mcToolpathOutputData> data;
    QString out;
};

const QByteArray kLineNumbers = "begin HEADER\n\"[N]\"\nbegin FEED_MOVE\n\"[N]\"\n";

TEST(PostProcessorOutput, LineNumbersStartAdvanceAndWrap)
{
    PostRun run(kLineNumbers);
    ASSERT_TRUE(run.Begin());
    run.Moves({Move(1, 1, 0, 0)});
    EXPECT_EQ(run.Finish(), QByteArray("10\r\n11\r\n"));

    PostRun wrap("LINE_NUMBER_START = 1\nLINE_NUMBER_MAXIMUM = 2\nLINE_ENDING = \"[10]\"\n"
             "begin HEADER\n\"[N]\"\n\"[N]\"\n\"[N]\"\nbegin FEED_MOVE\n\"[N]\"\n");
    ASSERT_TRUE(wrap.Begin());
    wrap.Moves({Move(1, 1, 0, 0)});
    EXPECT_EQ(wrap.Finish(), QByteArray("1\n2\n1\n2\n"));
}

// A move that changes no position text is not written; a feed change met
// on it is kept back for the next written move.
TEST(PostProcessorOutput, UnchangedMovesAreSkippedAndTheirFeedChangeKept)
{
    PostRun run("VAR FEED_RATE = [F|C| F|1.0]\nVAR X_POSITION = [X|A| X|1.3]\nVAR Z_POSITION = [Z|A| Z|1.3]\n"
            "begin FEED_MOVE\n\"G1[X][Z][F]\"\nbegin PLUNGE_MOVE\n\"G1[X][Z][F]\"\n");
    ASSERT_TRUE(run.Begin());
    run.Moves({Move(1, 1, 0, 0), Move(1, 1, 0, 0), Move(4, 1, 0, 0), Move(4, 1, 0, -1), Move(1, 2, 0, -1)});
    EXPECT_EQ(run.Finish(), QByteArray("G1 X1.000 Z0.000\r\n"
                                       "G1 X1.000 Z-1.000 F300\r\n"
                                       "G1 X2.000 Z-1.000 F1000\r\n"));
}

TEST(PostProcessorOutput, UnitsWrappingAndSpindleMapping)
{
    PostRun inches("UNITS = INCHES\nbegin FEED_MOVE\n\"[X] [Y]\"\n");
    ASSERT_TRUE(inches.Begin());
    inches.Moves({Move(1, 25.4, -12.7, 0)});
    EXPECT_EQ(inches.Finish(), QByteArray("1.000 -0.500\r\n"));

    PostRun wrap("ROTARY_WRAP_X = YES\nbegin FEED_MOVE\n\"[X] [Z] [SAFEZ]\"\n");
    wrap.data->wrapDiameter = 20;
    wrap.data->wrapZOffset = 10;
    ASSERT_TRUE(wrap.Begin());
    wrap.Moves({Move(1, 31.4159, 0, -1)});
    EXPECT_EQ(wrap.Finish(), QByteArray("180.000 9.000 16.000\r\n"));

    for (const auto& [rpm, expected] : {std::pair{24000, "15\r\n"}, std::pair{16000, "8\r\n"},
                                        std::pair{9000, "1\r\n"}, std::pair{5000, "0\r\n"}, std::pair{0, "0\r\n"}}) {
        PostRun spindle("SPINDLE_SPEED_RANGE = 0 15 8000 24000\nbegin HEADER\n\"[S]\"\nbegin FEED_MOVE\n\"\"\n");
        spindle.data->toolData.SpindleSpeed = rpm;
        ASSERT_TRUE(spindle.Begin());
        EXPECT_EQ(spindle.Finish(), QByteArray(expected)) << rpm;
    }
}

TEST(PostProcessorOutput, FeedRatesConvertByTheirUnits)
{
    const struct {
        int units;
        double value;
        double mm;
        double inches;
    } cases[] = {{0, 10, 600, 600 * 0.03937007874},
                 {1, 254, 254, 10},
                 {2, 2, 2000, 2000 * 0.03937007874},
                 {3, 1, 1524, 60},
                 {4, 10, 254, 10},
                 {5, 10, 3048, 120},
                 {6, 10, 10, 10},
                 {-1, 7, 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        for (bool metric : {true, false}) {
            PostRun run(metric ? "begin FEED_MOVE\n\"\"\n" : "UNITS = INCHES\nbegin FEED_MOVE\n\"\"\n");
            run.data->toolData.RateUnits = c.units;
            ASSERT_TRUE(run.Begin());
            EXPECT_NEAR(run.post->ConvertFeedRate(c.value), metric ? c.mm : c.inches, 1e-9);
            run.Finish();
        }
    }
}

TEST(PostProcessorOutput, MissingSectionsFallBack)
{
    // Rapids without rapid sections go out as feeds and count as feeds.
    PostRun rapids("begin FIRST_FEED_MOVE\n\"first[X]\"\nbegin FEED_MOVE\n\"feed[X]\"\n");
    ASSERT_TRUE(rapids.Begin());
    rapids.Moves({Move(0, 1, 0, 0), Move(0, 2, 0, 0), Move(1, 3, 0, 0), Move(4, 4, 0, 0), Move(5, 5, 0, 0)});
    EXPECT_EQ(rapids.Finish(), QByteArray("first1.000\r\nfeed2.000\r\nfeed3.000\r\nfirst4.000\r\nfirst5.000\r\n"));

    // Plunges with FIRST_FEED_MOVE; retracts through the rapid rules, and a
    // retract is a kind of its own for the move after it.
    PostRun plunges("begin INITIAL_RAPID_MOVE\n\"initial[X]\"\nbegin FIRST_RAPID_MOVE\n\"firstrapid[X]\"\n"
                "begin RAPID_MOVE\n\"rapid[X]\"\nbegin FIRST_FEED_MOVE\n\"first[X]\"\n"
                "begin FEED_MOVE\n\"feed[X]\"\n");
    ASSERT_TRUE(plunges.Begin());
    plunges.Moves({Move(0, 1, 0, 0), Move(0, 2, 0, 0), Move(4, 3, 0, 0), Move(4, 4, 0, 0), Move(1, 5, 0, 0),
                   Move(5, 6, 0, 0), Move(5, 7, 0, 0)});
    EXPECT_EQ(plunges.Finish(), QByteArray("initial1.000\r\nrapid2.000\r\nfirst3.000\r\nfirst4.000\r\n"
                                           "first5.000\r\nfirstrapid6.000\r\nfirstrapid7.000\r\n"));
}

TEST(PostProcessorOutput, ArcSectionsAndTheirValues)
{
    PostRun run("VAR ARC_CENTRE_I_INC_POSITION = [I|A| I|1.3]\nVAR ARC_CENTRE_J_INC_POSITION = [J|A| J|1.3]\n"
            "begin FEED_MOVE\n\"G1[X]\"\nbegin FIRST_CW_ARC_MOVE\n\"G2 first[X][Y][I][J] [Radius] [Angle]\"\n"
            "begin CW_ARC_MOVE\n\"G2[X][Y][I][J]\"\nbegin CCW_ARC_MOVE\n\"G3[X][Y][I][J]\"\n");
    ASSERT_TRUE(run.Begin());
    mcToolpathMove arc = Move(2, 10, 0, 0);
    arc.arcStartX = 0;
    arc.arcStartY = 0;
    arc.arcCentreX = 5;
    arc.arcCentreY = 0;
    arc.arcRadius = -5;
    arc.arcAngle = -180;
    mcToolpathMove back = arc;
    back.endX = 0;
    back.arcStartX = 10;
    mcToolpathMove ccw = back;
    ccw.kind = 3;
    ccw.endX = 10;
    ccw.arcStartX = 0;
    EXPECT_TRUE(run.Moves({arc, back, ccw}));
    EXPECT_EQ(run.Finish(), QByteArray("G2 first10.0000.000 I5.000 J0.000 5.000 180.000\r\n"
                                       "G20.0000.000 I-5.000 J0.000\r\n"
                                       "G310.0000.000 I5.000 J0.000\r\n"));
}

// An arc so short that its written ends coincide would read as a whole
// circle (here a whole turn of a helix): it goes out as the line it is.
TEST(PostProcessorOutput, ArcWhoseWrittenEndsCoincideIsNoWholeCircle)
{
    PostRun run("VAR X_POSITION = [X|A| X|1.3]\nVAR Y_POSITION = [Y|A| Y|1.3]\nVAR Z_POSITION = [Z|A| Z|1.3]\n"
                "VAR ARC_CENTRE_I_INC_POSITION = [I|A| I|1.3]\nVAR ARC_CENTRE_J_INC_POSITION = [J|A| J|1.3]\n"
                "begin FEED_MOVE\n\"G1[X][Y][Z]\"\nbegin CW_ARC_MOVE\n\"G2[X][Y][Z][I][J]\"\n"
                "begin CCW_ARC_MOVE\n\"G3[X][Y][Z][I][J]\"\n");
    ASSERT_TRUE(run.Begin());
    mcToolpathMove arc = Move(mcToolpathMove::ClockwiseArc, 10.0003, 10.0001, -1);
    arc.arcStartX = 10;
    arc.arcStartY = 10;
    arc.arcCentreX = 10.0001;
    arc.arcCentreY = 9.9;
    arc.arcRadius = -0.1;
    arc.arcAngle = -0.18;
    EXPECT_TRUE(run.Moves({Move(mcToolpathMove::Feed, 10, 10, 0), arc}));
    EXPECT_EQ(run.Finish(), QByteArray("G1 X10.000 Y10.000 Z0.000\r\nG1 X10.000 Y10.000 Z-1.000\r\n"));
}

// Numbers leave with a decimal point, or the comma a format asks for,
// whatever the locale of the process.
TEST(PostProcessorOutput, NumberFormatsInEveryLocale)
{
    const std::string kept = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "es_ES.UTF-8"}) {
        SCOPED_TRACE(locale);
        std::setlocale(LC_ALL, locale);
        PostRun run("VAR X_POSITION = [X|A|X|1,3]\nVAR Y_POSITION = [Y|A| Y|+08.2]\nVAR Z_POSITION = [Z|A|Z|-7.1]\n"
                "VAR A_POSITION = [A|A||1.0|1e3]\nVAR FEED_RATE = [F|A|F|#1.0]\n"
                "begin FEED_MOVE\n\"[X][Y][Z]|[A]|[F]\"\n");
        ASSERT_TRUE(run.Begin());
        mcToolpathMove m = Move(1, 12.5, -3.14159, 2.25);
        m.a = 1.0;
        run.Moves({m});
        EXPECT_EQ(run.Finish(), QByteArray("X12,500 Y-0003.14Z2.2    |1000|F1000.\r\n"));
    }
    std::setlocale(LC_ALL, kept.c_str());
}

TEST(PostProcessorOutput, ToolChangesSegmentsAndIndexMoves)
{
    PostRun run("begin HEADER\n\"H[T]\"\nbegin TOOLCHANGE\n\"TC[TP]>[T]\"\nbegin NEW_SEGMENT\n\"NS\"\n"
            "begin INITIAL_RAPID_MOVE\n\"IR[X]\"\nbegin RAPID_MOVE\n\"R[X]\"\nbegin FEED_MOVE\n\"F[X]\"\n");
    ASSERT_TRUE(run.Begin());
    run.Moves({Move(0, 1, 0, 0), Move(1, 2, 0, 0)}, true);
    // The same tool: a new segment only.
    ASSERT_TRUE(run.post->NextToolpath(run.data.get()));
    run.Moves({Move(0, 2, 0, 0)}, true);
    // Another tool: the tool change, then its first rapid is initial again.
    run.data->toolData.ToolNumber = 7;
    ASSERT_TRUE(run.post->NextToolpath(run.data.get()));
    run.Moves({Move(0, 2, 0, 0), Move(0, 3, 0, 0)}, true);
    // An index change through a file without ROTARY_A_INDEX is reported.
    run.data->posData.HomeA = 90;
    ASSERT_TRUE(run.post->NextToolpath(run.data.get()));
    ASSERT_EQ(run.messages.Messages().size(), 1u);
    EXPECT_EQ(run.messages.Messages()[0].text, "ERROR: Attempt to output index file through non-indexed PP");
    EXPECT_EQ(run.Finish(), QByteArray("H3\r\nIR1.000\r\nF2.000\r\nNS\r\nR2.000\r\n"
                                       "TC3>7\r\nNS\r\nIR2.000\r\nR3.000\r\nNS\r\n"));
}

// A cut-short file never counts as written: the machine file is put in
// place only by an End after which every byte went out.
TEST(PostProcessorOutput, WriteFailureMakesEndFalseAndLeavesTheOldFile)
{
    const QByteArray sections = "begin HEADER\n\"header\"\nbegin FEED_MOVE\n\"G1[X]\"\n";
    PostRun run(sections);
    QFile old(run.out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    {
        const ScopedFaultyFileCalls disk({FileFault::Kind::fullAtByte, 12});
        ASSERT_TRUE(run.Begin());
        run.Moves({Move(1, 1, 0, 0), Move(1, 2, 0, 0)});
        EXPECT_FALSE(run.post->End());
    }
    EXPECT_TRUE(run.post->SaveFailureText().contains(dz::platform::SystemErrorText(ENOSPC)));
    EXPECT_EQ(ReadBytes(run.out), QByteArray("old contents"));
    EXPECT_EQ(QDir(run.folder.path()).entryList(QDir::Files).size(), 2) << "no temporary file stays";

    // A run that is never ended leaves no file.
    PostRun unended(sections);
    ASSERT_TRUE(unended.Begin());
    unended.Moves({Move(1, 1, 0, 0)});
    unended.post.reset();
    EXPECT_FALSE(QFile::exists(unended.out));
}

// A value that is no finite number, in a move or worked out from one, would
// be written as 0 and send the machine there: the run stops before its
// line, no file replaces the old one, and the post-processor says why.
TEST(PostProcessorOutput, AValueThatIsNoFiniteNumberStopsTheRunBeforeItsLine)
{
    const QByteArray sections = "begin RAPID_MOVE\n\"G0[X][Y][Z][F]\"\nbegin FEED_MOVE\n\"G1[X][Y][Z][A]\"\n"
                                "begin CW_ARC_MOVE\n\"G2[X][Y][I][J]\"\n";
    mcToolpathMove arc = Move(mcToolpathMove::ClockwiseArc, 10, 0, 0);
    arc.arcStartX = 0;
    arc.arcCentreX = 5;
    arc.arcRadius = -5;
    arc.arcAngle = -180;
    const auto with = [](mcToolpathMove m, double mcToolpathMove::*field, double value) {
        m.*field = value;
        return m;
    };
    struct Case {
        const char* what;
        QByteArray vars;
        mcToolpathMove move;
        double feedRate = 1000;
    };
    const Case cases[] = {
        {"X not a number", "", Move(1, NAN, 0, 0)},
        {"Y infinite", "", Move(1, 0, INFINITY, 0)},
        {"Z minus infinity", "", Move(1, 0, 0, -INFINITY)},
        {"A not a number", "", with(Move(1, 0, 0, 0), &mcToolpathMove::a, NAN)},
        {"an arc's centre", "", with(arc, &mcToolpathMove::arcCentreY, NAN)},
        {"a line's unused arc centre too", "", with(Move(1, 1, 0, 0), &mcToolpathMove::arcCentreX, INFINITY)},
        // Finite as a double, infinite once the single precision of the
        // written lengths takes it.
        {"beyond single precision", "", Move(1, 1e39, 0, 0)},
        {"a feed rate past any written number", "", Move(0, 1, 0, 0), 1e308},
        {"a scale that takes a number past 1e30", "VAR X_POSITION = [X|A|X|1.3|1e30]\n", Move(1, 2, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostRun run(c.vars + sections);
        QFile old(run.out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        run.data->toolData.FeedRate = c.feedRate;
        ASSERT_TRUE(run.Begin());
        EXPECT_TRUE(run.Moves({Move(1, 1, 1, 1)}));
        EXPECT_FALSE(run.post->MetNonFiniteNumber());
        EXPECT_FALSE(run.post->OutputMove(c.move, false));
        EXPECT_TRUE(run.post->MetNonFiniteNumber());
        EXPECT_FALSE(run.post->End());
        EXPECT_EQ(ReadBytes(run.out), QByteArray("old contents"));
    }
    PostRun home("begin FEED_MOVE\n\"G1[X]\"\n");
    home.data->posData.HomeZ = NAN;
    EXPECT_FALSE(home.Begin());
    EXPECT_TRUE(home.post->MetNonFiniteNumber());
    EXPECT_FALSE(QFile::exists(home.out));
}

TEST(PostProcessorOutput, RunsAreRefusedWithoutAFileAfterAFailedReadingOrTwice)
{
    PostRun run("begin FEED_MOVE\n\"G1[X]\"\n");
    run.data->outputFileName.reset();
    run.data->outputPath.clear();
    EXPECT_FALSE(run.Begin());
    run.data = RunData(run.out);
    ASSERT_TRUE(run.Begin());
    EXPECT_FALSE(run.Begin()) << "a run is open";
    EXPECT_FALSE(run.post->OutputMove(Move(6, 0, 0, 0), false));
    run.Finish();

    ReadPost failed("POST_NAME = x\n");
    auto data = RunData(failed.folder.file("x.nc"));
    EXPECT_FALSE(failed.post->Begin(data.get(), nullptr));
}

// The master variables belong to each post-processor: two read from
// different files format by their own statements.
TEST(PostProcessorOutput, EachPostProcessorHasItsOwnVariables)
{
    PostRun first("VAR X_POSITION = [X|A|a|1.1]\nbegin FEED_MOVE\n\"[X]\"\n");
    PostRun second("VAR X_POSITION = [Q|A|b|1.2]\nbegin FEED_MOVE\n\"[Q]\"\n");
    ASSERT_TRUE(first.Begin());
    ASSERT_TRUE(second.Begin());
    first.Moves({Move(1, 1, 0, 0)});
    second.Moves({Move(1, 1, 0, 0)});
    EXPECT_EQ(first.Finish(), QByteArray("a1.0\r\n"));
    EXPECT_EQ(second.Finish(), QByteArray("b1.00\r\n"));
    EXPECT_EQ(first.post->FindByShortName("Q"), nullptr);
}

} // namespace
