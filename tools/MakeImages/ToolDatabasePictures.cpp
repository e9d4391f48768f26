// The tool database form's pictures. A kind picture (70 x 120) shows the
// cutter from the side, its tip down: shank, fluted body and the tip of the
// kind, with the values of the form marked in orange by the letters of the
// form's labels: D the diameter, A the angle, F the flat diameter, R the
// tip radius, W the diamond's line width. The list icons (16 x 16) are the
// same cutters, small.

#include "ToolDatabasePictures.h"

#include "PictureKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

using namespace picturekit;

const QColor kShank(150, 158, 170);

QBrush Steel(double left, double right)
{
    QLinearGradient steel(left, 0, right, 0);
    steel.setColorAt(0, QColor(120, 130, 145));
    steel.setColorAt(0.45, QColor(235, 238, 242));
    steel.setColorAt(1, QColor(105, 113, 126));
    return steel;
}

void Letter(QPainter& p, const QPointF& centre, const QString& text, double size = 11)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(size));
    font.setBold(true);
    p.setFont(font);
    p.setPen(kAccent);
    p.drawText(QRectF(centre.x() - 8, centre.y() - 8, 16, 16), Qt::AlignCenter, text);
}

void ArrowHead(QPainter& p, const QPointF& tip, double angle)
{
    picturekit::ArrowHead(p, tip, angle, kAccent, 4);
}

// A dimension across x0..x1 at height y, with extension lines from `from`
// and the letter below the line (above it when the line is above `from`),
// or right of it when the dimension is small.
void Width(QPainter& p, double x0, double x1, double y, double from, const QString& letter, bool letterBeside = false)
{
    const double side = y < from ? -1.0 : 1.0;
    p.setPen(Pen(kAccent, 0.8));
    p.drawLine(QPointF(x0, from), QPointF(x0, y + 2 * side));
    p.drawLine(QPointF(x1, from), QPointF(x1, y + 2 * side));
    p.setPen(Pen(kAccent, 1.1));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
    ArrowHead(p, QPointF(x0, y), M_PI);
    ArrowHead(p, QPointF(x1, y), 0.0);
    if (letterBeside)
        Letter(p, QPointF(x1 + 10, y), letter);
    else
        Letter(p, QPointF((x0 + x1) / 2, y + 8 * side), letter);
}

// An angle between the two flanks meeting at the tip, drawn as an arc of
// the radius about the tip, with its letter below or beside it.
void Angle(QPainter& p, const QPointF& tip, double halfAngleDegrees, double radius, const QString& letter,
           bool whole)
{
    const QRectF circle(tip.x() - radius, tip.y() - radius, 2 * radius, 2 * radius);
    p.setPen(Pen(kAccent, 1.1));
    // Qt's angles run counter-clockwise from three o'clock; the flanks rise
    // from the tip at 90 +- the half angle.
    const double start = whole ? 90 - halfAngleDegrees : 90;
    const double span = whole ? 2 * halfAngleDegrees : halfAngleDegrees;
    p.drawArc(circle, static_cast<int>(start * 16), static_cast<int>(span * 16));
    if (!whole) {
        p.setPen(QPen(kAccent, 0.8, Qt::DashLine));
        p.drawLine(tip, tip - QPointF(0, radius + 3));
    }
    // The letter beyond the arc's right end, outside the cutter.
    const double h = halfAngleDegrees * M_PI / 180.0;
    Letter(p, QPointF(tip.x() + radius * std::sin(h) + 10, tip.y() - radius * std::cos(h)), letter);
}

// A leader from the letter to a point of the cutter.
void Leader(QPainter& p, const QPointF& at, const QPointF& letter, const QString& text)
{
    p.setPen(Pen(kAccent, 0.9));
    p.drawLine(letter, at);
    ArrowHead(p, at, std::atan2(at.y() - letter.y(), at.x() - letter.x()));
    Letter(p, letter + QPointF(letter.x() < at.x() ? -5 : 5, 0), text);
}

