/*
 * Joins the hexadecimal chunks of an entity into one byte stream and interprets it command by
 * command. Each command gets a Reader limited to its own data, so a command that cannot be read
 * whole leaves the walk in step with the next one. Points pass through Place, which applies the
 * innermost transform of the stack, before they become paths or texts in drawn_. Transform
 * commands change that stack, so commands must run in stream order.
 */
#include "import/CadDxfProxyGraphics.h"

#include "import/CadAngles.h"

#include <QString>

#include <cmath>
#include <cstring>
#include <optional>

using namespace dz::geometry;

namespace cad_detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Command types.
enum Command : std::uint32_t {
    kCircle = 2,
    kCircle3P = 3,
    kArc = 4,
    kArc3P = 5,
    kPolyline = 6,
    kPolygon = 7,
    kText = 10,
    kText2 = 11,
    kPushTransform = 29,
    kPopTransform = 31,
    kUnicodeText = 36,
    kUnicodeText2 = 38,
};
// Nested transforms kept at once: deeper pushes are refused.
constexpr std::size_t kMaxTransforms = 64;

// The centre of the circle through three points; none when they lie on a
// line.
std::optional<gePoint2> CentreThrough(const gePoint2& a, const gePoint2& b, const gePoint2& c)
{
    const geVector2 ab = b - a, ac = c - a;
    // Twice the cross product, so it is zero when the points lie on a line; the negated test below
    // also turns away a NaN.
    const double d = 2 * CrossProduct(ab, ac);
    if (!(std::fabs(d) > 0.0))
        return std::nullopt;
    const double lab = ab.LengthSq(), lac = ac.LengthSq();
    // For (0,0), (2,0) and (0,2), d is 8 and both squared lengths are 4, which gives the centre
    // (1,1). Points almost on a line can overflow here, hence the check that follows.
    const gePoint2 centre{a.x + (ac.y * lab - ab.y * lac) / d, a.y + (ab.x * lac - ac.x * lab) / d};
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
        return std::nullopt;
    return centre;
}

// The z is read to keep the place in the stream, and XY drops it.
struct Point3 {
    double x = 0.0, y = 0.0, z = 0.0;
    gePoint2 XY() const { return {x, y}; }
};

// Reads one command's data, never beyond its end.
class Reader {
public:
    Reader(const char* data, std::size_t size) : data_(data), size_(size) {}

    bool U32(std::uint32_t& v) { return Take(&v, 4); }
    // A value that is not finite is consumed but reported as a failure, which ends the caller's &&
    // chain before anything is drawn.
    bool Double(double& v) { return Take(&v, 8) && std::isfinite(v); }
    bool Point(Point3& p) { return Double(p.x) && Double(p.y) && Double(p.z); }
    // A text ending with a zero, padded to four bytes.
    bool Text8(QString& text)
    {
        // The search covers only the bytes left, so a text without its zero fails instead of
        // running on.
        const void* end = std::memchr(data_ + at_, 0, size_ - at_);
        if (end == nullptr)
            return false;
        const std::size_t length = static_cast<const char*>(end) - (data_ + at_);
        text = QString::fromLatin1(data_ + at_, static_cast<qsizetype>(length));
        // Rounds the length with its zero up to four bytes: 3 characters take 4 bytes, 4 take 8.
        // Missing padding can put at_ past the end, where size_ - at_ would wrap round, so nothing
        // may be read after a false result.
        at_ += (length + 4) & ~std::size_t(3);
        return at_ <= size_;
    }
    bool Text16(QString& text)
    {
        std::size_t length = 0;
        // Only two zero bytes together end the text: one alone can be half of a unit, as in "A"
        // (41 00).
        while (at_ + 2 * length + 1 < size_ && (data_[at_ + 2 * length] != 0 || data_[at_ + 2 * length + 1] != 0))
            ++length;
        if (at_ + 2 * length + 1 >= size_)
            return false;
        std::u16string units(length, u'\0');
        std::memcpy(units.data(), data_ + at_, 2 * length);
        text = QString::fromStdU16String(units);
        // The terminator counts two bytes: 2 units take 4 + 2 bytes, rounded up to 8.
        at_ += (2 * length + 2 + 3) & ~std::size_t(3);
        return at_ <= size_;
    }

private:
    bool Take(void* out, std::size_t n)
    {
        // Comparing with the bytes left, rather than adding n to at_, cannot overflow while at_ is
        // within size_.
        if (size_ - at_ < n)
            return false;
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }

    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

class Interpreter {
public:
    explicit Interpreter(double tolerance) : tolerance_(tolerance) {}

