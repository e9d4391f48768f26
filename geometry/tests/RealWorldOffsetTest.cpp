// Offsets of real-world drawings through the Voronoi diagram: the committed
// letters as a line of text, 1.5 mm, 15 mm and 15 m tall and a million
// millimetres from the origin. Every single and repeated offset must be
// closed, cross nothing, have Clipper's rings and holes, and lie at its
// distance from the text within the working tolerance.

#include "geometry/tests/OffsetRingChecks.h"
#include "tests/support/LetterOutlines.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Font units to millimetres at scale 1: letters about 15 mm tall, strokes
// about 2 mm, set with a gap (font units) so that no two outlines touch.
constexpr double kMmPerUnit = 0.01;
constexpr double kGap = 300;
// The contours' own tolerance, as imported drawings carry it.
constexpr double kContourTolerance = 0.001;
// The working tolerance of group offsets: 100 x the contour tolerance, at
// most 0.05 mm.
constexpr double kWorkingTolerance = std::min(100 * kContourTolerance, 0.05);

struct Frame {
    const char* name;
    double scale;
    double shift;
};

std::unique_ptr<vdContourGroup> Text(const Frame& frame, LetterFont font = LetterFont::Sans)
{
    auto group = std::make_unique<vdContourGroup>();
    const double unit = kMmPerUnit * frame.scale;
    double cursor = 0.0; // font units
    for (char letter : CommittedLetters(font)) {
        const LetterOutline outline = LoadLetterOutline(letter, font);
        double minX = 1e300, maxX = -1e300;
        for (const LetterContour& points : outline.contours)
            for (const LetterPoint& p : points) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
            }
        const double dx = cursor - minX;
        for (const LetterContour& points : outline.contours) {
            auto c = std::make_unique<vdContour>(-1, kContourTolerance);
            for (std::size_t i = 0; i < points.size(); ++i) {
                const LetterPoint& a = points[i];
                const LetterPoint& b = points[(i + 1) % points.size()];
                c->AddLine2D({(a.x + dx) * unit + frame.shift, a.y * unit + frame.shift},
                             {(b.x + dx) * unit + frame.shift, b.y * unit + frame.shift}, 1);
            }
            group->AddTail(std::move(c));
        }
        cursor += maxX - minX + kGap;
    }
    return group;
}

struct Expectation {
    RingCounts counts;
    std::vector<double> distances; // of the passes
};

// Clipper's offsets of the oriented source at every pass distance.
Expectation FromClipper(const vdContourGroup& oriented, double first, double stepover, int passes, double scale)
{
    Expectation e;
    const ClipperLib::Paths source = ToClipperPaths(oriented, 1e-5);
    for (int pass = 0; pass < (passes > 0 ? passes : 100000); ++pass) {
        const double d = first + pass * (first < 0 ? -stepover : stepover);
        const RingCounts c = CountRings(ClipperOffsetPaths(source, d, 1e-4 * scale));
        if (c.outer + c.holes == 0)
            break;
        e.counts.outer += c.outer;
        e.counts.holes += c.holes;
        e.distances.push_back(std::fabs(d));
    }
    return e;
}

void ExpectSoundOffset(vdContourGroup& text, const Frame& frame, double first, double stepover, int passes)
{
    SCOPED_TRACE(testing::Message() << frame.name << ", distance " << first << ", stepover " << stepover
                                    << ", passes " << passes);
    utRecordingMessageSink messages;
    std::unique_ptr<vdContourGroup> oriented = text.Offset(0, 0, 1, true);
    ASSERT_TRUE(oriented);
    const Expectation expected = FromClipper(*oriented, first, stepover, passes, frame.scale);

    std::unique_ptr<vdContourGroup> offset = text.Offset(first, stepover, passes, true);
    ASSERT_TRUE(offset) << "no offset";
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(OpenRings(*offset, 1e-9 * frame.scale), 0);
    const std::vector<Ring> rings = FlattenRings(*offset, std::min(1e-4 * frame.scale, 0.1 * kWorkingTolerance));
    std::string where;
    EXPECT_EQ(Crossings(rings, &where), 0) << where;
    EXPECT_EQ(CountRings(*offset), expected.counts);
    const OutlineDistance outline(FlattenRings(*oriented, 1e-6));
    EXPECT_LE(WorstDistanceMiss(rings, outline, expected.distances), kWorkingTolerance);
}

const Frame kFrames[] = {
    {"1.5 mm letters", 0.1, 0.0},
    {"15 mm letters", 1.0, 0.0},
    {"15 m letters", 1000.0, 0.0},
    {"15 mm letters 1e6 mm away", 1.0, 1e6},
};

// Distances in millimetres at scale 1, scaled with the text.
const double kSansDistances[] = {0.5, -0.2, -0.3, -0.5};
const double kSerifDistances[] = {0.5, -0.1, -0.3};
const double kBoldDistances[] = {0.5, -0.5, -1.1};

TEST(RealWorldOffset, SingleOffsetsOfTextAtEveryScaleAreSound)
{
    for (const Frame& frame : kFrames) {
        std::unique_ptr<vdContourGroup> text = Text(frame);
        for (double d : kSansDistances)
            ExpectSoundOffset(*text, frame, d * frame.scale, 0, 1);
    }
}

TEST(RealWorldOffset, SingleOffsetsOfSerifAndBoldTextAreSound)
{
    for (const Frame& frame : kFrames) {
        std::unique_ptr<vdContourGroup> serif = Text(frame, LetterFont::Serif);
        for (double d : kSerifDistances)
            ExpectSoundOffset(*serif, frame, d * frame.scale, 0, 1);
        std::unique_ptr<vdContourGroup> bold = Text(frame, LetterFont::Bold);
        for (double d : kBoldDistances)
            ExpectSoundOffset(*bold, frame, d * frame.scale, 0, 1);
    }
}

TEST(RealWorldOffset, RepeatedOffsetsOfTextAtEveryScaleAreSound)
{
    for (const Frame& frame : kFrames) {
        for (LetterFont font : {LetterFont::Sans, LetterFont::Serif, LetterFont::Bold}) {
            std::unique_ptr<vdContourGroup> text = Text(frame, font);
            ExpectSoundOffset(*text, frame, -0.08 * frame.scale, 0.08 * frame.scale, 10);
            ExpectSoundOffset(*text, frame, -0.3 * frame.scale, 0.3 * frame.scale, 0);
        }
    }
}

} // namespace
