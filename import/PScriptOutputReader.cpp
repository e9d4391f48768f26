/*
 * Reads the converter's operator lines and builds contours from them. ReadLine sets aside name
 * lines, counts pictures, then acts on the last word of the line. While a path is open, its
 * elements gather in current_, and EndSubpath moves each finished run to subpaths_. EndPath closes
 * fills, skips a stroke that repeats the fill before it, and has AddContour turn the rest into
 * contours in group_. Line width, cap and the count of ended pages persist between lines and apply
 * to whatever is finished after them.
 */
#include "import/PScriptOutputReader.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/PScriptPictureLine.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

using Tokens = std::vector<std::string_view>;

// The converter's remarks: never a record.
constexpr char kWarning[] = "%Warning:";

// The tokens are views into the line's bytes, so they must not outlive the array or be used after
// it changes.
Tokens Split(const QByteArray& line)
{
    Tokens tokens;
    const char* p = line.constData();
    const char* const end = p + line.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v'))
            ++p;
        const char* start = p;
        while (p < end && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v'))
            ++p;
        if (p > start)
            tokens.emplace_back(start, static_cast<std::size_t>(p - start));
    }
    return tokens;
}

// The numbers before the operator: exactly `count` of them, all finite.
bool Numbers(const Tokens& tokens, std::size_t count, double* out)
{
    // "10 20 lineto" has three tokens for a count of 2; a missing or extra operand is refused.
    if (tokens.size() != count + 1)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view t = tokens[i];
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), out[i]);
        // The whole token has to be consumed, so "12pt" fails although 12 parses. from_chars also
        // accepts "inf" and "nan", which the finite check turns away. On failure, out may already
        // hold some values.
        if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(out[i]))
            return false;
    }
    return true;
}

// The subpath without the lines that only close it, for comparing a stroke
// with the fill before it.
std::vector<std::vector<PS_Move>> WithoutClosing(std::vector<std::vector<PS_Move>> paths)
{
    for (auto& path : paths) {
        // Close elements go first because they carry no coordinates, which would hide a final line
        // back to the start from the comparison below.
        while (!path.empty() && path.back().type == PS_Move::close)
            path.pop_back();
        // A triangle written as 0,0 10,0 10,10 0,0 loses its last line and so equals one ended by
        // closepath alone. A path of just two elements is kept whole, so a line of no length stays
        // in it.
        if (path.size() > 2 && path.back().type == PS_Move::lineTo && path.back().x == path.front().x &&
            path.back().y == path.front().y)
            path.pop_back();
    }
    return paths;
}

} // namespace

PScriptOutputReader::PScriptOutputReader(const geBox2& pageBox) : pageBox_(pageBox) {}

PScriptOutputReader::~PScriptOutputReader() = default;

std::unique_ptr<vdContourGroup> PScriptOutputReader::TakeContours()
{
    // Ownership passes to the caller; a second call without further reading gives null, while the
    // page count stays as it was.
    return std::move(group_);
}

int PScriptOutputReader::PageCount() const
{
    return lastPageWithContour_ > 0 ? lastPageWithContour_ : pagesEnded_;
}

bool PScriptOutputReader::Read(QIODevice& in)
{
    int number = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        if (line.isEmpty() && in.atEnd())
            break;
        ++number;
        if (!ReadLine(line)) {
            // The subpaths of the path being read count as made.
            EndSubpath();
            for (const Path& path : subpaths_)
                AddContour(path);
            subpaths_.clear();
            QByteArray text = line;
            while (text.endsWith('\n') || text.endsWith('\r'))
                text.chop(1);
            failure_ = Failure{number, text};
            return false;
        }
    }
    return true;
}