    void Run(const QByteArray& bytes);
    DxfDrawn Take() { return std::move(drawn_); }

private:
    void Do(std::uint32_t type, Reader& r);
    gePoint2 Place(const Point3& p) const { return transforms_.empty() ? p.XY() : transforms_.back() * p.XY(); }
    void Points(Reader& r, bool closed);
    void Circle(const gePoint2& centre, double radius);
    void ArcThrough(const gePoint2& a, const gePoint2& b, const gePoint2& c);
    void AddText(const Point3& start, const Point3& direction, const QString& text, double height,
                 double widthFactor, double oblique);

    double tolerance_;
    DxfDrawn drawn_;
    // Each entry is the product of all open pushes up to it, so Place needs just the last one and
    // a pop needs no inverse.
    std::vector<geMatrix3> transforms_;
};

void Interpreter::Run(const QByteArray& bytes)
{
    std::size_t at = 8;  // the stream's size and its command count
    const auto size = static_cast<std::size_t>(bytes.size());
    while (at + 8 <= size) {
        std::uint32_t length = 0, type = 0;
        std::memcpy(&length, bytes.constData() + at, 4);
        std::memcpy(&type, bytes.constData() + at + 4, 4);
        // The length includes its own 8-byte header. A smaller one, such as 0, would keep the loop
        // from moving on; a larger one than is left would read past the buffer.
        if (length < 8 || length > size - at)
            return;
        Reader r(bytes.constData() + at + 8, length - 8);
        Do(type, r);
        // Advances by the stated length, however much of it Do has read.
        at += length;
    }
}

void Interpreter::Do(std::uint32_t type, Reader& r)
{
    Point3 a, b, c, normal, direction;
    double radius = 0.0, sweep = 0.0, height = 0.0, widthFactor = 1.0, oblique = 0.0;
    QString text;
    switch (type) {
    case kCircle:
        if (r.Point(a) && r.Double(radius) && r.Point(normal))
            Circle(Place(a), radius);
        break;
    case kCircle3P:
        // The points are placed before the centre is sought, so the circle runs through the
        // transformed points.
        if (r.Point(a) && r.Point(b) && r.Point(c))
            if (const std::optional<gePoint2> centre = CentreThrough(Place(a), Place(b), Place(c)))
                Circle(*centre, (Place(a) - *centre).Length());
        break;
    case kArc:
        if (r.Point(a) && r.Double(radius) && r.Point(normal) && r.Point(b) && r.Double(sweep)) {
            // The start vector turned by the sweep about the normal.
            const double turn = normal.z < 0.0 ? -sweep : sweep;
            // Only the direction of the start vector counts; the distance from the centre comes
            // from the radius.
            const double start = std::atan2(b.y, b.x);
            const auto on = [&](double t) { return gePoint3{a.x + radius * std::cos(start + t), a.y + radius * std::sin(start + t), 0.0}; };
            // Three points on the arc are placed instead of its angles, so a transform that
            // mirrors also reverses the arc. Round the origin with radius 2, start (1,0) and a
            // quarter turn, they are (2,0), (1.41,1.41) and (0,2).
            const gePoint3 s = on(0.0), m = on(turn / 2), e = on(turn);
            ArcThrough(Place({s.x, s.y, 0.0}), Place({m.x, m.y, 0.0}), Place({e.x, e.y, 0.0}));
        }
        break;
    case kArc3P:
        if (r.Point(a) && r.Point(b) && r.Point(c))
            ArcThrough(Place(a), Place(b), Place(c));
        break;
    case kPolyline:
    case kPolygon:
        Points(r, type == kPolygon);
        break;
    case kText:
        if (r.Point(a) && r.Point(normal) && r.Point(direction) && r.Double(height) && r.Double(widthFactor) &&
            r.Double(oblique) && r.Text8(text))
            AddText(a, direction, text, height, widthFactor, oblique);
        break;
    case kText2:
    case kUnicodeText2: {
        std::uint32_t ignored = 0;
        const bool wide = type == kUnicodeText2;
        // Here the text stands before the sizes, and two words between them must be read to reach
        // the height.
        if (r.Point(a) && r.Point(normal) && r.Point(direction) && (wide ? r.Text16(text) : r.Text8(text)) &&
            r.U32(ignored) && r.U32(ignored) && r.Double(height) && r.Double(widthFactor) && r.Double(oblique))
            AddText(a, direction, text, height, widthFactor, oblique);
        break;
    }
    case kUnicodeText:
        if (r.Point(a) && r.Point(normal) && r.Point(direction) && r.Double(height) && r.Double(widthFactor) &&
            r.Double(oblique) && r.Text16(text))
            AddText(a, direction, text, height, widthFactor, oblique);
        break;
    case kPushTransform: {
        // A 4 x 4 matrix by rows; the plane's part moves what follows.
        double m[16];
        for (double& v : m)
            if (!r.Double(v))
                return;
        if (transforms_.size() >= kMaxTransforms)
            return;
        // The third column, which would multiply z, and the third row are left out; m[3] and m[7]
        // are the shift.
        const geMatrix3 pushed({m[0], m[1], m[3]}, {m[4], m[5], m[7]}, {0.0, 0.0, 1.0});
        // The new matrix acts first, then those around it: inside a shift by 10, a scaling by 2
        // takes x = 3 to 6 and then to 16.
        transforms_.push_back(transforms_.empty() ? pushed : transforms_.back() * pushed);
        break;
    }
    case kPopTransform:
        if (!transforms_.empty())
            transforms_.pop_back();
        break;
    default:
        break;
    }
}

void Interpreter::Points(Reader& r, bool closed)
{
    std::uint32_t count = 0;
    if (!r.U32(count))
        return;
    std::vector<gePoint2> points;
    // No space is reserved from the count: the vector grows only as points are read, and a count
    // beyond the data returns at the first missing point with nothing drawn.
    for (std::uint32_t i = 0; i < count; ++i) {
        Point3 p;
        if (!r.Point(p))
            return;
        points.push_back(Place(p));
    }
    drawn_.AddPolyline(points, tolerance_, closed);
}

void Interpreter::Circle(const gePoint2& centre, double radius)
{
    if (auto path = vdContour::CreateCircle(centre.x, centre.y, std::fabs(radius), tolerance_, 0.0))
        drawn_.paths.push_back(std::move(path));
}

void Interpreter::ArcThrough(const gePoint2& a, const gePoint2& b, const gePoint2& c)
{
    const std::optional<gePoint2> centre = CentreThrough(a, b, c);
    auto path = std::make_unique<vdContour>(-1, tolerance_);
    if (!centre) {
        // Without a centre the three points lie on a line, and the arc becomes the straight line
        // from a to c.
        path->AddLine2D(a, c, 1);
    } else {
        const auto angle = [&](const gePoint2& p) { return std::atan2(p.y - centre->y, p.x - centre->x); };
        const bool counterClockwise = CrossProduct(b - a, c - a) > 0.0;
        double sweep = counterClockwise ? angle(c) - angle(a) : angle(a) - angle(c);
        // atan2 jumps at 180 degrees: counter-clockwise from 170 to -170 gives -340, and one full
        // turn more makes it the true 20.
        while (sweep <= 0.0)
            sweep += 2 * kPi;
        // The bulge is the tangent of a quarter of the sweep, negative when clockwise: 1 for a
        // half circle, about 0.414 for a quarter.
        path->AddArc2D(a, c, std::tan((counterClockwise ? sweep : -sweep) / 4), 0);
    }
    if (!path->IsEmpty())
        drawn_.paths.push_back(std::move(path));
}

void Interpreter::AddText(const Point3& start, const Point3& direction, const QString& text, double height,
                          double widthFactor, double oblique)
{
    const gePoint2 from = Place(start);
    // A second point along the direction is placed too, so the rotation is the one seen after the
    // transform.
    const gePoint2 towards = Place({start.x + direction.x, start.y + direction.y, 0.0});
    DxfTextRecord record;
    record.text = text.toStdString();
    record.insertion = from;
    record.height = height;
    record.widthFactor = widthFactor > 0.0 ? widthFactor : 1.0;
    record.obliqueDegrees = dz::import::RadiansToDegrees(oblique);
    record.rotationDegrees = std::atan2(towards.y - from.y, towards.x - from.x) * 180.0 / kPi;
    drawn_.texts.push_back({std::move(record), false});
}

} // namespace

QByteArray ProxyGraphicsBytes(const DxfPairs& pairs)
{
    QByteArray bytes;
    bool graphics = false;
    for (const DxfPair& p : pairs) {
        // The flag keeps out the 310 chunks that follow code 93. Chunks are joined before any
        // parsing, since a command may run from one into the next.
        if (p.code == 92 || p.code == 160)
            graphics = true;
        else if (p.code == 93)
            graphics = false;
        else if (graphics && p.code == 310)
            bytes += QByteArray::fromHex(QByteArray(p.value.data(), static_cast<qsizetype>(p.value.size())));
    }
    return bytes;
}

DxfDrawn DrawProxyGraphics(const QByteArray& bytes, double tolerance)
{
    // A new interpreter for each call keeps transforms left open in one stream from moving the
    // next.
    Interpreter interpreter(tolerance);
    interpreter.Run(bytes);
    return interpreter.Take();
}

} // namespace cad_detail
