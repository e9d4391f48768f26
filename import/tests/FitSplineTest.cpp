// Splines given by fit points: the curve is the one the file format
// defines, judged against Debian's ezdxf on the committed fixture (with and
// without stored end tangents), and a closed spline runs smoothly through
// its start.

#include "geometry/vdContour.h"
#include "import/CadCurves.h"
#include "import/CadDxfReader.h"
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
