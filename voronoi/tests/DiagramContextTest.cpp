// Every diagram owns its engine context: diagrams of different groups may
// live at once and be walked in any order, and threads may compute their
// own diagrams at the same time, each with the results it has alone.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "platform/Guid.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/LetterOutlines.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/vdOffsetCreator.h"

#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <thread>
#include <vector>

using namespace vd::engine;

namespace {

// A committed letter in millimetres (about 15 mm tall).
std::unique_ptr<vdContourGroup> Letter(char letter)
{
    auto group = std::make_unique<vdContourGroup>();
    for (const LetterContour& points : LoadLetterOutline(letter).contours) {
        auto contour = std::make_unique<vdContour>(-1, 0.001);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const LetterPoint& a = points[k];
            const LetterPoint& b = points[(k + 1) % points.size()];
            contour->AddLine2D({a.x * 0.01, a.y * 0.01}, {b.x * 0.01, b.y * 0.01}, 1);
        }
        group->AddTail(std::move(contour));
    }
    return group;
}

std::unique_ptr<VoronoiDiagram> Built(const vdContourGroup& group)
{
    auto diagram = std::make_unique<VoronoiDiagram>();
    const std::unique_ptr<vdContourGroup> copy = group.Clone();
    diagram->Build(copy.get(), {.keepArcs = true});
    return diagram;
}

// The stored bytes of an offset, without the GUIDs new contours draw.
QByteArray OffsetBytes(VoronoiDiagram& diagram, double distance)
{
    vdOffsetCreator creator(true, 0.001);
    const std::unique_ptr<vdContourGroup> offset = creator.CreateOffset(distance, distance > 0.3, diagram, nullptr);
    if (!offset)
        return {};
    for (vdContour* contour : *offset)
        contour->SetGuid(GUID{});
    return StoreObject(*offset);
}

const double kDistances[] = {0.05, 0.2, 0.5};

std::vector<QByteArray> OffsetsAlone(const vdContourGroup& group)
{
    const std::unique_ptr<VoronoiDiagram> diagram = Built(group);
    std::vector<QByteArray> offsets;
    for (double d : kDistances)
        offsets.push_back(OffsetBytes(*diagram, d));
    return offsets;
}

TEST(DiagramContexts, TwoLiveDiagramsWalkedAlternatelyGiveTheOffsetsOfEachAlone)
{
    const std::unique_ptr<vdContourGroup> b = Letter('B');
    const std::unique_ptr<vdContourGroup> g = Letter('g');
    const std::vector<QByteArray> aloneB = OffsetsAlone(*b);
    const std::vector<QByteArray> aloneG = OffsetsAlone(*g);
    ASSERT_FALSE(aloneB[0].isEmpty());
    ASSERT_NE(aloneB, aloneG);

    const std::unique_ptr<VoronoiDiagram> diagramB = Built(*b);
    const std::unique_ptr<VoronoiDiagram> diagramG = Built(*g);
    ASSERT_FALSE(diagramB->failed);
    ASSERT_FALSE(diagramG->failed);
    for (std::size_t i = 0; i < std::size(kDistances); ++i) {
        SCOPED_TRACE(kDistances[i]);
        EXPECT_EQ(OffsetBytes(*diagramB, kDistances[i]), aloneB[i]);
        EXPECT_EQ(OffsetBytes(*diagramG, kDistances[i]), aloneG[i]);
    }
}

// The engine's state was once process-wide: the destructor of any diagram
// released the engine under every other live diagram.
TEST(DiagramContexts, ADiagramGoingLeavesTheOtherLiveDiagramsIntact)
{
    const std::unique_ptr<vdContourGroup> b = Letter('B');
    const std::vector<QByteArray> alone = OffsetsAlone(*b);
    const std::unique_ptr<VoronoiDiagram> diagram = Built(*b);
    const double largest = diagram->MaxClearance();
    Built(*Letter('O')).reset();
    EXPECT_EQ(diagram->MaxClearance(), largest);
    for (std::size_t i = 0; i < std::size(kDistances); ++i)
        EXPECT_EQ(OffsetBytes(*diagram, kDistances[i]), alone[i]) << kDistances[i];
}

TEST(DiagramContexts, TwoThreadsComputeTheirDiagramsAtOnceWithTheResultsOfOneAfterTheOther)
{
    const std::unique_ptr<vdContourGroup> groups[] = {Letter('&'), Letter('g')};
    const std::vector<QByteArray> sequential[] = {OffsetsAlone(*groups[0]), OffsetsAlone(*groups[1])};

    std::vector<QByteArray> concurrent[2];
    std::barrier start(2);
    auto work = [&](int i) {
        // Both threads enter the engine together, many times over.
        for (int round = 0; round < 3; ++round) {
            start.arrive_and_wait();
            concurrent[i] = OffsetsAlone(*groups[i]);
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    EXPECT_EQ(concurrent[0], sequential[0]);
    EXPECT_EQ(concurrent[1], sequential[1]);
}

} // namespace
