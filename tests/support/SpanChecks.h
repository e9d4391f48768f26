/*
 * Checks a contour against a hand-written list of spans and explains the first difference in a
 * gtest assertion result. Tests build the list with the factories of SpanExpect and pass it to
 * SpansAre, which compares span by span in order. A contour with the same shape but another start
 * point or direction therefore does not match.
 */
#pragma once
// Compares a contour with spans written by hand: kind, ends, the bulge of
// an arc, the control points of a Bezier span, each within a tolerance.

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

// One expected span. The bulge counts only for an arc and the control points only for a Bezier;
// the factories leave the fields that do not apply at zero or their default.
struct SpanExpect {
    enum Kind { line, arc, bezier } kind = line;
    gePoint2 start;
    gePoint2 end;
    double bulge = 0.0;
    gePoint2 control1;
    gePoint2 control2;

    static SpanExpect Line(gePoint2 s, gePoint2 e) { return {line, s, e, 0.0, {}, {}}; }
    static SpanExpect Arc(gePoint2 s, gePoint2 e, double bulge) { return {arc, s, e, bulge, {}, {}}; }
    static SpanExpect Bezier(gePoint2 s, gePoint2 e, gePoint2 c1, gePoint2 c2) { return {bezier, s, e, 0.0, c1, c2}; }
};

inline std::string Describe(const gePoint2& p)
{
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so a mismatch just over
    // the tolerance still shows in the message.
    out.precision(17);
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

inline ::testing::AssertionResult SpansAre(const vdContour* contour, const std::vector<SpanExpect>& expected,
                                           double pointTolerance = 1e-9, double bulgeTolerance = 1e-12)
{
    if (contour == nullptr)
        return ::testing::AssertionFailure() << "no contour";
    // Equal counts are settled first because the loop indexes the expected list by the contour's
    // span number.
    if (contour->GetSpanCount() != static_cast<int>(expected.size()))
        return ::testing::AssertionFailure() << contour->GetSpanCount() << " spans, " << expected.size()
                                             << " expected";
    // The tolerance applies to x and y separately, not to the distance: with 0.1, an offset of
    // (0.09, 0.09) passes although the points lie about 0.127 apart.
    auto near = [&](const gePoint2& a, const gePoint2& b) {
        return std::fabs(a.x - b.x) <= pointTolerance && std::fabs(a.y - b.y) <= pointTolerance;
    };
    int i = 0;
    for (const auto& span : contour->Spans()) {
        const SpanExpect& e = expected[static_cast<std::size_t>(i)];
        const bool kindOk = e.kind == SpanExpect::line    ? span->IsLineType()
                            : e.kind == SpanExpect::arc   ? span->IsArcType()
                                                          : span->IsBezierType();
        // The casts further down are static and rely on this check having settled the span's kind.
        if (!kindOk)
            return ::testing::AssertionFailure() << "span " << i << " has type " << span->Type();
        if (!near(span->Start().XY(), e.start) || !near(span->End().XY(), e.end))
            return ::testing::AssertionFailure() << "span " << i << " runs " << Describe(span->Start().XY()) << " to "
                                                 << Describe(span->End().XY()) << ", expected " << Describe(e.start)
                                                 << " to " << Describe(e.end);
        if (e.kind == SpanExpect::arc) {
            const double bulge = static_cast<const vdArcSpan&>(*span).Bulge();
            // The sign counts: an expected bulge of 1 against -1 differs by 2 and fails.
            if (std::fabs(bulge - e.bulge) > bulgeTolerance)
                return ::testing::AssertionFailure() << "span " << i << " bulge " << bulge << ", expected " << e.bulge;
        }
        if (e.kind == SpanExpect::bezier) {
            const auto& b = static_cast<const vdBezierSpan&>(*span);
            if (!near(b.Control1(), e.control1) || !near(b.Control2(), e.control2))
                return ::testing::AssertionFailure() << "span " << i << " controls " << Describe(b.Control1()) << " "
                                                     << Describe(b.Control2()) << ", expected " << Describe(e.control1)
                                                     << " " << Describe(e.control2);
        }
        ++i;
    }
    return ::testing::AssertionSuccess();
}
