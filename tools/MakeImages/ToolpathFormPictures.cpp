// The toolpath forms' pictures: how a pocket is cleared, which side a
// profile cuts on and in which direction, the corners, tabs, leads and
// ramps of the profile's option pages, the drilling depths and the quick
// engrave styles. Each is drawn from a few strokes on a small canvas.

#include "ToolpathFormPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kInk(40, 52, 72);
const QColor kVector(29, 79, 160);
const QColor kPath(224, 123, 0);
const QColor kMaterial(214, 178, 122);
const QColor kMaterialEdge(150, 112, 60);
const QColor kTab(46, 139, 87);

QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QPen Pen(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void ArrowHead(QPainter& p, const QPointF& at, double angle, const QColor& c)
{
    QPainterPath tip;
    tip.moveTo(at);
    tip.lineTo(at + QPointF(-5 * std::cos(angle - 0.5), -5 * std::sin(angle - 0.5)));
    tip.lineTo(at + QPointF(-5 * std::cos(angle + 0.5), -5 * std::sin(angle + 0.5)));
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(tip);
    p.setBrush(Qt::NoBrush);
}

// A rectangle path, its direction shown by an arrow on the top side: to
// the right for climb (clockwise round an outside), to the left otherwise.
void Loop(QPainter& p, const QRectF& r, const QColor& c, bool climb, double width = 1.6)
{
    p.setPen(Pen(c, width));
    p.drawRect(r);
    const double mid = r.center().x();
    ArrowHead(p, QPointF(mid + (climb ? 4 : -4), r.top()), climb ? 0.0 : M_PI, c);
}

// Pocket pictures: offsets or raster lines inside a square, with an
// optional profile pass (offset by an allowance when asked).
struct PocketPicture {
    bool raster = false;
    bool profile = false;
    bool allowance = false;
    bool climb = false;
};

QImage Pocket(const PocketPicture& picture)
{
    const auto [raster, profile, allowance, climb] = picture;
    QImage image = Canvas(96, 56);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(6, 6, 84, 44);
    p.setPen(Pen(kVector, 1.2));
    p.drawRect(outer);
    if (!raster) {
        for (int i = 1; i <= 3; ++i)
            Loop(p, outer.adjusted(6 * i, 5 * i, -6 * i, -5 * i), kPath, climb, 1.3);
        return image;
    }
    const double inset = profile && allowance ? 9 : 5;
    p.setPen(Pen(kPath, 1.2));
    for (double y = outer.top() + inset + 3; y < outer.bottom() - inset; y += 5)
        p.drawLine(QPointF(outer.left() + inset, y), QPointF(outer.right() - inset, y));
    if (profile)
        Loop(p, outer.adjusted(5, 4, -5, -4), kPath, climb, 1.6);
    return image;
}

// Profile pictures: a square of vectors with the tool's path outside,
// inside or on it.
QImage ProfileSide(int side, bool climb)
{
    QImage image = Canvas(80, 60);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF vectors(18, 14, 44, 32);
    p.setPen(Pen(kVector, 1.2));
    p.drawRect(vectors);
    const double d = side == 0 ? -8 : side == 1 ? 8 : 0;
    Loop(p, vectors.adjusted(d, d, -d, -d), kPath, climb, 1.8);
    return image;
}

// The depths: the material with the start depth D and the cut depth C.
QImage Depths()
{
    QImage image = Canvas(100, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(kMaterialEdge, 1.0));
    p.setBrush(kMaterial);
    p.drawRect(QRectF(2, 8, 96, 34));
    p.setPen(Pen(kInk, 1.0));
    p.drawLine(QPointF(60, 8), QPointF(60, 16));
    p.drawLine(QPointF(76, 16), QPointF(76, 34));
    p.setPen(Pen(kPath, 1.6));
    p.drawLine(QPointF(40, 16), QPointF(96, 16));
    p.drawLine(QPointF(40, 34), QPointF(96, 34));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(62, 6, 12, 12), Qt::AlignCenter, QStringLiteral("D"));
    p.drawText(QRectF(78, 19, 12, 12), Qt::AlignCenter, QStringLiteral("C"));
    return image;
}

// A cutter seen from the side.
QImage Tool()
{
    QImage image = Canvas(32, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(11, 2, 10, 16));
    p.setBrush(QColor(150, 160, 180));
    p.drawRect(QRectF(9, 18, 14, 18));
    p.setPen(Pen(kInk, 0.8));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(9, 22 + 5 * i), QPointF(23, 20 + 5 * i));
    return image;
}

// A V-shaped cutter seen from the side, in the size of Tool().
QImage VBitTool()
{
    QImage image = Canvas(32, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(11, 2, 10, 16));
    QPainterPath cone;
    cone.moveTo(9, 18);
    cone.lineTo(23, 18);
    cone.lineTo(23, 24);
    cone.lineTo(16, 38);
    cone.lineTo(9, 24);
    cone.closeSubpath();
    p.setBrush(QColor(150, 160, 180));
    p.drawPath(cone);
    p.setPen(Pen(kInk, 0.8));
    p.drawLine(QPointF(12, 26), QPointF(20, 22));
    return image;
}

