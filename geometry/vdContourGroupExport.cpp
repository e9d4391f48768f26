// EPS and Illustrator 3 export of a contour group: one stroked path per
// contour, arcs written as their equivalent cubic Bezier span.

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "platform/SaveFileCommit.h"
#include "util/UnitFactors.h"

#include <QDate>
#include <QLocale>
#include <QSaveFile>

#include <charconv>

namespace {

// Points per millimetre and per inch.
constexpr double kPointsPerMillimetre = 72.0 / kMmPerInch;
constexpr double kPointsPerInch = 72.0;
const char* const kLineEnd = "\r\n";

enum class Kind { eps, ai };

// "%f" and "%.8f" of the C library in the classic locale.
void AppendNumber(QByteArray& out, double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

class PathWriter {
public:
    PathWriter(Kind kind, double scale) : kind_(kind), scale_(scale) {}

    // False when an arc has no equivalent Bezier span.
    bool Write(const vdContour& contour, QByteArray& out) const
    {
        const gePoint2 start = contour.StartPoint2D();
        Numbers(out, {start.x, start.y});
        out += kind_ == Kind::eps ? "moveto" : "m";
        out += kLineEnd;
        for (const auto& span : contour.Spans()) {
            const gePoint2 end = span->End().XY();
            if (span->IsBezierType() || span->IsArcType()) {
                std::unique_ptr<vdBezierSpan> converted;
                const vdSpan* bezier = span.get();
                if (span->IsArcType()) {
                    converted = vdContour::ArcToBezier(static_cast<const vdArcSpan&>(*span));
                    if (!converted)
                        return false;
                    bezier = converted.get();
                }
                const gePoint2 c0 = bezier->GetControlPointPosition(0);
                const gePoint2 c1 = bezier->GetControlPointPosition(1);
                Numbers(out, {c0.x, c0.y, c1.x, c1.y, end.x, end.y});
                out += kind_ == Kind::eps ? "curveto" : "c";
            } else {
                Numbers(out, {end.x, end.y});
                out += kind_ == Kind::eps ? "lineto" : "L";
            }
            out += kLineEnd;
        }
        out += kind_ == Kind::eps ? "stroke" : "S";
        out += kLineEnd;
        return true;
    }

private:
    void Numbers(QByteArray& out, std::initializer_list<double> values) const
    {
        for (double value : values) {
            AppendNumber(out, value * scale_, 6);
            out += ' ';
        }
    }

    Kind kind_;
    double scale_;
};

QByteArray BoxText(const geBox2& box, double scale)
{
    QByteArray out;
    const double values[4] = {box.minX, box.minY, box.maxX, box.maxY};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            out += ' ';
        AppendNumber(out, values[i] * scale, 8);
    }
    return out;
}

// "%A, %B %d, %Y" in the classic locale.
QByteArray DateText(const QDate& date)
{
    if (!date.isValid())
        return QByteArray();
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
    for (const char* line : {"%%EndComments", "%%BeginSetup", "%%EndSetup", "%%BeginProlog", "%%EndProlog", ""})
        Line(out, line);
    return out;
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
                             "%%DocumentNeededResources: procset Adobe_packedarray 2.0 0",
                             "%%+ procset Adobe_cshow 1.1 0",
                             "%%+ procset Adobe_customcolor 1.0 0",
                             "%%+ procset Adobe_Illustrator_AI3 1.0 1",
                             "%AI3_ColorUsage: Color",
                             "%AI3_DocumentPreview: None",
                             "%%PageOrigin:0 0",
                             "%%EndComments",
                             "%%BeginProlog",
                             "%%IncludeResource: procset Adobe_packedarray 2.0 0",
                             "Adobe_packedarray /initialize get exec",
                             "%%IncludeResource: procset Adobe_cshow 1.1 0",
                             "%%IncludeResource: procset Adobe_customcolor 1.0 0",
                             "%%IncludeResource: procset Adobe_Illustrator_AI3 1.0 1",
                             "%%EndProlog",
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
    for (const char* line : {"%%PageTrailer", "gsave annotatepage grestore showpage", "%%Trailer",
                             "Adobe_Illustrator_AI3 /terminate get exec", "Adobe_customcolor /terminate get exec",
                             "Adobe_cshow /terminate get exec", "Adobe_packedarray /terminate get exec", "%%EOF"})
        Line(out, line);
    return out;
}

bool Export(const vdContourGroup& group, const QString& path, bool metric, const QDate& date, Kind kind)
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
    const PathWriter writer(kind, scale);
    for (const vdContour* contour : group)
        if (!contour->IsEmpty() && !writer.Write(*contour, out))
            return false;
    if (kind == Kind::ai)
        out += AiTrailer();
    // The whole file or nothing: the old file stays until the new one is
    // written.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && WriteAndCommitSaveFile(file, out);
}

} // namespace

bool vdContourGroup::ExportEPS(const QString& path, bool metric) const
{
    return ExportEPS(path, metric, QDate::currentDate());
}

bool vdContourGroup::ExportAI(const QString& path, bool metric) const
{
    return ExportAI(path, metric, QDate::currentDate());
}

bool vdContourGroup::ExportEPS(const QString& path, bool metric, const QDate& date) const
{
    return Export(*this, path, metric, date, Kind::eps);
}

bool vdContourGroup::ExportAI(const QString& path, bool metric, const QDate& date) const
{
    return Export(*this, path, metric, date, Kind::ai);
}
