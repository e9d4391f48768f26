// Cylinder jobs through the shipped wound post-processors: a length L along
// the wound axis on a cylinder of diameter D is written as the A angle
// 360 L / (pi D); arcs are written as lines whose points, unwound, stay on
// the arc; Z carries the cylinder's offset. Every wound post is read back
// by a small G-code reader.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcLeadData.h"
#include "machining/mcProfileToolpath.h"
#include "machining/mcRampingData.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "output/mcConfigPostProcessor.h"
#include "output/mcToolpathOutputDriver.h"
#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace dz::output;

namespace {

constexpr double kPi = 3.141592653589793;

struct WoundPost {
    const char* file;
    // The wound axis: 'X' or 'Y'.
    char axis;
};

const WoundPost kWoundPosts[] = {
    {"GCode_mm_rotary_X.pp", 'X'},
    {"GCode_mm_rotary_Y.pp", 'Y'},
    {"Tavik-B_Rotary.pp", 'Y'},
};

// Where the tool goes, line by line: the words of every move line of a
// machine file, modal (a word not written keeps its last value).
struct Position {
    std::map<char, double> words;
    QByteArray line;
};

std::vector<Position> ReadMoves(const QByteArray& file)
{
    std::vector<Position> moves;
    std::map<char, double> at;
    for (const QByteArray& raw : file.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith("G0 ") && !line.startsWith("G1 ") && !line.startsWith("G2 ") && !line.startsWith("G3 "))
            continue;
        for (const QByteArray& word : line.split(' ').mid(1)) {
            bool ok = false;
            const double value = word.mid(1).toDouble(&ok);
            EXPECT_TRUE(ok) << line.toStdString();
            at[word[0]] = value;
        }
        moves.push_back({at, line});
    }
    return moves;
}

// The file the post writes for the toolpath on a cylinder of the diameter,
// with Z zero on its surface or on its axis.
QByteArray WriteWound(const char* post, mcToolpath& toolpath, const mcMaterialBlock& material, double diameter,
                      bool zOnSurface)
{
    TempFolder folder;
    mcConfigPostProcessor postProcessor(QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP/") + QLatin1String(post));
    EXPECT_FALSE(postProcessor.ReadingFailed());
    mcToolpathOutputData data;
    data.wrapDiameter = diameter;
    data.wrapZOffset = zOnSurface ? 0.0 : diameter / 2.0;
    const QString path = folder.file(QStringLiteral("out.nc"));
    EXPECT_TRUE(OutputToolpaths(postProcessor, {&toolpath}, material, path, data));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A 1 mm deep cut from (x0, y0) to (x1, y1), from and back to Z 5.
std::unique_ptr<mcToolpath> Cut(float x0, float y0, float x1, float y1)
{
    auto toolpath = std::make_unique<mcToolpath>(QStringLiteral("Corte"), EndMill6(), nullptr, nullptr);
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, 5);
    Rec(b, MoveRapid, 0, 0, 5, x0, y0, 5);
    Point(b, MoveSegmentStart, x0, y0, 5);
    Rec(b, MovePlunge, x0, y0, 5, x0, y0, -1);
    Rec(b, MoveFeed, x0, y0, -1, x1, y1, -1);
    Rec(b, MoveRetract, x1, y1, -1, x1, y1, 5);
    Point(b, MoveSegmentEnd, x1, y1, 5);
    Point(b, MoveEnd, x1, y1, 5);
    EXPECT_TRUE(toolpath->SetMoveList(Bytes(b)));
    return toolpath;
}

} // namespace

// 10 mm along the wound axis on a 40 mm cylinder, from 0: 360 * 10 /
// (pi * 40) = 28.648 degrees of A; the other axis and Z stay lengths, Z
// moved by the radius when Z zero lies on the axis.
TEST(RotaryOutput, ALengthAlongTheWoundAxisBecomesItsAngle)
{
    TestMaterial material;
    for (const WoundPost& post : kWoundPosts) {
        for (const bool zOnSurface : {true, false}) {
            SCOPED_TRACE(std::string(post.file) + (zOnSurface ? " surface" : " axis"));
            const bool x = post.axis == 'X';
            auto toolpath = x ? Cut(0, 7, 10, 7) : Cut(7, 0, 7, 10);
            const std::vector<Position> moves = ReadMoves(WriteWound(post.file, *toolpath, material.Block(), 40.0, zOnSurface));
            // The plunge, then the cut.
            const auto plunge = std::find_if(moves.begin(), moves.end(), [zOnSurface](const Position& p) {
                return p.line.startsWith("G1") && p.words.at('Z') < (zOnSurface ? 0.0 : 20.0);
            });
            ASSERT_NE(plunge, moves.end());
            EXPECT_DOUBLE_EQ(plunge->words.at('A'), 0.0);
            EXPECT_DOUBLE_EQ(plunge->words.at(x ? 'Y' : 'X'), 7.0);
            EXPECT_DOUBLE_EQ(plunge->words.at('Z'), zOnSurface ? -1.0 : 19.0);
            const auto cut = std::next(plunge);
            ASSERT_NE(cut, moves.end());
            EXPECT_TRUE(cut->line.startsWith("G1 A28.648")) << cut->line.toStdString();
            EXPECT_FALSE(cut->line.contains(" X") || cut->line.contains(" Y")) << "only the wound axis moves";
            for (const Position& p : moves)
                EXPECT_FALSE(p.words.count(post.axis)) << "the wound axis is written as A alone";
        }
    }
}

// A circle in the wound plane: no G2 or G3 (they do not wind), and every
// point written, unwound (A back to a length), lies on the circle.
TEST(RotaryOutput, ACircleBecomesLinesThatStayOnItUnwound)
{
    TestMaterial material;
    for (const WoundPost& post : kWoundPosts) {
        SCOPED_TRACE(post.file);
        vdContourGroup circle;
        circle.AddTail(vdContour::CreateCircle(20, 15, 6, 0.001, 0.0));
        mcProfileToolpathData profile;
        profile.side = mcProfileToolpathData::kOnTheLine;
        profile.depths = {1};
        mcToolpathPosData pos;
        mcProfileToolpath toolpath(QStringLiteral("Circulo"), EndMill6(), &pos, material.Block(), profile, mcRampingData(), mcLeadData(),
                                   &circle, nullptr, false, 0.001, nullptr, nullptr);
        const double diameter = 30.0;
        const QByteArray file = WriteWound(post.file, toolpath, material.Block(), diameter, true);
        const std::vector<Position> moves = ReadMoves(file);
        EXPECT_TRUE(std::none_of(moves.begin(), moves.end(), [](const Position& p) {
            return p.line.startsWith("G2") || p.line.startsWith("G3");
        }));
        const char other = post.axis == 'X' ? 'Y' : 'X';
        int onCircle = 0;
        for (const Position& p : moves) {
            if (!p.line.startsWith("G1") || !(p.words.at('Z') < 0.0))
                continue;
            const double wound = p.words.at('A') / 360.0 * kPi * diameter;
            const gePoint2 unwound = post.axis == 'X' ? gePoint2{wound, p.words.at(other)}
                                                      : gePoint2{p.words.at(other), wound};
            EXPECT_NEAR(std::hypot(unwound.x - 20.0, unwound.y - 15.0), 6.0, 0.002) << p.line.toStdString();
            ++onCircle;
        }
        EXPECT_GT(onCircle, 20);
    }
}
