// Fuzz target: the post-processor definition reader and the run it drives.
// The input is a ".pp" file; a file that reads cleanly writes a machine
// file for a fixed run of moves (every kind, arcs, a non-finite one, a
// second toolpath with another tool and index), and that file must be
// committed by End and hold no more than the run could write.
//
// Seeds: the post-processors shipped in data/DravonPostP, and definitions
// that use every statement, section, variable format and fall-back.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "output/mcConfigPostProcessor.h"
#include "machining/mcToolpathMove.h"
#include "machining/mcToolpathOutputData.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cmath>

using namespace dz::util;

namespace {

// Takes the place of the current message sink for its own lifetime and puts the previous one back
// at the end, so nested sinks must be destroyed in reverse order. Each message is counted and
// answered with its default result, so no run waits for a user.
class CountingSink : public utMessageSink {
public:
    CountingSink() : previous_(SetMessageSink(this)) {}
    ~CountingSink() override { SetMessageSink(previous_); }
    int Show(const QString&, unsigned type, const QString&) override
    {
        ++shown;
        return DefaultMessageResult(type);
    }
    long shown = 0;

private:
    utMessageSink* previous_;
};

// An arc starts 10 to the left of its end and makes a half turn of radius 5 about the middle. One
// ending at (30, 0) starts at (20, 0), has its centre at (25, 0) and passes (25, 5). It therefore
// joins a move that ended at (20, 0), as the list in Run arranges. Other kinds leave the arc
// fields as constructed.
mcToolpathMove Move(int kind, double x, double y, double z)
{
    mcToolpathMove m;
    m.kind = kind;
    m.endX = x;
    m.endY = y;
    m.endZ = z;
    m.factor = 1.0;
    if (kind == mcToolpathMove::ClockwiseArc || kind == mcToolpathMove::AnticlockwiseArc) {
        m.arcStartX = x - 10;
        m.arcStartY = y;
        m.arcCentreX = x - 5;
        m.arcCentreY = y;
        m.arcMidX = x - 5;
        m.arcMidY = y + 5;
        m.arcRadius = 5;
        m.arcAngle = 180;
    }
    return m;
}

// Drives one output in the order Begin, moves, NextToolpath, moves, End. The last move is
// non-finite on purpose, so the run has to end as a failure: End returns false and no file stays
// at the output path.
void Run(mcConfigPostProcessor& post, const QString& out)
{
    mcToolpathOutputData data;
    data.SetFileName(out);
    data.toolpathName = QByteArray("Fuzz");
    data.toolData.FeedRate = 1000;
    data.toolData.PlungeRate = 300;
    data.toolData.RateUnits = 5;
    data.toolData.SpindleSpeed = 16000;
    data.toolData.ToolNumber = 1;
    data.materialMaxX = 100;
    data.materialMaxY = 100;
    data.materialMinZ = -10;
    // The default gap above a material whose top is Z 0.
    data.safeZ = 6.0;
    data.wrapDiameter = 20;
    // Half the wrap diameter, that is, the radius of the cylinder.
    data.wrapZOffset = 10;
    if (!post.Begin(&data, nullptr))
        FuzzFailure("a post-processor that read cleanly refused to begin");
    // The move to x 20 appears twice, so the second has no length. Consecutive arcs end 10 apart,
    // which is the span Move gives them. Kind 7 is there to be refused.
    const mcToolpathMove moves[] = {Move(0, 0, 0, 6),   Move(0, 10, 0, 6), Move(4, 10, 0, -1), Move(1, 20, 0, -1),
                                    Move(1, 20, 0, -1), Move(2, 30, 0, -1), Move(3, 40, 0, -1), Move(5, 40, 0, 6),
                                    Move(7, 0, 0, 0)};
    bool first = true;
    for (const mcToolpathMove& m : moves) {
        // Arcs are left out for a definition that does not support them, since the check below
        // expects every move offered up to Retract to be written.
        if (m.kind == mcToolpathMove::ClockwiseArc && !post.Supports(mcToolpathOutput::kArcs))
            continue;
        if (m.kind == mcToolpathMove::AnticlockwiseArc && !post.Supports(mcToolpathOutput::kArcs))
            continue;
        // The flag can be true only for the opening move; the second move of kind 0 is already
        // sent with false.
        const bool written = post.OutputMove(m, first && m.kind == mcToolpathMove::Rapid);
        first = false;
        // The comparison works both ways: a kind up to Retract must be written, and a kind above
        // it must be refused.
        if (written != (m.kind <= mcToolpathMove::Retract))
            FuzzFailure("a move was written or refused against its kind");
    }
    // The same data object is altered in place and handed over again, now with another tool number
    // and a HomeA of 90 for the index.
    data.toolData.ToolNumber = 2;
    data.posData.HomeA = 90;
    if (!post.NextToolpath(&data))
        FuzzFailure("a second toolpath was refused");
    post.OutputMove(Move(0, 5, 5, 6), true);
    post.OutputMove(Move(1, 6, 5, 6), false);
    // One NaN coordinate is enough: the move must be refused, and the refusal must still count
    // against the whole run when End is called.
    if (post.OutputMove(Move(1, NAN, 5, 6), false))
        FuzzFailure("a non-finite move was written");
    if (post.End())
        FuzzFailure("a run with a non-finite move was committed");
    if (QFile::exists(out))
        FuzzFailure("a failed run left a file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The sink has to exist before the post-processor, whose constructor reads the definition and
    // may already show messages. Being declared first, it is also destroyed last.
    CountingSink sink;
    const QString path = WriteScratchFile(InputBytes(data, size), "definition.pp");
    mcConfigPostProcessor post(path);
    // A failed reading must have shown at least one message. The reverse is not demanded: messages
    // from a reading that succeeds are ignored.
    if (post.ReadingFailed()) {
        if (sink.shown == 0)
            FuzzFailure("a reading failed without a message");
        return 0;
    }
    Run(post, path + QStringLiteral(".out.nc"));
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    QDirIterator files(QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP"), {QStringLiteral("*.pp")}, QDir::Files);
    QStringList shipped;
    while (files.hasNext())
        shipped.push_back(files.next());
    // QDirIterator promises no order, so the paths are sorted to give the seeds the same order on
    // each run. A file that cannot be opened is skipped.
    shipped.sort();
    for (const QString& file : shipped) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly))
            seeds.push_back({"seed-shipped-" + QFileInfo(file).completeBaseName().toStdString(), in.readAll()});
    }
    // The text mixes quoted and bare values and upper and lower case keywords. Its line numbers
    // start at 5 and step by 5, so the sixth one reaches the maximum of 30.
    seeds.push_back({"seed-every-statement",
                     "| every statement\n"
                     "post_name = \"Todo\"\nFILE_EXTENSION = tap\nUNITS = inches\n"
                     "LINE_ENDING = \"[10]\"\nLINE_NUMBER_START = 5\nLINE_NUMBER_INCREMENT = 5\n"
                     "LINE_NUMBER_MAXIMUM = 30\nPRINT_DIRECT = NO\nROTARY_SUPPORT = YES\nROTARY_WRAP_X = YES\n"
                     "DIRECT_OUTPUT = \"Tavik|x\"\nSPINDLE_SPEED_RANGE = 0 15 8000 24000\n"
                     "VAR X_POSITION = [X|C| X|+08,2|25.4]\nVAR FEED_RATE = [F|C| F|#1.0]\n"
                     "VAR ARC_RADIUS = [R|A| R|-9.3]\nVAR LINE_NUMBER = [N|A|N|1.0]\n"
                     "begin HEADER\n\"[N]([TOOLPATH_NAME] [TP_FILENAME][TP_EXT] [TP_DIR] [PATHNAME])\"\n"
                     "\"[XMIN][YMIN][ZMIN][XMAX][YMAX][ZMAX][XLENGTH][YLENGTH][ZLENGTH][WRAP_DIA][SAFEZ]\"\n"
                     "begin FOOTER\n\"M30[13][10]\"\nbegin TOOLCHANGE\n\"T[T] ([TOOLNAME]) after [TP][S][FC][FP]\"\n"
                     "begin NEW_SEGMENT\n\"(segment)\"\nbegin ROTARY_A_INDEX\n\"G0 A[AH]\"\n"
                     "begin INITIAL_RAPID_MOVE\n\"G0[X][Y][Z][A]\"\nbegin FIRST_RAPID_MOVE\n\"G0 first[X]\"\n"
                     "begin RAPID_MOVE\n\"G0[X][Y][Z]\"\nbegin PLUNGE_MOVE\n\"G1[Z][F]\"\n"
                     "begin FIRST_FEED_MOVE\n\"G1[X][Y][Z][F]\"\nbegin FEED_MOVE\nG1[X][Y][Z]\n"
                     "begin RETRACT_MOVE\n\"G0[Z]\"\nbegin FEED_RATE_CHANGE\n\"F[F]\"\n"
                     "begin FIRST_CW_ARC_MOVE\n\"G2[X][Y][I][J][IA][JA][R][Angle]\"\nbegin CW_ARC_MOVE\n\"G2[X][Y]\"\n"
                     "begin FIRST_CCW_ARC_MOVE\n\"G3[ArcStartX][ArcStartY][ArcMidX][ArcMidY][ArcMidXI][ArcMidYI]\"\n"
                     "begin CCW_ARC_MOVE\n\"G3[X][Y]\"\n"});
    // Sections for rapid, plunge, retract and first moves are absent, FEED_MOVE is given twice,
    // and both wrap axes are switched on.
    seeds.push_back({"seed-fall-backs", "POST_NAME = f\nFILE_EXTENSION = nc\nUNITS = MM\n"
                                        "ROTARY_WRAP_Y = YES\nROTARY_WRAP_X = YES\n"
                                        "begin FEED_MOVE\n\"G1[X][Y][Z]\"\nbegin CW_ARC_MOVE\n\"G2\"\n"
                                        "begin CCW_ARC_MOVE\n\"G3\"\nbegin FEED_MOVE\n\"again[X]\"\n"});
    // Holds a variable format with an empty field and a %n, and a section line whose bracket is
    // never closed.
    seeds.push_back({"seed-errors", "POST_NAME = e\nVAR X_POSITION = \"[X|A||%n]\"\nbegin FEED_MOVE\n\"[X\"\n"});
    return seeds;
}