// The V-bit carving depths: a V-groove cut into the material from the
// start depth D, pointed, or (flat) ending on a flat bottom at the depth F.
QImage CarveDepths(bool flat)
{
    QImage image = Canvas(100, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double top = 8;
    const double start = 14;
    const double bottom = flat ? 30 : 40;
    QPainterPath block;
    block.moveTo(2, top);
    block.lineTo(16, top);
    block.lineTo(16, start);
    block.lineTo(30, start);
    if (flat) {
        block.lineTo(44, bottom);
        block.lineTo(58, bottom);
    } else {
        block.lineTo(44 + 7, bottom);
    }
    block.lineTo(72, start);
    block.lineTo(86, start);
    block.lineTo(86, top);
    block.lineTo(98, top);
    block.lineTo(98, 42);
    block.lineTo(2, 42);
    block.closeSubpath();
    p.setPen(Pen(kMaterialEdge, 1.0));
    p.setBrush(kMaterial);
    p.drawPath(block);
    // The start depth below the top, and the flat depth.
    p.setPen(Pen(kPath, 1.3));
    p.drawLine(QPointF(16, top), QPointF(16, start));
    p.drawLine(QPointF(86, top), QPointF(86, start));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(2, 9, 12, 12), Qt::AlignCenter, QStringLiteral("D"));
    if (flat) {
        p.setPen(Pen(kPath, 1.3));
        p.drawLine(QPointF(62, start), QPointF(62, bottom));
        p.setPen(kInk);
        p.drawText(QRectF(64, 18, 12, 12), Qt::AlignCenter, QStringLiteral("F"));
    }
    return image;
}

// Corners: an outer and an inner corner, each round or sharp.
struct CornerPicture {
    bool squareOuter = false;
    bool sharpInner = false;
};

QImage Corners(const CornerPicture& picture)
{
    const auto [squareOuter, sharpInner] = picture;
    QImage image = Canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(kVector, 1.0));
    p.drawLine(QPointF(6, 26), QPointF(6, 10));
    p.drawLine(QPointF(6, 10), QPointF(26, 10));
    p.setPen(Pen(kPath, 1.6));
    QPainterPath outer;
    outer.moveTo(2, 26);
    if (squareOuter) {
        outer.lineTo(2, 6);
    } else {
        outer.lineTo(2, 10);
        outer.quadTo(2, 6, 6, 6);
    }
    outer.lineTo(26, 6);
    p.drawPath(outer);
    QPainterPath inner;
    inner.moveTo(10, 26);
    if (sharpInner) {
        inner.lineTo(10, 14);
    } else {
        inner.lineTo(10, 17);
        inner.quadTo(10, 14, 13, 14);
    }
    inner.lineTo(26, 14);
    p.drawPath(inner);
    return image;
}

// Holding tabs: a cut line lifting over a tab.
QImage TabPicture(int kind)
{
    QImage image = Canvas(12, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kTab);
    if (kind == 0)
        p.drawRect(QRectF(2, 12, 8, 8));
    else if (kind == 1)
        p.drawRect(QRectF(4, 4, 4, 24));
    else
        p.drawEllipse(QRectF(2, 12, 8, 8));
    return image;
}

// Leads: a straight or arc lead onto a contour, with or without lead-out
// and overcut; k 0 draws the contour alone.
QImage Lead(bool arc, bool leadOut, bool overcut)
{
    QImage image = Canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(kVector, 1.2));
    p.drawLine(QPointF(2, 22), QPointF(30, 22));
    p.setPen(Pen(kPath, 1.6));
    QPainterPath in;
    in.moveTo(6, 6);
    if (arc)
        in.quadTo(6, 22, 14, 22);
    else
        in.lineTo(14, 22);
    p.drawPath(in);
    if (overcut)
        p.drawLine(QPointF(14, 24), QPointF(22, 24));
    if (leadOut) {
        QPainterPath out;
        out.moveTo(22, 22);
        if (arc)
            out.quadTo(30, 22, 30, 6);
        else
            out.lineTo(30, 6);
        p.drawPath(out);
    }
    return image;
}

