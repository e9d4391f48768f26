// Arcs through every shipped post-processor that writes arcs: a table of
// small and large radii, quarter, half and whole circles, near and far from
// the origin, both ways round, from millimetre and inch documents. A
// controller reads the rounded numbers of the file: the written centre must
// lie as far from the written start as from the written end, within the
// post's resolution and within the 0.002 mm of a strict controller; an arc
// that cannot be written so goes out in pieces (arcs that can, or lines
// that stay on it). Every .pp file of the shipped folder is taken, so posts
// added later are checked too.

#include "output/mcPP_ArcCentre.h"
#include "output/mcPP_MasterVariable.h"
#include "machining/mcToolpathMove.h"
#include "PostProcessorTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kMmPerInch = 25.4;

// A whole circle descends, as a helix does, so that its move is written.
struct TableArc {
    gePoint2 centre;
    double radius = 0.0;
    double startDegrees = 0.0;
    // Signed: negative runs clockwise; 360 is a whole circle.
    double sweepDegrees = 0.0;
};

std::vector<TableArc> Table()
{
    std::vector<TableArc> arcs;
    for (const gePoint2 centre : {gePoint2{10.0, 10.0}, gePoint2{-1234.5678, 987.6543}})
        for (double radius : {0.05, 1.0, 3.175, 37.3, 480.0})
            for (double start : {0.0, 45.0, 213.7})
                for (double sweep : {90.0, -90.0, 180.0, -180.0, -360.0, 33.3})
                    arcs.push_back({centre, radius, start, sweep});
    return arcs;
}

gePoint2 OnCircle(const TableArc& a, double degrees)
{
    const double t = degrees * M_PI / 180.0;
    return {a.centre.x + a.radius * std::cos(t), a.centre.y + a.radius * std::sin(t)};
}

mcToolpathMove Line(int kind, const gePoint2& p, double z)
{
    mcToolpathMove m;
    m.kind = kind;
    m.endX = p.x;
    m.endY = p.y;
    m.endZ = z;
    m.factor = 1.0;
    return m;
}

mcToolpathMove Arc(const TableArc& a, double scale)
{
    TableArc s = a;
    s.centre = {a.centre.x * scale, a.centre.y * scale};
    s.radius = a.radius * scale;
    const gePoint2 start = OnCircle(s, a.startDegrees);
    const gePoint2 end = OnCircle(s, a.startDegrees + a.sweepDegrees);
    const gePoint2 mid = OnCircle(s, a.startDegrees + a.sweepDegrees / 2);
    const bool whole = std::fabs(a.sweepDegrees) >= 360.0;
    mcToolpathMove m = Line(a.sweepDegrees < 0 ? mcToolpathMove::ClockwiseArc : mcToolpathMove::AnticlockwiseArc,
                            end, whole ? -scale : 0.0);
    m.arcStartX = start.x;
    m.arcStartY = start.y;
    m.arcMidX = mid.x;
    m.arcMidY = mid.y;
    m.arcCentreX = s.centre.x;
    m.arcCentreY = s.centre.y;
    m.arcRadius = a.sweepDegrees < 0 ? -s.radius : s.radius;
    m.arcAngle = a.sweepDegrees;
    return m;
}

