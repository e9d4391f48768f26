// Offsets of real-world drawings through the Voronoi diagram: the committed
// letters (sans, serif, bold) as lines of text, 1.5 mm, 15 mm and 15 m tall
// and a million millimetres from the origin, with twin vertices and drawn
// twice, and stems exactly twice the distance wide. Every single and
// repeated offset must be closed, cross nothing, have Clipper's rings and
// holes, and lie at its distance from the text within the working
// tolerance.

#include "geometry/tests/OffsetRingChecks.h"
#include "tests/support/LetterOutlines.h"
#include "resources/StringTable.h"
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

// The rings of an offset: closed, crossing nothing, as many outer rings and
// holes as Clipper's (or as `counts` where Clipper's rounding decides an
// exact tie), and at their distance from the source within the working
// tolerance.
void ExpectSoundOffset(vdContourGroup& text, const Frame& frame, double first, double stepover, int passes,
                       const RingCounts* counts = nullptr)
{
    SCOPED_TRACE(testing::Message() << frame.name << ", distance " << first << ", stepover " << stepover
                                    << ", passes " << passes);
    utRecordingMessageSink messages;
    std::unique_ptr<vdContourGroup> oriented = text.Offset(0, 0, 1, true);
    ASSERT_TRUE(oriented);
    Expectation expected = FromClipper(*oriented, first, stepover, passes, frame.scale);
    if (counts)
        expected.counts = *counts;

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

namespace {

// The text with a twin of every vertex `gap` along the edge that leaves it.
std::unique_ptr<vdContourGroup> WithTwins(const vdContourGroup& text, double gap)
{
    auto group = std::make_unique<vdContourGroup>();
    for (const vdContour* c : text) {
        auto twin = std::make_unique<vdContour>(-1, c->Tolerance());
        for (const auto& span : c->Spans()) {
            const gePoint2 a = span->Start().XY(), b = span->End().XY();
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const gePoint2 t{a.x + gap * (b.x - a.x) / length, a.y + gap * (b.y - a.y) / length};
            twin->AddLine2D(a, t, 1);
            twin->AddLine2D(t, b, 1);
        }
        group->AddTail(std::move(twin));
    }
    return group;
}

std::unique_ptr<vdContour> Polygon(const std::vector<gePoint2>& points)
{
    auto c = std::make_unique<vdContour>(-1, kContourTolerance);
    for (std::size_t i = 0; i < points.size(); ++i)
        c->AddLine2D(points[i], points[(i + 1) % points.size()], 1);
    return c;
}

} // namespace

// Twins below the input tolerance merge before the diagram is built; above
// it they are ordinary vertices. Either way the offset keeps the rings and
// holes of the clean text's.
TEST(RealWorldOffset, TwinVerticesKeepTheRingsOfTheCleanText)
{
    const Frame frame{"15 mm letters with twins", 1.0, 0.0};
    std::unique_ptr<vdContourGroup> clean = Text(frame);
    for (double d : {-0.2, 0.5}) {
        std::unique_ptr<vdContourGroup> reference = clean->Offset(d, 0, 1, true);
        ASSERT_TRUE(reference);
        for (double gap : {1e-11, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3}) {
            SCOPED_TRACE(testing::Message() << "gap " << gap);
            std::unique_ptr<vdContourGroup> twins = WithTwins(*clean, gap);
            ExpectSoundOffset(*twins, frame, d, 0, 1);
            std::unique_ptr<vdContourGroup> offset = twins->Offset(d, 0, 1, true);
            ASSERT_TRUE(offset);
            EXPECT_EQ(CountRings(*offset), CountRings(*reference));
        }
    }
}

// A text with every outline drawn twice has no inside to offset: the
// computation ends at once with the data error, shown once, and no offset.
TEST(RealWorldOffset, DoubledOutlinesAreRefusedAtOnceWithTheDataError)
{
    const Frame frame{"15 mm letters", 1.0, 0.0};
    std::unique_ptr<vdContourGroup> text = Text(frame);
    std::unique_ptr<vdContourGroup> copy = text->Clone();
    text->AppendGroup(std::move(copy));
    utRecordingMessageSink messages;
    EXPECT_FALSE(text->Offset(-0.2, 0, 1, true));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, dz::resources::ResourceString(212));
}

// A stem (or wall) exactly twice the distance wide has no width left at the
// distance: the rings on either side stay apart, as they do for a narrower
// one and as Clipper has them, instead of meeting in a bridge of no width.
// A stem a little wider leaves a passage and one ring.
TEST(RealWorldOffset, APartExactlyTwiceTheDistanceWideSeparatesTheRings)
{
    const Frame frame{"ties", 1.0, 0.0};
    struct Case {
        const char* name;
        double stem;
        int rings;
    };
    for (const Case& c : {Case{"narrower", 1.9, 2}, Case{"exactly 2d", 2.0, 2}, Case{"wider", 2.1, 1}}) {
        SCOPED_TRACE(c.name);
        // Two squares joined by a stem of width c.stem.
        const double low = 5 - c.stem / 2, high = 5 + c.stem / 2;
        vdContourGroup dumbbell;
        dumbbell.AddTail(Polygon({{0, 0}, {10, 0}, {10, low}, {14, low}, {14, 0}, {24, 0}, {24, 10}, {14, 10},
                                  {14, high}, {10, high}, {10, 10}, {0, 10}}));
        ExpectSoundOffset(dumbbell, frame, -1, 0, 1);
        std::unique_ptr<vdContourGroup> offset = dumbbell.Offset(-1, 0, 1, true);
        ASSERT_TRUE(offset);
        EXPECT_EQ(offset->Count(), c.rings);
    }
    // A frame whose walls are exactly 2d thick on three sides: those walls
    // keep nothing but the corners where they meet (a little deeper than d
    // beside the hole's rounded corners), which stay rings of their own;
    // the thick fourth wall keeps one ring with its two corners. Clipper
    // joins one of the two lone corners and not the other, as its integer
    // rounding falls.
    vdContourGroup frameWithHole;
    frameWithHole.AddTail(Polygon({{0, 0}, {14, 0}, {14, 10}, {0, 10}}));
    frameWithHole.AddTail(Polygon({{2, 2}, {2, 8}, {8, 8}, {8, 2}}));
    const RingCounts threeApart{3, 0};
    ExpectSoundOffset(frameWithHole, frame, -1, 0, 1, &threeApart);
}
