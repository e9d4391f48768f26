/*
 * The committed letter outlines are checked as geometry, and the outline reader is checked against
 * damaged input. Each letter of the three fonts is loaded, its contours are flattened into one
 * edge list, and each pair of edges that are not neighbours must stay apart. The ring of 'O' then
 * shows that a hole runs against its outer contour. Damaged or absent files must come back with an
 * error text.
 */
#include "tests/support/LetterOutlines.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Shoelace sum over the closed polygon, positive when the points run counterclockwise: (0,0),
// (1,0), (1,1), (0,1) sums to 2 and gives area 1. The modulo adds the closing edge from the last
// point to the first.
double SignedArea(const LetterContour& c)
{
    double area = 0.0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const LetterPoint& p = c[i];
        const LetterPoint& q = c[(i + 1) % c.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area / 2;
}

// Proper crossing or touching of two edges that share no end point.
bool EdgesMeet(LetterPoint a, LetterPoint b, LetterPoint c, LetterPoint d)
{
    // Side of the line pq on which r lies: 1 left, -1 right, 0 exactly on it. The comparison with
    // zero has no tolerance.
    auto orient = [](LetterPoint p, LetterPoint q, LetterPoint r) {
        const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return (v > 0) - (v < 0);
    };
    // A bounding box test, which tells whether r lies on the edge pq only when the three points
    // are already known to be collinear.
    auto within = [](LetterPoint p, LetterPoint q, LetterPoint r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 != o2 && o3 != o4)
        return true;
    // Collinear edges have four zero orientations and so get past the test above; they meet if an
    // end of one lies within the other.
    return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) || (o3 == 0 && within(c, d, a)) ||
           (o4 == 0 && within(c, d, b));
}

} // namespace

TEST(LetterOutlines, CommittedLettersAreSimpleClosedPolygonsWithHolesTurnedTheOtherWay)
{
    for (LetterFont font : {LetterFont::Sans, LetterFont::Serif, LetterFont::Bold}) {
        for (char letter : CommittedLetters(font)) {
            SCOPED_TRACE(letter);
            const LetterOutline outline = LoadLetterOutline(letter, font);
            ASSERT_EQ(outline.error, "");
            ASSERT_FALSE(outline.contours.empty());

            // All edges of all contours: only neighbours along one contour meet.
            struct Edge {
                LetterPoint a, b;
                std::size_t contour, index, size;
            };
            std::vector<Edge> edges;
            for (std::size_t c = 0; c < outline.contours.size(); ++c) {
                const LetterContour& contour = outline.contours[c];
                ASSERT_GE(contour.size(), 3u);
                for (std::size_t i = 0; i < contour.size(); ++i)
                    edges.push_back({contour[i], contour[(i + 1) % contour.size()], c, i, contour.size()});
            }
            for (std::size_t i = 0; i < edges.size(); ++i)
                for (std::size_t j = i + 1; j < edges.size(); ++j) {
                    const Edge& e = edges[i];
                    const Edge& f = edges[j];
                    // The modulo makes the last and first edge of a contour neighbours too.
                    // Neighbours share an end point, which EdgesMeet would report as a touch, so
                    // they are left out.
                    const bool neighbours = e.contour == f.contour &&
                                            ((e.index + 1) % e.size == f.index || (f.index + 1) % f.size == e.index);
                    if (!neighbours) {
                        ASSERT_FALSE(EdgesMeet(e.a, e.b, f.a, f.b)) << "edges " << i << " and " << j;
                    }
                }
        }
    }
    // 'O' is a ring: one outer contour and one hole of opposite direction.
    const LetterOutline o = LoadLetterOutline('O');
    ASSERT_EQ(o.contours.size(), 2u);
    // A negative product means opposite directions, whichever of the two contours is the outer
    // one.
    EXPECT_LT(SignedArea(o.contours[0]) * SignedArea(o.contours[1]), 0.0);
}

TEST(LetterOutlines, DamagedFilesAreRefusedWithAMessage)
{
    TempFolder folder;
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"truncated", "contour 3\n0 0\n1 0\n"},
        {"not a point", "contour 3\n0 0\n1 x\n0 1\n"},
        {"huge count", "contour 99999999999\n0 0\n"},
        {"no header", "0 0\n"},
        {"infinite", "contour 3\n0 0\ninf 0\n0 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("bad.txt").toStdString();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before it is read. Each case overwrites the same file.
        std::ofstream(path) << c.text;
        EXPECT_NE(ReadLetterOutline(path).error, "");
    }
    EXPECT_NE(ReadLetterOutline(folder.file("missing.txt").toStdString()).error, "");
}
