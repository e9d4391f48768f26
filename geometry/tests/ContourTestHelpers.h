#pragma once
// Small builders and checks shared by the contour and group tests.

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdLineSpan.h"
#include "geometry/veGuidCollector.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

// A closed polygon of lines (kind 1) through the points.
inline std::unique_ptr<vdContour> Polygon(std::initializer_list<gePoint2> points, double tolerance = 0.001,
                                          double z = 0.0)
{
    auto c = std::make_unique<vdContour>(-1, tolerance);
    const std::vector<gePoint2> p(points);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const gePoint2& a = p[i];
        const gePoint2& b = p[(i + 1) % p.size()];
        c->AddLine({a.x, a.y, z}, {b.x, b.y, z}, 1);
    }
    return c;
}

// An axis-aligned square, counter-clockwise from its lower left corner
// (clockwise when cw is set).
inline std::unique_ptr<vdContour> Square(double x0, double y0, double size, bool cw = false,
                                         double tolerance = 0.001)
{
    if (cw)
        return Polygon({{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}}, tolerance);
    return Polygon({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}}, tolerance);
}

// Appends a line of the given kind from the contour's end (or from `from`
// when the contour is empty).
inline void Leg(vdContour& c, const gePoint3& from, const gePoint3& to, int kind)
{
    std::unique_ptr<vdSpan> span = std::make_unique<vdLineSpan>(from, to, kind);
    ASSERT_TRUE(c.AppendSpan(span)) << "leg does not join";
}

// Every span starts where the one before it ends (and the last meets the
// first when closed).
inline void ExpectChained(const vdContour& c, bool closed, double eps = 1e-9)
{
    const vdSpan* previous = nullptr;
    for (const auto& span : c.Spans()) {
        if (previous) {
            EXPECT_TRUE(previous->End().IsCoincident(span->Start(), eps))
                << "gap before span " << c.IndexOf(span.get());
        }
        previous = span.get();
    }
    EXPECT_EQ(c.IsClosed(), closed);
}

inline int CountKind(const vdContour& c, int kind)
{
    int n = 0;
    for (const auto& span : c.Spans())
        n += span->Type() == kind;
    return n;
}

// Records the GUIDs handed to it.
class RecordingCollector : public veGuidCollector {
public:
    bool AddGuid(const GUID& guid) override
    {
        guids.push_back(guid);
        return true;
    }
    std::vector<GUID> guids;
};
