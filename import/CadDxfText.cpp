/*
 * Turns a one-line text into letter outlines placed in the entity's plane. LayoutDxfText filters
 * out texts with nothing to draw, and LayoutLine has the shaper lay the line out at height 1,
 * works out height, width factor, rotation and anchor from the justification, and folds them into
 * one matrix. AddTransformed then applies that matrix and hands the outlines over to the caller's
 * list. PercentCodes is a separate step on the string; the layout does not call it.
 */
#include "import/CadDxfText.h"

#include "geometry/geMatrix3.h"
#include "import/CadAngles.h"
#include "import/CadCurves.h"

#include <QStringList>

#include <cmath>

using namespace dz::geometry;
using namespace dz::import;

namespace cad_detail {
namespace {

constexpr double kPi = 3.14159265358979323846;
// TEXT generation flags.
constexpr int kBackwards = 2;
// The flags are bits and may be combined: 6 mirrors both ways.
constexpr int kUpsideDown = 4;
// TEXT horizontal justifications.
enum Horizontal { left = 0, centre = 1, right = 2, aligned = 3, middle = 4, fit = 5 };
// TEXT vertical justifications.
enum Vertical { baseline = 0, bottom = 1, vmiddle = 2, top = 3 };
// A slant this close to a right angle has no finite shear.
constexpr double kLargestObliqueDegrees = 85.0;

// Degrees counterclockwise from the x axis, between -180 and 180.
double Angle(const geVector2& v)
{
    return std::atan2(v.y, v.x) * 180.0 / kPi;
}

bool LayoutLine(const DxfTextRecord& r, const QString& text, const CadTextFont& font, CadTextShaper& shaper,
                double tolerance, std::vector<std::unique_ptr<vdContour>>& out, std::vector<char32_t>& missing)
{
    std::optional<CadShapedLine> line = shaper.Shape(text, font);
    if (!line)
        return false;
    // Added as soon as shaping succeeds, so these characters are reported even if no outline
    // survives the transform.
    missing.insert(missing.end(), line->missing.begin(), line->missing.end());
    double height = r.height;
    double widthFactor = r.widthFactor;
    double rotation = r.rotationDegrees;
    gePoint2 anchor = r.insertion;
    const double width = line->advance;  // at height 1 and width factor 1
    const geVector2 span = r.alignment - r.insertion;
    // Without two distinct points or a measurable width the divisions below would be by zero or
    // give a zero size, so such a text is placed by a single point instead.
    const bool between = (r.horizontal == aligned || r.horizontal == fit) && r.hasAlignment && span.Length() > 0.0 &&
                         width > 0.0;
    // Offsets in the shaper's units, at height 1; the matrix scales them together with the
    // letters.
    double dx = 0.0, dy = 0.0;
    if (between) {
        rotation = Angle(span);
        // The line has to fill the span exactly. With a span of 10, a width of 4 and a factor of
        // 0.5 the height becomes 5, as 4 * 0.5 * 5 = 10; for "fit" at height 2 the factor becomes
        // 10 / (4 * 2) = 1.25.
        if (r.horizontal == aligned)
            height = span.Length() / (width * widthFactor);
        else
            widthFactor = span.Length() / (width * height);
        // Laid out about the middle of the span, so that a backwards text
        // is mirrored within its two points instead of away from them.
        anchor = r.insertion + span * 0.5;
        dx = -width / 2;
    } else {
        // Left on the baseline keeps the insertion point even when an alignment point is given.
        if (r.hasAlignment && !(r.horizontal == left && r.vertical == baseline))
            anchor = r.alignment;
        if (r.horizontal == centre || r.horizontal == middle)
            dx = -width / 2;
        else if (r.horizontal == right)
            dx = -width;
        // The "middle" justification settles the height by itself, so the vertical one is looked
        // at only after it.
        if (r.horizontal == middle)
            dy = -0.5;
        else if (r.vertical == bottom)
            dy = line->descent;
        else if (r.vertical == vmiddle)
            dy = -0.5;
        else if (r.vertical == top)
            dy = -1.0;
    }
    const double oblique =
        std::clamp(HalfTurnDegrees(r.obliqueDegrees), -kLargestObliqueDegrees, kLargestObliqueDegrees);
    geMatrix3 m = TranslationMatrix2D(anchor - gePoint2(0.0, 0.0)) * TurnOfDegrees(rotation);
    // The mirrors of the generation flags act about the text's own
    // position: its justification point, or the middle of its span.
    m = m * ScalingMatrix2D(geVector2{(r.generation & kBackwards) ? -1.0 : 1.0,
                                      (r.generation & kUpsideDown) ? -1.0 : 1.0});
    // The rightmost matrix acts first: the offset at height 1, then the slant, the size, the
    // mirrors, the rotation and last the move to the anchor. Slanting after the offset keeps the
    // justification point fixed, since it then lies at the origin.
    m = m * ScalingMatrix2D(geVector2{height * widthFactor, height}) * ShearMatrix(std::tan(DegreesToRadians(oblique))) *
        TranslationMatrix2D(geVector2{dx, dy});
    return AddTransformed(*line, m, tolerance, out);
}

} // namespace

bool HasLettersWithoutWidth(const DxfTextRecord& r, double tolerance)
{
    const bool fitted = r.horizontal == fit && r.hasAlignment && (r.alignment - r.insertion).Length() > 0.0;
    return !fitted && !(std::fabs(r.widthFactor) * r.height >= tolerance);
}

QString PercentCodes(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A code needs a character after its two signs, so "%%" at the very end stays as it is.
        if (text[i] != u'%' || i + 2 >= text.size() || text[i + 1] != u'%') {
            out += text[i];
            continue;
        }
        const QChar c = text[i + 2].toLower();
        i += 2;
        if (c == u'c')
            out += QChar(0x00D8);
        else if (c == u'd')
            out += QChar(0x00B0);
        else if (c == u'p')
            out += QChar(0x00B1);
        else if (c == u'%')
            out += u'%';
        else if (c.isDigit()) {
            // Takes at most three digits: "%%0651" gives character 65, "A", followed by a plain
            // "1". The index ends on the last digit because the loop steps past it.
            qsizetype end = i;
            while (end < text.size() && end < i + 3 && text[end].isDigit())
                ++end;
            out += QChar(static_cast<char16_t>(text.mid(i, end - i).toInt()));
            i = end - 1;
        }
        // %%u, %%o, %%k: underline, overline, strike-through switches.
    }
    return out;
}

