// Splines given by fit points: the curve is the one the file format
// defines, judged against Debian's ezdxf on the committed fixture (with and
// without stored end tangents, and with a tangent at one end only), and a
// closed spline runs smoothly through
// its start.

#include "geometry/vdContour.h"
#include "import/CadCurves.h"
#include "import/CadDxfReader.h"
#include "import/CadFitSpline.h"
#include "tests/support/OutsideJudge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// How far the curve may stray from ezdxf's.
constexpr double kAgreement = 0.01;

using Polyline = std::vector<gePoint2>;

double DistanceToPolyline(const gePoint2& p, const Polyline& line)
{
    double best = INFINITY;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const geVector2 d = line[i + 1] - line[i];
        const double t = std::clamp(DotProduct(p - line[i], d) / d.LengthSq(), 0.0, 1.0);
        best = std::min(best, (p - (line[i] + d * t)).Length());
    }
    return best;
}

// ezdxf's curves of the file's splines, finely flattened.
std::vector<Polyline> EzdxfSplines(const QString& path)
{
    const JudgeResult judged = RunPythonJudge(R"(
import sys, ezdxf
for e in ezdxf.readfile(sys.argv[1]).modelspace().query('SPLINE'):
    print('spline')
    for p in e.flattening(0.00001):
        print('%.12f %.12f' % (p.x, p.y))
)",
                                              {path});
    EXPECT_TRUE(judged.Ok()) << qPrintable(judged.Transcript());
    std::vector<Polyline> splines;
    for (const QString& line : judged.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line == QStringLiteral("spline")) {
            splines.emplace_back();
            continue;
        }
        const QStringList xy = line.split(QLatin1Char(' '));
        if (!splines.empty() && xy.size() == 2)
            splines.back().push_back({xy[0].toDouble(), xy[1].toDouble()});
    }
    return splines;
}

TEST(FitSplines, FollowEzdxfsCurveWithAndWithoutEndTangents)
{
    const QString path = QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/fitsplines.dxf");
    const CadDxfReadResult read = dz::import::ReadDxfFile(path);
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    const std::vector<Polyline> judged = EzdxfSplines(path);
    ASSERT_EQ(judged.size(), 3u);
    ASSERT_EQ(read.drawing->EntityCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const vdContour& ours = *read.drawing->EntityAt(i).paths.at(0);
        const Polyline& theirs = judged[static_cast<std::size_t>(i)];
        double worst = 0.0;
        for (const gePoint2& p : theirs)
            worst = std::max(worst, (p - ours.FindClosestPoint(p, nullptr, nullptr)).Length());
        Polyline flat;
        ours.Flatten(flat, 0.00001);
        for (const gePoint2& p : flat)
            worst = std::max(worst, DistanceToPolyline(p, theirs));
        EXPECT_LT(worst, kAgreement);
        ::testing::Test::RecordProperty("worst" + std::to_string(i), std::to_string(worst));
    }
    // The tangents change the curve: the two waves differ.
    const vdContour& plain = *read.drawing->EntityAt(0).paths.at(0);
    const vdContour& tangent = *read.drawing->EntityAt(1).paths.at(0);
    EXPECT_GT(std::fabs(plain.Length() - tangent.Length()), 0.1);
}

// A spline with a tangent stored at one end only keeps it there and
// estimates the other, as ezdxf's control points computed from the same fit
// points and tangents (the missing one estimated by five points) do.
TEST(FitSplines, EachStoredEndTangentHoldsAtItsEnd)
{
    const std::vector<gePoint2> points = {{0, 0}, {10, 8}, {25, 5}, {33, 20}, {50, 18}};
    const geVector2 start{0, 1}, end{1, -1};
    struct Case {
        const char* name;
        std::optional<geVector2> start, end;
    };
    const Case cases[] = {{"none", {}, {}}, {"start", start, {}}, {"end", {}, end}, {"both", start, end}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ours = dz::import::InterpolateFitPoints({points, c.start, c.end, false}, 0.0001);
        ASSERT_TRUE(ours);
        const auto vector = [](const std::optional<geVector2>& v) {
            return v ? QStringLiteral("%1,%2").arg(v->x).arg(v->y) : QStringLiteral("-");
        };
        QStringList arguments = {vector(c.start), vector(c.end)};
        for (const gePoint2& p : points)
            arguments << QStringLiteral("%1,%2").arg(p.x).arg(p.y);
        const JudgeResult judged = RunPythonJudge(R"(
import sys
from ezdxf.math import Vec3, fit_points_to_cad_cv
from ezdxf.math.parametrize import estimate_tangents
points = [Vec3(float(x), float(y)) for x, y in (a.split(',') for a in sys.argv[3:])]
estimated = estimate_tangents(points, method='5-points', normalize=False)
given = [None if a == '-' else Vec3(*map(float, a.split(','))) for a in sys.argv[1:3]]
tangents = (given[0] or estimated[0], given[1] or estimated[-1])
for p in fit_points_to_cad_cv(points, tangents=tangents).flattening(0.00001):
    print('%.12f %.12f' % (p.x, p.y))
)",
                                                  arguments);
        ASSERT_TRUE(judged.Ok()) << qPrintable(judged.Transcript());
        double worst = 0.0;
        for (const QString& line : judged.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList xy = line.split(QLatin1Char(' '));
            const gePoint2 p{xy.value(0).toDouble(), xy.value(1).toDouble()};
            worst = std::max(worst, (p - ours->FindClosestPoint(p, nullptr, nullptr)).Length());
        }
        EXPECT_LT(worst, 0.001);
        // The stored tangent is the curve's direction at its end.
        if (c.start)
            EXPECT_NEAR(CrossProduct(ours->GetFirstSpan()->StartVector(true), *c.start), 0.0, 1e-9);
        if (c.end)
            EXPECT_NEAR(CrossProduct(ours->GetLastSpan()->EndVector(true), *c.end), 0.0, 1e-9);
    }
}

TEST(FitSplines, AClosedSplineIsPeriodicThroughItsPoints)
{
    CadSplineData spline;
    spline.closed = true;
    spline.fitPoints = {{0, 0}, {30, 5}, {40, 30}, {10, 25}};
    const auto path = dz::import::SplineToContour(spline, 0.001);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetSpanCount(), 4);
    EXPECT_TRUE(path->IsClosed());
    int i = 0;
    for (const auto& span : path->Spans())
        EXPECT_EQ(span->Start().XY(), spline.fitPoints[static_cast<std::size_t>(i++)]);
    // The same direction leaving the start as arriving at it, and at every
    // inner point.
    const vdSpan* previous = path->GetLastSpan();
    for (const auto& span : path->Spans()) {
        const geVector2 in = previous->EndVector(true), out = span->StartVector(true);
        EXPECT_NEAR(CrossProduct(in, out), 0.0, 1e-9);
        EXPECT_GT(DotProduct(in, out), 0.0);
        previous = span.get();
    }
}

} // namespace