void Shank(QPainter& p, double cx, double top, double bottom, double halfWidth)
{
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(Steel(cx - halfWidth, cx + halfWidth));
    p.drawRect(QRectF(cx - halfWidth, top, 2 * halfWidth, bottom - top));
    p.setBrush(Qt::NoBrush);
}

// The cutting part as a closed outline, filled with steel, with slanted
// flutes clipped to it.
void Body(QPainter& p, const QPainterPath& outline, double fluteTop, double fluteBottom)
{
    const QRectF box = outline.boundingRect();
    p.setPen(Pen(kInk, 1.1));
    p.setBrush(Steel(box.left(), box.right()));
    p.drawPath(outline);
    p.setBrush(Qt::NoBrush);
    p.save();
    p.setClipPath(outline);
    p.setPen(Pen(kInk.lighter(160), 0.9));
    for (double y = fluteTop; y < fluteBottom + box.width(); y += 8)
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y - box.width() * 0.45));
    p.restore();
}

// The kinds' outlines, centred on x = 35, shank from the top.
constexpr double kCx = 35;
constexpr double kHalf = 14;

QImage EndMillPicture(double cornerRadius, bool ball)
{
    QImage image = Canvas(70, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shank(p, kCx, 2, 36, 9);
    QPainterPath body;
    const double bottom = 92;
    body.moveTo(kCx - kHalf, 36);
    body.lineTo(kCx + kHalf, 36);
    if (ball) {
        body.lineTo(kCx + kHalf, bottom - kHalf);
        body.arcTo(QRectF(kCx - kHalf, bottom - 2 * kHalf, 2 * kHalf, 2 * kHalf), 0, -180);
    } else {
        body.lineTo(kCx + kHalf, bottom - cornerRadius);
        if (cornerRadius > 0)
            body.arcTo(QRectF(kCx + kHalf - 2 * cornerRadius, bottom - 2 * cornerRadius, 2 * cornerRadius,
                              2 * cornerRadius), 0, -90);
        body.lineTo(kCx - kHalf + cornerRadius, bottom);
        if (cornerRadius > 0)
            body.arcTo(QRectF(kCx - kHalf, bottom - 2 * cornerRadius, 2 * cornerRadius, 2 * cornerRadius), 270,
                       -90);
    }
    body.closeSubpath();
    Body(p, body, 40, bottom);
    Width(p, kCx - kHalf, kCx + kHalf, 104, bottom - 6, QStringLiteral("D"));
    if (cornerRadius > 0)
        Leader(p, QPointF(kCx + kHalf - cornerRadius * 0.3, bottom - cornerRadius * 0.3), QPointF(62, 80),
               QStringLiteral("R"));
    return image;
}

// A cone of the half angle from the body down to the tip; the tip flat
// (flat > 0), rounded (radius > 0) or pointed.
// Which dimensions the picture labels: the whole angle (or the half
// angle) and the body's diameter.
struct ConeLabels {
    bool wholeAngle = false;
    bool diameter = false;
};

QImage ConePicture(double halfAngle, double flat, double radius, const QString& angleLetter, const ConeLabels& labels)
{
    const auto [wholeAngle, diameter] = labels;
    QImage image = Canvas(70, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shank(p, kCx, diameter ? 20 : 2, 36, 9);
    const double tipY = 100;
    const double t = std::tan(halfAngle * M_PI / 180);
    // The flanks meet the body where the cone is as wide as the body.
    const double coneTop = std::max(40.0, tipY - (kHalf - flat / 2) / t);
    QPainterPath body;
    body.moveTo(kCx - kHalf, 36);
    body.lineTo(kCx + kHalf, 36);
    body.lineTo(kCx + kHalf, coneTop);
    if (radius > 0) {
        const double c = tipY - radius;
        body.lineTo(kCx + radius * std::cos(halfAngle * M_PI / 180), c + radius * std::sin(halfAngle * M_PI / 180));
        body.arcTo(QRectF(kCx - radius, c - radius, 2 * radius, 2 * radius), -halfAngle, -(180 - 2 * halfAngle));
    } else {
        body.lineTo(kCx + flat / 2, tipY);
        body.lineTo(kCx - flat / 2, tipY);
    }
    body.lineTo(kCx - kHalf, coneTop);
    body.closeSubpath();
    Body(p, body, 40, coneTop);
    const QPointF apex(kCx, tipY + (flat / 2) / t);
    if (wholeAngle)
        Angle(p, apex, halfAngle, 16, angleLetter, true);
    else
        Angle(p, apex, halfAngle, 30, angleLetter, false);
    if (diameter)
        Width(p, kCx - kHalf, kCx + kHalf, 13, 36, QStringLiteral("D"));
    if (flat > 0)
        Width(p, kCx - flat / 2, kCx + flat / 2, 108, tipY, QStringLiteral("F"), true);
    if (radius > 0)
        Leader(p, QPointF(kCx + radius * 0.7, tipY - radius * 0.3), QPointF(60, 108), QStringLiteral("R"));
    return image;
}

QImage DrillPicture()
{
    QImage image = Canvas(70, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shank(p, kCx, 20, 30, kHalf - 6);
    const double half = 10;
    const double tipY = 100;
    const double coneTop = tipY - half / std::tan(59 * M_PI / 180);
    QPainterPath body;
    body.moveTo(kCx - half, 30);
    body.lineTo(kCx + half, 30);
    body.lineTo(kCx + half, coneTop);
    body.lineTo(kCx, tipY);
    body.lineTo(kCx - half, coneTop);
    body.closeSubpath();
    // A drill's flutes wind steeply.
    Body(p, body, 34, coneTop);
    Width(p, kCx - half, kCx + half, 13, 30, QStringLiteral("D"));
    Angle(p, QPointF(kCx, tipY), 59, 14, QStringLiteral("A"), true);
    return image;
}

// The form tool: the shipped roundover's profile, cut into a sheet beside
// the cutter.
QImage FormToolPicture()
{
    QImage image = Canvas(70, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shank(p, kCx, 2, 36, 9);
    QPainterPath body;
    body.moveTo(kCx - kHalf, 36);
    body.lineTo(kCx + kHalf, 36);
    body.lineTo(kCx + kHalf, 70);
    body.arcTo(QRectF(kCx + 2, 70, 24, 24), 180, 90);
    body.lineTo(kCx - 6, 94);
    body.lineTo(kCx - 6, 100);
    body.lineTo(kCx - kHalf, 100);
    body.closeSubpath();
    Body(p, body, 40, 100);
    p.setPen(Pen(kAccent, 1.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath profile;
    profile.moveTo(kCx + kHalf, 66);
    profile.lineTo(kCx + kHalf, 70);
    profile.arcTo(QRectF(kCx + 2, 70, 24, 24), 180, 90);
    p.drawPath(profile);
    return image;
}

// The diamond drag: a cone ending in a diamond point drawn over a line of
// the width W it scratches.
QImage DiamondDragPicture()
{
    QImage image = Canvas(70, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Shank(p, kCx, 2, 56, 6);
    QPainterPath holder;
    holder.moveTo(kCx - 9, 56);
    holder.lineTo(kCx + 9, 56);
    holder.lineTo(kCx + 4, 78);
    holder.lineTo(kCx - 4, 78);
    holder.closeSubpath();
    Body(p, holder, 60, 78);
    QPolygonF diamond({QPointF(kCx - 4, 78), QPointF(kCx + 4, 78), QPointF(kCx, 92)});
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(QColor(200, 230, 250));
    p.drawPolygon(diamond);
    p.setBrush(Qt::NoBrush);
    Angle(p, QPointF(kCx, 92), 16, 22, QStringLiteral("A"), true);
    // The scratched line in the surface.
    p.fillRect(QRectF(4, 92, 62, 5), kMaterial);
    p.fillRect(QRectF(kCx - 1.5, 92, 3, 5), QColor(92, 58, 26));
    Width(p, kCx - 1.5, kCx + 1.5, 108, 97, QStringLiteral("W"));
    return image;
}

// ---- List icons -------------------------------------------------------------

// A small cutter: shank, body and the kind's tip drawn by `tip` in a 16 x 16
// picture (body from y 6 down).
QImage Icon(const std::function<void(QPainterPath&)>& tip)
{
    QImage image = Canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(kInk, 0.8));
    p.setBrush(QColor(kShank));
    p.drawRect(QRectF(6, 0.5, 4, 5));
    QPainterPath body;
    body.moveTo(4.5, 5.5);
    body.lineTo(11.5, 5.5);
    tip(body);
    body.closeSubpath();
    p.setBrush(Steel(4.5, 11.5));
    p.drawPath(body);
    return image;
}

std::map<int, QImage> ListIcons()
{
    std::map<int, QImage> icons;
    // 280 ball nose, 281 end mill, 282 radiused end mill, 283 V-bit,
    // 284 engraving, 285 radiused engraving, 286 drill, 287 no kind of its
    // own (a plain cutter), 288 form tool; 352 diamond drag.
    icons[280] = Icon([](QPainterPath& b) {
        b.lineTo(11.5, 11.5);
        b.arcTo(QRectF(4.5, 8, 7, 7), 0, -180);
    });
    icons[281] = Icon([](QPainterPath& b) {
        b.lineTo(11.5, 15);
        b.lineTo(4.5, 15);
    });
    icons[282] = Icon([](QPainterPath& b) {
        b.lineTo(11.5, 13);
        b.quadTo(11.5, 15, 9.5, 15);
        b.lineTo(6.5, 15);
        b.quadTo(4.5, 15, 4.5, 13);
    });
    icons[283] = Icon([](QPainterPath& b) {
        b.lineTo(11.5, 8);
        b.lineTo(8, 15);
    });
    icons[284] = Icon([](QPainterPath& b) {
        b.lineTo(11.5, 8);
        b.lineTo(9, 15);
        b.lineTo(7, 15);
    });
    icons[285] = Icon([](QPainterPath& b) {
        b.lineTo(11.5, 8);
        b.lineTo(9.2, 13.5);
        b.quadTo(8, 15.5, 6.8, 13.5);
    });
    icons[286] = Icon([](QPainterPath& b) {
        b.lineTo(11.5, 12);
        b.lineTo(8, 15);
        b.lineTo(4.5, 12);
    });
    icons[287] = icons[281];
    icons[288] = Icon([](QPainterPath& b) {
        b.lineTo(11.5, 9);
        b.quadTo(8, 9, 8, 13);
        b.lineTo(8, 15);
        b.lineTo(4.5, 15);
    });
    icons[352] = Icon([](QPainterPath& b) {
        b.lineTo(9.5, 11);
        b.lineTo(8, 15);
        b.lineTo(6.5, 11);
    });
    return icons;
}

} // namespace

std::map<int, QImage> ToolDatabasePictures()
{
    std::map<int, QImage> pictures = ListIcons();
    pictures[302] = EndMillPicture(0, true);
    pictures[301] = EndMillPicture(0, false);
    pictures[364] = EndMillPicture(5, false);
    pictures[299] = ConePicture(30, 0, 0, QStringLiteral("A"), {.wholeAngle = true, .diameter = true});
    pictures[300] = ConePicture(15, 6, 0, QStringLiteral("A"), {.diameter = true});
    pictures[363] = ConePicture(15, 0, 3, QStringLiteral("A"), {.diameter = true});
    pictures[334] = DrillPicture();
    pictures[335] = FormToolPicture();
    pictures[353] = DiamondDragPicture();
    return pictures;
}