// Points move sideways in proportion to their height: at tangent 1 the top of a letter of height 1
// shifts by 1, while the baseline stays.
geMatrix3 ShearMatrix(double tangent)
{
    return geMatrix3({1.0, tangent, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
}

// The outlines are moved out and leave null pointers behind, so the line cannot be added a second
// time. Null or empty outlines and those that fail to transform are left out without changing the
// result.
bool AddTransformed(CadShapedLine& line, const geMatrix3& m, double tolerance,
                    std::vector<std::unique_ptr<vdContour>>& out)
{
    for (auto& outline : line.outlines) {
        if (!outline || outline->IsEmpty())
            continue;
        outline->SetTolerance(tolerance);
        if (!dz::import::TransformPath(*outline, m, tolerance))
            continue;
        out.push_back(std::move(outline));
    }
    return true;
}

bool LayoutDxfText(const DxfTextRecord& record, const QString& text, const CadTextFont& font, CadTextShaper& shaper,
                   double tolerance, std::vector<std::unique_ptr<vdContour>>& out, std::vector<char32_t>& missing)
{
    // Nothing to draw is not a failure, so the caller gets true with both lists untouched. The
    // negated test also catches a height that is not a number.
    if (!(record.height > 0.0) || text.trimmed().isEmpty())
        return true;
    return LayoutLine(record, text, font, shaper, tolerance, out, missing);
}

} // namespace cad_detail