// Ramps: smooth, zig-zag or spiral descents; by distance or angle; on the
// lead-in; none.
QImage Ramp(int kind)
{
    QImage image = Canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(kMaterialEdge, 1.0));
    p.drawLine(QPointF(2, 26), QPointF(30, 26));
    p.setPen(Pen(kPath, 1.6));
    QPainterPath path;
    switch (kind) {
    case 0: // none: a plunge
        path.moveTo(16, 4);
        path.lineTo(16, 26);
        break;
    case 1: // smooth
        path.moveTo(2, 6);
        path.lineTo(30, 26);
        break;
    case 2: // zig-zag
        path.moveTo(4, 6);
        path.lineTo(28, 12);
        path.lineTo(4, 19);
        path.lineTo(28, 26);
        break;
    case 3: // spiral
        for (int i = 0; i <= 40; ++i) {
            const double a = i * 0.45;
            const QPointF q(16 + 11 * std::cos(a), 6 + i * 0.5 + 3 * std::sin(a));
            if (i == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        break;
    case 4: // by distance: a measured length
        path.moveTo(2, 6);
        path.lineTo(30, 26);
        p.drawPath(path);
        p.setPen(Pen(kInk, 1.0));
        path = QPainterPath();
        path.moveTo(2, 29);
        path.lineTo(30, 29);
        break;
    case 5: // by angle
        path.moveTo(2, 6);
        path.lineTo(30, 26);
        p.drawPath(path);
        p.setPen(Pen(kInk, 1.0));
        path = QPainterPath();
        path.moveTo(30, 26);
        path.arcTo(QRectF(18, 14, 24, 24), 180, -35);
        break;
    default: // on the lead-in
        path.moveTo(2, 6);
        path.quadTo(2, 26, 20, 26);
        path.lineTo(30, 26);
        break;
    }
    p.drawPath(path);
    return image;
}

// Quick engraving styles and the decorations beside them.
QImage Engraving(int kind)
{
    QImage image = Canvas(40, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    font.setBold(true);
    QPainterPath letter;
    letter.addText(QPointF(10, 28), font, QStringLiteral("A"));
    if (kind == 0) {
        p.setPen(Pen(kPath, 1.4));
        p.drawPath(letter);
        return image;
    }
    p.setClipPath(letter);
    p.setPen(Pen(kPath, 1.2));
    if (kind == 1) {
        // Offsets: the outline and a ring inside it.
        p.drawPath(letter);
        p.setPen(Pen(kPath, 3.0));
        p.drawPath(letter);
    } else {
        for (int y = 0; y < 32; y += 3)
            p.drawLine(QPointF(0, y), QPointF(40, y));
        if (kind == 3)
            for (int x = 0; x < 40; x += 3)
                p.drawLine(QPointF(x, 0), QPointF(x, 32));
    }
    return image;
}

// The nose-cone tip and the decorations of the quick engrave form.
QImage NoseCone()
{
    QImage image = Canvas(24, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(QColor(150, 160, 180));
    QPainterPath cone;
    cone.moveTo(4, 4);
    cone.lineTo(20, 4);
    cone.lineTo(12, 30);
    cone.closeSubpath();
    p.drawPath(cone);
    return image;
}

} // namespace

std::map<int, QImage> ToolpathFormPictures()
{
    std::map<int, QImage> pictures;
    pictures[278] = Tool();
    pictures[279] = VBitTool();
    pictures[277] = CarveDepths(false);
    pictures[276] = CarveDepths(true);
    pictures[290] = Depths();
    pictures[291] = Pocket({});
    pictures[292] = Pocket({.climb = true});
    pictures[439] = Pocket({.raster = true});
    pictures[440] = Pocket({.raster = true, .profile = true});
    pictures[441] = Pocket({.raster = true, .profile = true, .climb = true});
    pictures[442] = Pocket({.raster = true, .profile = true, .allowance = true});
    pictures[443] = Pocket({.raster = true, .profile = true, .allowance = true, .climb = true});
    pictures[386] = Ramp(2);
    // Profile sides: on, outside, inside; conventional then climb.
    for (int side = 0; side < 3; ++side) {
        const int first = side == 2 ? 293 : side == 0 ? 295 : 297;
        pictures[first] = ProfileSide(side, false);
        pictures[first + 1] = ProfileSide(side, true);
    }
    pictures[336] = Corners({.squareOuter = true});
    pictures[337] = Corners({});
    pictures[338] = Corners({.sharpInner = true});
    pictures[339] = Corners({.squareOuter = true, .sharpInner = true});
    pictures[380] = TabPicture(0);
    pictures[381] = TabPicture(1);
    pictures[382] = TabPicture(2);
    // Leads k = 1 .. 8 (straight then arc; plain, lead-out, overcut, both)
    // and the contour alone.
    const int leads[] = {402, 401, 400, 399, 397, 405, 404, 403};
    for (int k = 0; k < 8; ++k)
        pictures[leads[k]] = Lead(k >= 4, (k % 4) == 1 || (k % 4) == 3, (k % 4) >= 2);
    pictures[398] = Lead(false, false, false);
    pictures[393] = Ramp(0);
    pictures[384] = Ramp(1);
    pictures[383] = Ramp(2);
    pictures[394] = Ramp(3);
    pictures[388] = Ramp(4);
    pictures[390] = Ramp(5);
    pictures[387] = Ramp(5);
    pictures[395] = Ramp(6);
    pictures[396] = Ramp(6);
    pictures[450] = Engraving(0);
    pictures[452] = Engraving(1);
    pictures[449] = Engraving(2);
    pictures[448] = Engraving(3);
    pictures[451] = NoseCone();
    pictures[453] = Depths();
    pictures[454] = Tool();
    return pictures;
}
