#pragma once
// Finds, for one colour index of an indexed picture, the outline of every
// connected area of that colour (4-neighbours) and of the holes in such
// areas, each as a closed chain of pixel corners.
//
// CONTRACT
// - Pixel (x, y) covers the square (x, y) to (x + 1, y + 1); boundary
//   points are its corners. With `halveCoordinates` the boundaries come
//   back on the grid of a picture half the size: the tracing form traces a
//   picture doubled in both directions (each source pixel a 2 x 2 block),
//   and only corners with even coordinates are kept, halved.
// - On such doubled pictures the boundaries of a colour, filled even-odd,
//   cover exactly that colour's pixels. A tracer made with `AsDoubled`
//   walks a picture at its own size as though it were doubled and halves
//   the corners: the same boundaries, point for point, without the doubled
//   picture (four times the memory, and four times the pixels to scan). On a picture traced at its own
//   size the walk can lose holes (the inside of a ring one pixel wide, and
//   holes whose first pixel met starts a run below background): callers
//   that need every hole trace doubled pictures.
// - A pixel with no 4-neighbour of its colour gives no boundary, nor does a
//   boundary of more than (width - 1) x (height - 1) corners, so a picture
//   of one row or one column gives none.
// - Index 255 marks visited pixels during a search and is refused as a
//   colour; the marks are undone before FindBoundaries returns, so searches
//   for several colours on one picture do not disturb each other. Walking
//   `AsDoubled`, the four marks of a pixel's 2 x 2 block are its upper four
//   bits: such a picture holds indices below kDoubledColours only, and one
//   that holds another is refused (no boundaries).
// - FindBoundaries steps the progress object after every trace it starts;
//   a cancel gives no boundaries for that colour.

#include "import/imgBoundary.h"
#include "import/imgIndexedImage.h"
#include "platform/Export.h"

#include <memory>

class utProgressBar;

class DZ_EXPORT ImgBoundaryTracer {
public:
    static constexpr std::uint8_t kMark = 255;
    // The indices a picture walked as doubled may hold.
    static constexpr int kDoubledColours = 16;

    // Walks the picture as though each pixel were a 2 x 2 block, halving.
    struct AsDoubled {};

    // Traces a picture the tracer owns from now on.
    ImgBoundaryTracer(std::unique_ptr<imgIndexedImage> image, bool halveCoordinates);
    // Traces a picture the caller keeps (it must outlive the tracer).
    ImgBoundaryTracer(imgIndexedImage& image, bool halveCoordinates);
    // Traces a picture the tracer owns as the doubled picture with
    // `halveCoordinates` would be traced.
    ImgBoundaryTracer(std::unique_ptr<imgIndexedImage> image, AsDoubled);
    virtual ~ImgBoundaryTracer();
    ImgBoundaryTracer(const ImgBoundaryTracer&) = delete;
    ImgBoundaryTracer& operator=(const ImgBoundaryTracer&) = delete;

    // The boundaries of the colour whose area (imgBoundary::GetArea) is at
    // least `minimumArea`; null when there is none, for an index outside
    // 0 to 254, a picture without pixels, or a cancel.
    std::unique_ptr<ImageBoundaryList> FindBoundaries(int colour, double minimumArea, utProgressBar* progress);

private:
    template <typename Pixels>
    std::unique_ptr<ImageBoundaryList> Search(Pixels& pixels, double minimumArea, utProgressBar* progress);
    template <typename Pixels>
    std::unique_ptr<imgBoundary> TraceBoundary(Pixels& pixels, int x0, int y0);
    template <typename Pixels>
    bool FollowBoundary(Pixels& pixels, imgBoundary& boundary, int x0, int y0);

    std::unique_ptr<imgIndexedImage> owned_;
    imgIndexedImage* image_ = nullptr;
    bool halveCoordinates_ = false;
    bool doubled_ = false;
    int maxX_ = -1;
    int maxY_ = -1;
};
