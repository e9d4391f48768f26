#pragma once
// Reads what the PostScript converter writes with its "ps" driver: a
// flattened PostScript file of paths, one operator a line. The paths become
// contours in PostScript points, each carrying the number of its page.
//
// CONTRACT
// - Records: "W H setPageSize" gives the page size; "% strokedpath",
//   "% filledpath" and "% eofilledpath" open a path and "stroke", "fill"
//   and "eofill" finish it; "x y moveto", "x y lineto",
//   "x1 y1 x2 y2 x y curveto" and "closepath" are its elements; "showpage"
//   ends a page. Elements outside an open path, and every other line, are
//   ignored. A path still open at the end of the file gives nothing.
// - A moveto starts a new contour; a closepath adds the line back to the
//   contour's start and ends it; a lineto or curveto without an open
//   contour (such as right after a closepath) fails the reading.
// - Filled contours whose ends differ are closed (an interpreter that
//   rewrites PDF may drop the closepath). A stroked path that repeats the
//   filled path just before it (a shape both filled and outlined) is read
//   once.
// - Pages are counted at "showpage" (the converter's own page comments
//   repeat numbers); contours of the first page carry id 1. The page count
//   is the last page that gave a contour (the converter may end with an
//   empty page of its own), or the number of pages ended when none did.
// - Numbers must be finite and are read in the "C" form whatever the
//   locale. A record line that does not hold exactly its numbers fails the
//   reading; the failure names the line number and the line. Contours made
//   before a failure are kept.
// - Two elements or more make a contour; a contour that is empty or a
//   single point is dropped.
// - The converter draws no pictures into the paths. A picture it passes on
//   keeps its operand form (the operator image, imagemask or colorimage on
//   a line of its own, its data after it as hex lines); for one it cannot
//   pass on (the dictionary form, a colorimage with a source per colour)
//   it writes a comment line "%Warning: ..." naming the operator. Each such
//   operator and each such warning counts one picture (PScriptPictureLine
//   says which lines do); "%Warning:" lines are never records.
// - The name of a colour or a font (PScriptNameLines says which lines hold
//   one) is neither a record nor a picture, whatever words it holds.
// - "w setlinewidth" sets the width of the paths stroked after it (1 at
//   the start), which the ink box takes in.

#include "geometry/geBox2.h"
#include "import/PScriptNameLines.h"
#include "platform/Export.h"

#include <QByteArray>

#include <cfloat>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class vdContour;
class vdContourGroup;

// One element of the path being read, in points.
struct DZ_EXPORT PS_Move {
    enum Type : int { unset = 0, moveTo = 1, lineTo = 2, curveTo = 3, close = 4 };
    int type = unset;
    double x = DBL_MAX, y = DBL_MAX;
    double c1x = DBL_MAX, c1y = DBL_MAX, c2x = DBL_MAX, c2y = DBL_MAX;
    friend bool operator==(const PS_Move&, const PS_Move&) = default;
};

class DZ_EXPORT PScriptOutputReader {
public:
    struct Failure {
        int line = 0;
        QByteArray text;
    };

    // `pageBox` is the box known before reading (from the file's header);
    // the first page size fills it when it is empty.
    explicit PScriptOutputReader(const geBox2& pageBox = geBox2());
    ~PScriptOutputReader();
    PScriptOutputReader(const PScriptOutputReader&) = delete;
    PScriptOutputReader& operator=(const PScriptOutputReader&) = delete;

    // Reads to the end; false on a failure (Failed() tells where).
    bool Read(QIODevice& in);

    // The contours (owning; null when none was made) in points, ids = pages.
    std::unique_ptr<vdContourGroup> TakeContours();
    const geBox2& PageBox() const { return pageBox_; }
    int PageCount() const;
    // The pictures met (see the contract): none of them is imported.
    int PictureCount() const { return pictures_; }
    // Stroked subpaths of no length whose caps (round or square) leave a
    // dot on paper: no contour holds a dot, so they are counted.
    int StrokedDots() const { return strokedDots_; }
    // What the contours made cover when drawn: their boxes, a stroked
    // path's grown by half its line width (empty when none).
    const geBox2& InkBox() const { return inkBox_; }
    const std::optional<Failure>& Failed() const { return failure_; }

    // The tolerance of the contours made, in points.
    static constexpr double kTolerance = 0.001;

private:
    enum class Paint { none, stroke, fill };
    using Path = std::vector<PS_Move>;

    bool ReadLine(const QByteArray& line);
    void BeginPath(Paint paint);
    void EndPath();
    void EndSubpath();
    // The contour made of the path, or null when it makes none.
    const vdContour* AddContour(const Path& path);
    // Whether the stroked path, made of no length, leaves a dot on paper
    // with the current cap and width.
    bool LeavesADot(const Path& path) const;
    // Takes in the box grown by reach on every side.
    void MergeInk(const geBox2& box, double reach);

    geBox2 pageBox_;
    dz::import::PScriptNameLines names_;
    std::unique_ptr<vdContourGroup> group_;
    std::optional<Failure> failure_;
    int pagesEnded_ = 0;
    int pictures_ = 0;
    int strokedDots_ = 0;
    double lineWidth_ = 1.0;
    // The cap of stroked ends: 0 butt (nothing beyond an end), 1 round, 2
    // square.
    int lineCap_ = 0;
    geBox2 inkBox_;
    geBox2 lastFillBox_;
    int lastPageWithContour_ = 0;
    Paint paint_ = Paint::none;
    std::vector<Path> subpaths_;
    Path current_;
    // The filled path just read, closed and without its closing lines.
    std::optional<std::vector<Path>> lastFill_;
};