// The number after the prefix in a line's word, if the line holds one.
std::optional<double> Word(const QByteArray& line, const QByteArray& prefix)
{
    for (const QByteArray& word : line.split(' ')) {
        if (!word.startsWith(prefix) || word.size() == prefix.size())
            continue;
        bool ok = false;
        const double value = word.mid(prefix.size()).toDouble(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

QByteArray Prefix(mcConfigPostProcessor& post, mcConfigPostProcessor::Variable v)
{
    return post.Numeric(v).NumberFormat().prefix.trimmed();
}

std::vector<QString> ShippedPostProcessors()
{
    std::vector<QString> paths;
    const QDir folder(QStringLiteral(DZ_SOURCE_DIR "/data/DravonPostP"));
    for (const QString& name : folder.entryList({QStringLiteral("*.pp")}, QDir::Files, QDir::Name))
        paths.push_back(folder.filePath(name));
    return paths;
}

// What went out for one arc, read from the file of its own run: arcs with
// their written start, end and centre offsets, and lines (no offsets).
struct WrittenPiece {
    gePoint2 start;
    gePoint2 end;
    std::optional<gePoint2> offsets;
};

// One run of a post-processor of its own (a post-processor is made for each
// file it writes).
std::vector<WrittenPiece> WriteOne(const QString& path, const TableArc& a, bool documentInMm, const QString& file)
{
    mcConfigPostProcessor post(path);
    const double scale = documentInMm ? 1.0 : 1.0 / kMmPerInch;
    auto data = RunData(file);
    data->documentUnits = documentInMm ? 1 : 0;
    EXPECT_TRUE(post.Begin(data.get(), nullptr));
    const mcToolpathMove arc = Arc(a, scale);
    EXPECT_TRUE(post.OutputMove(Line(mcToolpathMove::Rapid, {arc.arcStartX, arc.arcStartY}, 5 * scale), true));
    EXPECT_TRUE(post.OutputMove(Line(mcToolpathMove::Plunge, {arc.arcStartX, arc.arcStartY}, 0.0), false));
    EXPECT_TRUE(post.OutputMove(arc, false));
    EXPECT_TRUE(post.End());
    const QByteArray x = Prefix(post, mcConfigPostProcessor::kXPosition);
    const QByteArray y = Prefix(post, mcConfigPostProcessor::kYPosition);
    const QByteArray i = Prefix(post, mcConfigPostProcessor::kArcCentreIInc);
    const QByteArray j = Prefix(post, mcConfigPostProcessor::kArcCentreJInc);
    // The file: header, the rapid, the plunge, the arc's pieces, footer.
    std::vector<WrittenPiece> pieces;
    gePoint2 at;
    bool started = false;
    for (const QByteArray& raw : ReadBytes(file).split('\n')) {
        const QByteArray line = raw.trimmed();
        const std::optional<double> wx = Word(line, x), wy = Word(line, y);
        const gePoint2 to{wx.value_or(at.x), wy.value_or(at.y)};
        if (!started) {
            started = line.startsWith("G1") && Word(line, "Z") && !wx && !wy;
        } else if (Word(line, i) || Word(line, j)) {
            pieces.push_back({at, to, gePoint2{Word(line, i).value_or(0.0), Word(line, j).value_or(0.0)}});
        } else if (line.startsWith("G1") && (wx || wy)) {
            pieces.push_back({at, to, std::nullopt});
        } else if (line.startsWith("G0")) {
            break;
        }
        at = to;
    }
    return pieces;
}

TEST(PostArcTable, WrittenCentresAreEquidistantFromTheWrittenEnds)
{
    const std::vector<QString> posts = ShippedPostProcessors();
    ASSERT_GE(posts.size(), 4u);
    int arcPosts = 0;
    for (const QString& path : posts) {
        SCOPED_TRACE(path.toStdString());
        mcConfigPostProcessor post(path);
        ASSERT_FALSE(post.ReadingFailed());
        if (!post.Supports(mcToolpathOutput::kArcs))
            continue;
        ++arcPosts;
        const double resolution = std::max(post.Numeric(mcConfigPostProcessor::kXPosition).NumberFormat().Resolution(),
                                           post.Numeric(mcConfigPostProcessor::kYPosition).NumberFormat().Resolution());
        // The table's millimetres in the post's units.
        const double toMm = post.IsMetricOutput() ? 1.0 : kMmPerInch;
        const double toPost = 1.0 / toMm;
        for (const bool documentInMm : {true, false}) {
            SCOPED_TRACE(documentInMm ? "mm document" : "inch document");
            TempFolder folder;
            int whole = 0, split = 0, lines = 0;
            for (const TableArc& a : Table()) {
                SCOPED_TRACE(std::to_string(a.radius) + " " + std::to_string(a.startDegrees) + " " +
                             std::to_string(a.sweepDegrees));
                const std::vector<WrittenPiece> pieces = WriteOne(path, a, documentInMm, folder.file("arc.nc"));
                ASSERT_FALSE(pieces.empty());
                // The arc ends where the next move starts.
                const gePoint2 end = OnCircle(a, a.startDegrees + a.sweepDegrees);
                EXPECT_NEAR(pieces.back().end.x, end.x * toPost, resolution);
                EXPECT_NEAR(pieces.back().end.y, end.y * toPost, resolution);
                const gePoint2 centre{a.centre.x * toPost, a.centre.y * toPost};
                for (const WrittenPiece& w : pieces) {
                    if (!w.offsets) {
                        // A line stays on the arc.
                        EXPECT_NEAR((w.end - centre).Length(), a.radius * toPost, 2 * resolution);
                        continue;
                    }
                    const double difference = dz::output::WrittenRadiusDifference(w.start, w.end, *w.offsets);
                    EXPECT_LE(difference, resolution + 1e-12);
                    EXPECT_LE(difference * toMm, kControllerArcCheckMm + 1e-12);
                    // The written centre is the arc's, to a few steps.
                    EXPECT_NEAR(w.start.x + w.offsets->x, centre.x, 3 * resolution);
                    EXPECT_NEAR(w.start.y + w.offsets->y, centre.y, 3 * resolution);
                }
                const bool anyLine = std::any_of(pieces.begin(), pieces.end(), [](const WrittenPiece& w) {
                    return !w.offsets;
                });
                (anyLine ? lines : pieces.size() == 1 ? whole : split) += 1;
            }
            EXPECT_GT(whole, 9 * (split + lines)) << "an arc is cut only where no written centre suits it";
        }
    }
    EXPECT_GE(arcPosts, 2);
}

} // namespace
