#pragma once
// Covers a rectangle with rows of short straight strokes of random length,
// overlap and sideways offset, at a row spacing and an angle: the pattern
// of the vector texture toolpath, which clips the strokes to the selected
// vectors. Every random quantity draws from the one run-time generator of
// utRandomValue, which the pattern never reseeds.
//
// CONTRACT
// - The whole pattern is made by the constructor; DetachResult hands the
//   strokes (one line contour each) to the caller.
// - No pattern (null result) for an invalid box, a length, stepover or
//   overlap base not above 0, more than kMaxRows rows, or a row with more
//   than kMaxStrokesPerRow strokes. A stroke that would not advance along
//   its row (an overlap sample of 1 or more, or a length sample not above
//   0) ends its row.

#include "geometry/geBox2.h"
#include "platform/Export.h"
#include "util/utRandomValue.h"

#include <list>
#include <memory>

class vdContourGroup;
class vrRasterLineData;

class DZ_EXPORT vrTexturePattern {
public:
    static constexpr int kMaxRows = 1000000;
    static constexpr int kMaxStrokesPerRow = 1000000;

    vrTexturePattern(const geBox2& box, const utRandomValue& length, const utRandomValue& stepover,
                     const utRandomValue& overlap, const utRandomValue& angle);
    ~vrTexturePattern();
    vrTexturePattern(const vrTexturePattern&) = delete;
    vrTexturePattern& operator=(const vrTexturePattern&) = delete;

    // The strokes, or null when no pattern was made (or it was taken).
    std::unique_ptr<vdContourGroup> DetachResult();

    const std::list<std::unique_ptr<vrRasterLineData>>& Rows() const { return lines_; }

    // The steps of the construction.
    bool BuildLines();
    bool MakeStrokes();
    // The strokes of one row from `from` to `to`, the first starting x along
    // it, appended to the result (made when there is none).
    bool AddStrokes(const gePoint2& from, const gePoint2& to, double x);
    void Clear();

private:
    std::unique_ptr<vdContourGroup> result_;
    std::list<std::unique_ptr<vrRasterLineData>> lines_;
    geBox2 box_;
    utRandomValue length_;
    utRandomValue stepover_;
    utRandomValue overlap_;
    utRandomValue angle_;
};