bool PScriptOutputReader::ReadLine(const QByteArray& line)
{
    // This has to come before every other test: a line inside a name could read "showpage" and
    // would otherwise end a page.
    const std::string_view text(line.constData(), static_cast<std::size_t>(line.size()));
    // A colour's or a font's name is only text, whatever words it holds.
    if (names_.Take(text))
        return true;
    // Pictures are not imported, but the lines that stand for one are
    // counted so that the import can say what it left out.
    pictures_ += dz::import::PicturesOnLine(text);
    // Stands after the picture count because a warning can itself stand for a picture.
    if (line.startsWith(kWarning))
        return true;
    const Tokens tokens = Split(line);
    if (tokens.empty())
        return true;
    const std::string_view op = tokens.back();

    if (tokens.size() == 2 && tokens[0] == "%") {
        if (op == "strokedpath")
            BeginPath(Paint::stroke);
        else if (op == "filledpath" || op == "eofilledpath")
            BeginPath(Paint::fill);
        return true;
    }
    if (op == "setPageSize") {
        double size[2];
        if (!Numbers(tokens, 2, size))
            return false;
        // Later page sizes must still parse, but they leave the box alone once it is filled.
        if (pageBox_.IsEmpty())
            pageBox_ = geBox2(0.0, 0.0, size[0], size[1]);
        return true;
    }
    if (op == "setlinewidth") {
        double width[1];
        if (!Numbers(tokens, 1, width))
            return false;
        lineWidth_ = std::fabs(width[0]);
        return true;
    }
    if (op == "setlinecap") {
        double cap[1];
        if (!Numbers(tokens, 1, cap))
            return false;
        lineCap_ = static_cast<int>(cap[0]);
        return true;
    }
    if (op == "showpage") {
        if (tokens.size() != 1)
            return false;
        // A path not yet finished is dropped with its page; contours made after this carry the
        // next page number.
        current_.clear();
        subpaths_.clear();
        paint_ = Paint::none;
        ++pagesEnded_;
        return true;
    }
    if (op == "stroke" || op == "fill" || op == "eofill") {
        if (tokens.size() != 1)
            return false;
        // Which of the three operators finishes the path makes no difference: the paint comes from
        // the comment line that opened it.
        if (paint_ != Paint::none)
            EndPath();
        return true;
    }

    PS_Move move;
    double v[6];
    if (op == "moveto") {
        if (!Numbers(tokens, 2, v))
            return false;
        move = PS_Move{PS_Move::moveTo, v[0], v[1]};
    } else if (op == "lineto") {
        if (!Numbers(tokens, 2, v))
            return false;
        move = PS_Move{PS_Move::lineTo, v[0], v[1]};
    } else if (op == "curveto") {
        if (!Numbers(tokens, 6, v))
            return false;
        // PS_Move takes the end point first, the record gives it last: "1 2 3 4 5 6 curveto" ends
        // at 5,6 with control points 1,2 and 3,4.
        move = PS_Move{PS_Move::curveTo, v[4], v[5], v[0], v[1], v[2], v[3]};
    } else if (op == "closepath") {
        if (tokens.size() != 1)
            return false;
        move.type = PS_Move::close;
    } else {
        return true;
    }
    // Tested only after the operands, so a malformed element fails the reading even outside an
    // open path.
    if (paint_ == Paint::none)
        return true;

    switch (move.type) {
    case PS_Move::moveTo:
        EndSubpath();
        current_.push_back(move);
        return true;
    case PS_Move::close:
        // A closepath with nothing to close is harmless, unlike a lineto or curveto, which would
        // have no point to start from.
        if (current_.empty())
            return true;
        current_.push_back(move);
        EndSubpath();
        return true;
    default:
        if (current_.empty())
            return false;
        current_.push_back(move);
        return true;
    }
}

void PScriptOutputReader::BeginPath(Paint paint)
{
    // A path record while another path is open ends that one as read.
    if (paint_ != Paint::none)
        EndPath();
    paint_ = paint;
}

void PScriptOutputReader::EndSubpath()
{
    if (current_.empty())
        return;
    // The moved-from vector is cleared explicitly, since its emptiness is what tells ReadLine that
    // no subpath is open.
    subpaths_.push_back(std::move(current_));
    current_.clear();
}

