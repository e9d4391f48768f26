// EPS and Illustrator 3 export of a contour group: one stroked path per
// contour, arcs written as cubic Bezier pieces within 0.001 mm of the
// circle. The Illustrator file carries the procedure sets it calls, so that
// any PostScript reader can draw it.

#include "geometry/geArcBezier.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "util/SaveFailureText.h"
#include "util/UnitFactors.h"

#include <QDate>
#include <QLocale>

#include <charconv>
#include <cstring>

namespace {

// Points per millimetre and per inch.
constexpr double kPointsPerMillimetre = 72.0 / kMmPerInch;
constexpr double kPointsPerInch = 72.0;
const char* const kLineEnd = "\r\n";
// Both files stroke with a line one point wide (PostScript's default, and
// the Illustrator file's "1 w").
constexpr double kLineWidthPoints = 1.0;
// Arcs are written as Bezier pieces that stray at most this far from the
// circle, in millimetres.
constexpr double kArcToleranceMillimetres = 0.001;

// Chooses both the operator names and the text around the paths. An EPS file uses PostScript's own
// operators (moveto, lineto, curveto, stroke), while the Illustrator file uses the short forms m,
// L, c and S, which PostScript does not define, so the procedure sets must come before the first
// path.
enum class Kind { eps, ai };

// "%f" and "%.8f" of the C library in the classic locale.
void AppendNumber(QByteArray& out, double value, int decimals)
{
    // Large enough for any finite double: the biggest has 309 digits before the point, and a sign,
    // the point and the 8 decimals used at most here bring that to 319 characters.
    char buffer[400];
    // std::to_chars takes no notice of the locale, so a comma can't replace the decimal point. It
    // writes no terminating zero either, hence the length taken from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

// Turns one contour into one stroked path. Geometry stays in drawing units until Numbers scales
// it, so the arc tolerance must be given in drawing units too, not in points.
class PathWriter {
public:
    PathWriter(Kind kind, double scale, double radialTolerance)
        : kind_(kind), scale_(scale), radialTolerance_(radialTolerance)
    {
    }

    void Write(const vdContour& contour, QByteArray& out) const
    {
        // Only the first point is written as a move. Each span then adds just its end, because the
        // current point left by the span before serves as its start; the spans must therefore be
        // written in contour order.
        const gePoint2 start = contour.StartPoint2D();
        Numbers(out, {start.x, start.y});
        out += kind_ == Kind::eps ? "moveto" : "m";
        out += kLineEnd;
        for (const auto& span : contour.Spans()) {
            const gePoint2 end = span->End().XY();
            if (span->IsBezierType()) {
                Curve(out, span->GetControlPointPosition(0), span->GetControlPointPosition(1), end);
            } else if (span->IsArcType()) {
                const auto& arc = static_cast<const vdArcSpan&>(*span);
                // piece[0] is left out because it is the current point already. The bulge goes
                // along with the two end points because they alone don't fix the arc.
                for (const geBezierPolygon& piece :
                     dz::geometry::ArcAsBezierPieces(arc.Start().XY(), end, arc.Bulge(), radialTolerance_))
                    Curve(out, piece[1], piece[2], piece[3]);
            } else {
                Numbers(out, {end.x, end.y});
                out += kind_ == Kind::eps ? "lineto" : "L";
                out += kLineEnd;
            }
        }
        // No close operator comes before the stroke, so the outline gets back to its start only
        // where the last span ends there.
        out += kind_ == Kind::eps ? "stroke" : "S";
        out += kLineEnd;
    }

private:
    void Curve(QByteArray& out, const gePoint2& c0, const gePoint2& c1, const gePoint2& end) const
    {
        Numbers(out, {c0.x, c0.y, c1.x, c1.y, end.x, end.y});
        out += kind_ == Kind::eps ? "curveto" : "c";
        out += kLineEnd;
    }

    void Numbers(QByteArray& out, std::initializer_list<double> values) const
    {
        // The one place where coordinates become points. With metric units 25.4 becomes "72.000000
        // "; the space after each value also parts the last one from the operator that follows.
        for (double value : values) {
            AppendNumber(out, value * scale_, 6);
            out += ' ';
        }
    }

    Kind kind_;
    double scale_;
    double radialTolerance_;
};

// The box in points, grown by half the line width on every side: strokes
// reach that far beyond the paths.
QByteArray BoxText(const geBox2& box, double scale)
{
    QByteArray out;
    // Added after scaling because the line width is in points already. A box from (0, 0) to (1, 2)
    // inches gives -0.5 -0.5 72.5 144.5, each written with 8 decimals.
    const double half = kLineWidthPoints / 2;
    const double values[4] = {box.minX * scale - half, box.minY * scale - half, box.maxX * scale + half,
                              box.maxY * scale + half};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            out += ' ';
        AppendNumber(out, values[i], 8);
    }
    return out;
}

// "%A, %B %d, %Y" in the classic locale.
QByteArray DateText(const QDate& date)
{
    // An invalid date gives an empty text: the header keeps its CreationDate line with nothing
    // after the colon, and the export goes on.
    if (!date.isValid())
        return QByteArray();
    // The C locale gives English day and month names whatever the user's language, so the Latin-1
    // conversion loses nothing. "dd" pads the day to two digits.
    return QLocale::c().toString(date, QStringLiteral("dddd, MMMM dd, yyyy")).toLatin1();
}

void Line(QByteArray& out, const QByteArray& text)
{
    out += text;
    out += kLineEnd;
}

QByteArray EpsHeader(const QByteArray& box, const QByteArray& date)
{
    QByteArray out;
    Line(out, "%!PS-Adobe-3.0 EPSF-3.0");
    Line(out, "%%BoundingBox: " + box);
    Line(out, "%%Creator: Kerfex Pro");
    Line(out, "%%Title: Exported data from Kerfex Pro");
    Line(out, "%%CreationDate: " + date);
    // The empty last entry puts a blank line between the header and the first path.
    for (const char* line : {"%%EndComments", "%%BeginSetup", "%%EndSetup", "%%BeginProlog", "%%EndProlog", ""})
        Line(out, line);
    return out;
}

// The procedure sets of data/PSInclude, each from its "%%BeginResource"
// line to its "%%EndResource" line.
struct Procset {
    // The key AppendProcset looks for; it must match the name passed there exactly, case included.
    const char* name;
    const char* text;
};
constexpr Procset kProcsets[] = {
#include "geometry/AiProcsets.inc"
};

// The procset's lines, each with the file's line end.
void AppendProcset(QByteArray& out, const char* name)
{
    // A name that matches no entry adds nothing and raises no error, so renaming a set means
    // changing AiHeader as well.
    for (const Procset& procset : kProcsets) {
        if (std::strcmp(procset.name, name) != 0)
            continue;
        for (QByteArray line : QByteArray(procset.text).split('\n')) {
            // Line adds its own CR LF, so a CR left from the source text would be doubled.
            if (line.endsWith('\r'))
                line.chop(1);
            // Drops blank lines, including the empty piece that split returns after a final line
            // feed.
            if (!line.isEmpty())
                Line(out, line);
        }
    }
}

QByteArray AiHeader(const QByteArray& box, const QByteArray& date)
{
    QByteArray out;
    Line(out, "%!PS-Adobe-3.0");
    Line(out, "%%Creator: Adobe Illustrator(TM) 3.2");
    Line(out, "%%Title: Exported data from Kerfex Pro");
    Line(out, "%%CreationDate: " + date);
    Line(out, "%%BoundingBox: " + box);
    for (const char* line : {"%%DocumentProcessColors: Black",
                             "%%DocumentSuppliedResources: procset Adobe_packedarray 2.0 0",
                             "%%+ procset Adobe_cshow 1.1 0",
                             "%%+ procset Adobe_customcolor 1.0 0",
                             "%%+ procset Adobe_Illustrator_AI3 1.0 1",
                             "%AI3_ColorUsage: Color",
                             "%AI3_DocumentPreview: None",
                             "%%PageOrigin:0 0",
                             "%%EndComments",
                             "%%BeginProlog"})
        Line(out, line);
    AppendProcset(out, "Adobe_packedarray");
    // Runs while the file is being read, so it has to follow the text that defines the set.
    Line(out, "Adobe_packedarray /initialize get exec");
    for (const char* name : {"Adobe_cshow", "Adobe_customcolor", "Adobe_Illustrator_AI3"})
        AppendProcset(out, name);
    // The other three sets are initialised only after the prolog has defined them all. The last
    // four lines set the drawing state for every path; the "1 w" among them must agree with
    // kLineWidthPoints, or the bounding box no longer fits the strokes.
    for (const char* line : {"%%EndProlog",
                             "%%BeginSetup",
                             "Adobe_cshow /initialize get exec",
                             "Adobe_customcolor /initialize get exec",
                             "Adobe_Illustrator_AI3 /initialize get exec",
                             "%%EndSetup",
                             "0 A",
                             "0 R",
                             "0 0 0 1 K",
                             "0 J 0 j 1 w 4 M []0 d"})
        Line(out, line);
    return out;
}

QByteArray AiTrailer()
{
    QByteArray out;
    // The page is shown while the sets are still active. They are then terminated in the reverse
    // of the order in which AiHeader initialised them, so a set added there needs its line here at
    // the mirrored place.
    for (const char* line : {"%%PageTrailer", "gsave annotatepage grestore showpage", "%%Trailer",
                             "Adobe_Illustrator_AI3 /terminate get exec", "Adobe_customcolor /terminate get exec",
                             "Adobe_cshow /terminate get exec", "Adobe_packedarray /terminate get exec", "%%EOF"})
        Line(out, line);
    return out;
}

// Builds the whole file in memory and touches the disk only in the last step. The early returns
// leave `reason` as it was, so a caller can get false without a text.
bool Export(const vdContourGroup& group, const QString& path, bool metric, const QDate& date, Kind kind,
            QString* reason)
{
    if (path.isEmpty() || group.IsEmpty())
        return false;
    const geBox2 box = group.BoundingBox2D();
    if (box.IsEmpty())
        return false;
    const double scale = metric ? kPointsPerMillimetre : kPointsPerInch;
    const QByteArray boxText = BoxText(box, scale);
    const QByteArray dateText = DateText(date);
    QByteArray out = kind == Kind::eps ? EpsHeader(boxText, dateText) : AiHeader(boxText, dateText);
    // The tolerance is converted to the drawing's unit: 0.001 for millimetres, about 0.0000394 for
    // inches.
    const PathWriter writer(kind, scale, metric ? kArcToleranceMillimetres : kArcToleranceMillimetres / 25.4);
    for (const vdContour* contour : group)
        if (!contour->IsEmpty())
            writer.Write(*contour, out);
    if (kind == Kind::ai)
        out += AiTrailer();
    // The whole file or nothing: the old file stays until the new one is
    // written.
    return dz::util::SaveBytes(path, out, reason);
}

} // namespace

bool vdContourGroup::ExportEPS(const QString& path, bool metric, QString* reason) const
{
    return ExportEPS(path, metric, QDate::currentDate(), reason);
}

bool vdContourGroup::ExportAI(const QString& path, bool metric, QString* reason) const
{
    return ExportAI(path, metric, QDate::currentDate(), reason);
}

bool vdContourGroup::ExportEPS(const QString& path, bool metric, const QDate& date, QString* reason) const
{
    return Export(*this, path, metric, date, Kind::eps, reason);
}

bool vdContourGroup::ExportAI(const QString& path, bool metric, const QDate& date, QString* reason) const
{
    return Export(*this, path, metric, date, Kind::ai, reason);
}