void PScriptOutputReader::EndPath()
{
    EndSubpath();
    std::vector<Path> paths = std::move(subpaths_);
    subpaths_.clear();
    const Paint paint = paint_;
    paint_ = Paint::none;

    if (paint == Paint::fill) {
        // A filled area is closed whether or not its path says so.
        for (Path& path : paths) {
            // An ending close element must be passed over before the comparison: its unset
            // coordinates would differ from the start and a second close would be added.
            if (path.size() < 2 || path.back().type == PS_Move::close)
                continue;
            if (path.back().x != path.front().x || path.back().y != path.front().y) {
                PS_Move close;
                close.type = PS_Move::close;
                path.push_back(close);
            }
        }
        lastFill_ = WithoutClosing(paths);
    } else {
        // Both sides are stripped of closing lines, so a fill closed above still matches its open
        // outline. The remembered fill is used up by the next stroke, matching or not; a second
        // identical stroke makes contours of its own.
        const bool repeatsFill = lastFill_ && !paths.empty() && WithoutClosing(paths) == *lastFill_;
        lastFill_.reset();
        if (repeatsFill) {
            // Read once, but its stroke still reaches beyond the fill.
            MergeInk(lastFillBox_, lineWidth_ / 2);
            return;
        }
    }
    // lineWidth_ is read when the path ends, so a width set between the opening comment and
    // "stroke" counts.
    const double reach = paint == Paint::stroke ? lineWidth_ / 2 : 0.0;
    geBox2 made;
    for (const Path& path : paths) {
        if (const vdContour* contour = AddContour(path))
            made.Merge(contour->BoundingBox2D());
        else if (paint == Paint::stroke && LeavesADot(path))
            ++strokedDots_;
    }
    MergeInk(made, reach);
    // Kept in step with lastFill_, so a repeating stroke can grow this box without making contours
    // again.
    if (paint == Paint::fill)
        lastFillBox_ = made;
}

void PScriptOutputReader::MergeInk(const geBox2& box, double reach)
{
    if (box.IsEmpty())
        return;
    // A box from 0 to 10 stroked with width 4 has a reach of 2 and covers -2 to 12.
    inkBox_.Merge(box.minX - reach, box.minY - reach);
    inkBox_.Merge(box.maxX + reach, box.maxY + reach);
}

bool PScriptOutputReader::LeavesADot(const Path& path) const
{
    // A lone moveto strokes nothing, whatever its cap; a butt cap ends a
    // path of no length where it starts.
    if (path.size() < 2 || lineCap_ == 0 || !(lineWidth_ > 0.0))
        return false;
    const PS_Move& start = path.front();
    // Close elements pass on their type alone, as they hold no coordinates. A curve that returns
    // to its start still has length if a control point lies elsewhere, so those are compared too.
    return std::all_of(path.begin(), path.end(), [&](const PS_Move& m) {
        const bool there = m.x == start.x && m.y == start.y;
        return m.type == PS_Move::close ||
               (there && (m.type != PS_Move::curveTo ||
                          (m.c1x == start.x && m.c1y == start.y && m.c2x == start.x && m.c2y == start.y)));
    });
}

const vdContour* PScriptOutputReader::AddContour(const Path& path)
{
    if (path.size() < 2)
        return nullptr;
    const int page = pagesEnded_ + 1;
    auto contour = std::make_unique<vdContour>(page, kTolerance);
    const gePoint3 start{path.front().x, path.front().y, 0.0};
    gePoint3 at = start;
    bool ok = contour->AppendPoint(start);
    // The first element is the moveto, since ReadLine refuses a lineto or curveto while current_
    // is empty. One further on would land in the default case and discard the contour.
    for (std::size_t i = 1; ok && i < path.size(); ++i) {
        const PS_Move& m = path[i];
        switch (m.type) {
        case PS_Move::lineTo:
            ok = contour->AddLine(at, gePoint3{m.x, m.y, 0.0}, 1);
            at = gePoint3{m.x, m.y, 0.0};
            break;
        case PS_Move::curveTo:
            ok = contour->AddBezier(at, gePoint3{m.x, m.y, 0.0}, gePoint2{m.c1x, m.c1y}, gePoint2{m.c2x, m.c2y});
            at = gePoint3{m.x, m.y, 0.0};
            break;
        case PS_Move::close:
            ok = contour->AddLine(at, start, 1);
            at = start;
            break;
        default:
            ok = false;
        }
    }
    if (!ok || contour->IsEmpty() || contour->IsSinglePoint())
        return nullptr;
    if (!group_)
        group_ = std::make_unique<vdContourGroup>();
    // Taken before the move empties contour; EndPath needs it for the bounding box while group_
    // holds the contour.
    const vdContour* added = contour.get();
    group_->AddTail(std::move(contour));
    lastPageWithContour_ = std::max(lastPageWithContour_, page);
    return added;
}
