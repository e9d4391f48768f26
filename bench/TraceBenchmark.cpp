// Bitmap tracing on 2000 x 2000 pictures of blobs and of text: our boundary
// extraction (at the picture's own size) and curve fitting against Debian's
// libpotrace on the same picture in one run, with the same settings (corner
// threshold alphamax 1, curve tolerance 0.2, areas of 2 pixels or less
// dropped); RatioReporter prints ours / libpotrace. The tracing form's whole
// path (the tracing picture, extraction, fitting and placing) is timed too.
//
// Then scanned pages of text (A4 at 300, 600 and 1200 dpi): the tracing
// form's whole path from the page's picture against libpotrace from the
// same picture (its bitmap made, traced and freed), in time and in the heap
// each holds at its peak (HeapPeak.h), with the ratios they are to stay
// within.

#include "HeapPeak.h"
#include "RatioReporter.h"

#include "forms/edit/FitVectorsTrace.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/FitBoundaryCurve.h"
#include "import/ImgBoundaryTracer.h"
#include "tests/support/LetterOutlines.h"

#include <potracelib.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace dz::forms;

namespace {

// The masks, the indexed images and libpotrace's bitmap all take their row length from this. The
// number of blobs is fixed, so a larger value spreads them thinner.
constexpr int kSize = 2000;
// Areas of this many pixels or fewer are dropped by both tracers.
constexpr int kNoise = 2;

// The C run-time's generator, so that the pictures are the same each run.
class Random {
public:
    // The seed is the whole state: equal seeds give equal sequences, and seed 7 draws the same
    // blobs in every run.
    explicit Random(unsigned seed) : state_(seed) {}
    double Next()
    {
        // The unsigned arithmetic wraps at 2^32, which is the generator's modulus, so the state
        // has to stay a 32-bit unsigned value.
        state_ = state_ * 214013u + 2531011u;
        // Takes bits 16 to 30, giving 0 to 32767 and a result from 0 up to but not including 1.
        // From seed 7 the state becomes 7 * 214013 + 2531011 = 4029102, whose upper bits are 61,
        // so the first number is 61 / 32768, about 0.0019.
        return static_cast<double>((state_ >> 16) & 0x7FFF) / 32768.0;
    }

private:
    std::uint32_t state_;
};

// A picture of 1s on 0s, rows from the bottom.
using Mask = std::vector<std::uint8_t>;

using Polygons = std::vector<std::vector<std::pair<double, double>>>;

// Where the polygons' edges cross the line y = cy, in increasing x.
void RowCrossings(const Polygons& polygons, double cy, std::vector<double>& crossings)
{
    // The caller passes the same vector for row after row, so its storage is reused and the old
    // crossings must go first.
    crossings.clear();
    for (const auto& polygon : polygons) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const auto& a = polygon[i];
            // The modulo joins the last point back to the first, so polygons are stored without
            // repeating their starting point.
            const auto& b = polygon[(i + 1) % polygon.size()];
            // An edge counts when just one of its ends lies above the line. A corner exactly on
            // the line is therefore not counted twice where the outline passes through, each
            // closed polygon gives an even number of crossings, and a level edge never reaches the
            // division. The edge from (0, 0) to (10, 4) crosses cy = 1 at 0 + 1 * 10 / 4 = 2.5.
            if ((a.second > cy) != (b.second > cy))
                crossings.push_back(a.first + (cy - a.second) * (b.first - a.first) / (b.second - a.second));
        }
    }
    // The crossings of all polygons are sorted together, so that taking them in pairs gives the
    // even-odd spans of the whole set, holes included.
    std::sort(crossings.begin(), crossings.end());
}

// Fills the polygons even-odd, sampling each pixel at its centre.
void FillEvenOdd(Mask& mask, const Polygons& polygons)
{
    std::vector<double> crossings;
    for (int y = 0; y < kSize; ++y) {
        RowCrossings(polygons, y + 0.5, crossings);
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // The first and last pixels whose centres lie in the span: crossings at 2.3 and 5.7
            // give ceil(1.8) = 2 to floor(5.2) = 5. A span holding no centre, such as 2.6 to 3.4,
            // gives 3 to 2 and fills nothing. The limits cut off what reaches past the picture's
            // sides.
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5)));
            const int to = std::min(kSize - 1, static_cast<int>(std::floor(crossings[i + 1] - 0.5)));
            for (int x = from; x <= to; ++x)
                mask[static_cast<std::size_t>(y) * kSize + x] ^= 1;
        }
    }
}

// Round and oval blobs, some with holes, some overlapping.
Mask Blobs()
{
    Mask mask(static_cast<std::size_t>(kSize) * kSize, 0);
    // The draws below are taken in a fixed order (centre, radii, turn); adding, removing or
    // reordering one changes every blob after it.
    Random random(7);
    Polygons polygons;
    for (int i = 0; i < 600; ++i) {
        const double cx = random.Next() * kSize;
        const double cy = random.Next() * kSize;
        const double rx = 8 + random.Next() * 50;
        const double ry = 8 + random.Next() * 50;
        // Half a turn is enough, as an ellipse turned by 180 degrees covers itself.
        const double turn = random.Next() * 3.14159;
        std::vector<std::pair<double, double>> ellipse;
        for (int k = 0; k < 96; ++k) {
            const double a = k * 2 * 3.14159265358979 / 96;
            const double x = rx * std::cos(a), y = ry * std::sin(a);
            ellipse.emplace_back(cx + x * std::cos(turn) - y * std::sin(turn),
                                 cy + x * std::sin(turn) + y * std::cos(turn));
        }
        // Stored as a copy, because the same points are shrunk in place below to make the hole.
        polygons.push_back(ellipse);
        // Every third blob gets a half-size copy of itself about the same centre. The even-odd
        // rule turns the pair into a ring, so the 600 blobs make 800 polygons.
        if (i % 3 == 0) {
            for (auto& p : ellipse)
                p = {cx + (p.first - cx) * 0.5, cy + (p.second - cy) * 0.5};
            polygons.push_back(ellipse);
        }
    }
    // All polygons are filled in one pass, so parity is taken over the whole set: where two solid
    // blobs overlap, the shared area becomes background and adds boundaries to trace.
    FillEvenOdd(mask, polygons);
    return mask;
}

// Lines of text: the committed letter outlines at several sizes.
Mask Text()
{
    Mask mask(static_cast<std::size_t>(kSize) * kSize, 0);
    Polygons polygons;
    std::vector<LetterOutline> letters;
    for (LetterFont font : {LetterFont::Sans, LetterFont::Serif, LetterFont::Bold})
        for (char c : CommittedLetters(font))
            letters.push_back(LoadLetterOutline(c, font));
    double y = 20;
    int line = 0;
    // A line starts below 1850 and is at most 115 pixels high, so it ends below 1965 and no line
    // is cut off at the picture's edge.
    while (y < kSize - 150) {
        // Heights run 40, 65, 90, 115 and then repeat. With the step of 1.3 heights, the first
        // lines start at 20, 72, 156.5 and 273.5.
        const double height = 40 + (line % 4) * 25;  // pixels of a letter's box
        double x = 20;
        for (std::size_t i = 0; x < kSize - 150; ++i) {
            // Each line starts seven letters further into the list, so that the lines do not
            // repeat one another.
            const LetterOutline& letter = letters[(i + static_cast<std::size_t>(line) * 7) % letters.size()];
            double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
            for (const auto& contour : letter.contours)
                for (const auto& p : contour) {
                    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
                }
            // The scale below divides by the box's height, so an outline without points or height
            // is passed over, and x stays where it is.
            if (letter.contours.empty() || maxY <= minY)
                continue;
            const double scale = height / (maxY - minY);
            for (const auto& contour : letter.contours) {
                std::vector<std::pair<double, double>> polygon;
                for (const auto& p : contour)
                    polygon.emplace_back(x + (p.x - minX) * scale, y + (p.y - minY) * scale);
                polygons.push_back(polygon);
            }
            x += (maxX - minX) * scale + height * 0.15;
        }
        y += height * 1.3;
        ++line;
    }
    FillEvenOdd(mask, polygons);
    return mask;
}

// Both pictures are made on the first call, whichever is asked for, and kept until the program
// ends, so the references stay valid. Callers fetch their picture before their timing loop, which
// keeps the drawing out of the times.
const Mask& Picture(int which)
{
    static const Mask blobs = Blobs();
    static const Mask text = Text();
    return which == 0 ? blobs : text;
}

// The mask's 0 and 1 become the pixel values unchanged, and its row order is kept: mask row 0 goes
// to image row 0.
std::unique_ptr<imgIndexedImage> IndexedImage(const Mask& mask)
{
    auto image = std::make_unique<imgIndexedImage>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        std::memcpy(image->Row(y), mask.data() + static_cast<std::size_t>(y) * kSize, kSize);
    return image;
}

// Adds up the spans of all fitted contours; a boundary that yields no contour adds nothing. The
// sum gives the benchmarks a result to keep and a counter to show.
int FitAll(const ImageBoundaryList& list)
{
    int spans = 0;
    for (const auto& boundary : list)
        if (const auto contour = dz::import::FitBoundaryCurve(boundary.get()))
            spans += contour->GetSpanCount();
    return spans;
}

// Times the boundary extraction alone: the image and the tracer are made once, before the loop,
// while each pass makes and frees its own list.
void OursExtract(benchmark::State& state)
{
    const auto image = IndexedImage(Picture(static_cast<int>(state.range(0))));
    ImgBoundaryTracer tracer(*image, false);
    std::size_t count = 0;
    for (auto _ : state) {
        // The limit of 2.1 lies between 2 and 3, so areas of 2 pixels fall below it and areas of 3
        // above it, with no comparison of equal values.
        const auto list = tracer.FindBoundaries(1, kNoise + 0.1, nullptr);
        count = list ? list->size() : 0;
        benchmark::DoNotOptimize(count);
    }
    state.counters["boundaries"] = static_cast<double>(count);
}

// Times the fitting alone. The boundaries are extracted once before the loop, and FitAll takes
// them as const, so each pass fits the same input.
void OursFit(benchmark::State& state)
{
    const auto image = IndexedImage(Picture(static_cast<int>(state.range(0))));
    ImgBoundaryTracer tracer(*image, false);
    const auto list = tracer.FindBoundaries(1, kNoise + 0.1, nullptr);
    int spans = 0;
    for (auto _ : state) {
        spans = FitAll(*list);
        benchmark::DoNotOptimize(spans);
    }
    state.counters["spans"] = spans;
}

// Extraction and fitting in one pass, the counterpart of PotraceTrace. Both sides prepare their
// input picture before the loop and free their results inside it.
void OursTrace(benchmark::State& state)
{
    const auto image = IndexedImage(Picture(static_cast<int>(state.range(0))));
    ImgBoundaryTracer tracer(*image, false);
    int spans = 0;
    for (auto _ : state) {
        const auto list = tracer.FindBoundaries(1, kNoise + 0.1, nullptr);
        spans = list ? FitAll(*list) : 0;
        benchmark::DoNotOptimize(spans);
    }
    state.counters["spans"] = spans;
}

// Packs the mask into libpotrace's bitmap before the loop, then times the tracing and the freeing
// of its result. The mask's rows already run from the bottom, as libpotrace expects, so no row is
// flipped.
void PotraceTrace(benchmark::State& state)
{
    const Mask& mask = Picture(static_cast<int>(state.range(0)));
    constexpr int kBits = 8 * sizeof(potrace_word);
    // Rounds up to whole words: with 64-bit words, 2000 pixels take (2000 + 63) / 64 = 32.
    const int words = (kSize + kBits - 1) / kBits;
    std::vector<potrace_word> map(static_cast<std::size_t>(words) * kSize, 0);
    // The leftmost pixel of a word is its highest bit. With 64-bit words, x = 65 sets bit 63 - 1 =
    // 62 of word 1.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (mask[static_cast<std::size_t>(y) * kSize + x])
                map[static_cast<std::size_t>(y) * words + x / kBits] |= potrace_word{1} << (kBits - 1 - x % kBits);
    // The bitmap points into map without owning it, so map has to outlive every trace.
    potrace_bitmap_t bitmap{kSize, kSize, words, map.data()};
    potrace_param_t* param = potrace_param_default();
    param->turdsize = kNoise;
    param->alphamax = kDefaultTraceCornerLimit;
    param->opticurve = 1;
    param->opttolerance = kDefaultTracePixelTolerance;
    int segments = 0;
    for (auto _ : state) {
        potrace_state_t* result = potrace_trace(param, &bitmap);
        segments = 0;
        // A trace that did not finish counts as 0 segments, which shows in the counter.
        if (result != nullptr && result->status == POTRACE_STATUS_OK)
            for (potrace_path_t* path = result->plist; path != nullptr; path = path->next)
                segments += path->curve.n;
        potrace_state_free(result);
        benchmark::DoNotOptimize(segments);
    }
    potrace_param_free(param);
    state.counters["segments"] = segments;
}

// The tracing form's path: the picture doubled, its boundaries traced with
// halving, fitted and placed into a 200 x 200 box.
void FormTrace(benchmark::State& state)
{
    const Mask& mask = Picture(static_cast<int>(state.range(0)));
    QImage picture(kSize, kSize, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // QImage counts rows from the top and the mask from the bottom, so image row 0 takes mask row
    // 1999. Asking scanLine for each row allows for any padding between rows.
    for (int row = 0; row < kSize; ++row)
        std::memcpy(picture.scanLine(row), mask.data() + static_cast<std::size_t>(kSize - 1 - row) * kSize, kSize);
    vcColourTable stored{};
    // Every entry is white except index 1, which is black, matching the picture's own two colours.
    stored.fill(utPaletteEntry{255, 255, 255, 0});
    stored[1] = utPaletteEntry{0, 0, 0, 0};
    int contours = 0;
    for (auto _ : state) {
        bool cancelled = false;
        // Made anew in each pass because the trace takes the image over by move; its making is
        // thus part of the time.
        auto image = MakeThresholdImage(picture, stored, 0.5, {});
        const auto group = TraceFitVectorsImage(std::move(*image), kNoise, geBox2(0, 0, 200, 200), kSize, kSize,
                                                nullptr, cancelled);
        contours = group ? group->Count() : 0;
        benchmark::DoNotOptimize(contours);
    }
    state.counters["contours"] = contours;
}

// ---- Scanned pages -----------------------------------------------------------

constexpr double kPageWidthMm = 210.0;
constexpr double kPageHeightMm = 297.0;
// Leaves 180 x 267 mm for the text.
constexpr double kMarginMm = 15.0;
// Letter heights of the page's lines, in turn.
constexpr double kLineHeightsMm[] = {3.0, 4.0, 6.0, 9.0};
constexpr double kLimitTime = 1.5;
constexpr double kLimitMemory = 2.0;

// The letters of the three committed fonts, each with its box.
struct BoxedLetter {
    // The box is kept beside the outline because a page uses each letter many times and needs its
    // size before placing it.
    LetterOutline outline;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

const std::vector<BoxedLetter>& PageLetters()
{
    static const std::vector<BoxedLetter> letters = [] {
        std::vector<BoxedLetter> list;
        for (LetterFont font : {LetterFont::Sans, LetterFont::Serif, LetterFont::Bold})
            for (char c : CommittedLetters(font)) {
                // The box starts inside out, so the first point sets all four sides.
                BoxedLetter b{LoadLetterOutline(c, font), 1e300, 1e300, -1e300, -1e300};
                for (const auto& contour : b.outline.contours)
                    for (const auto& p : contour) {
                        b.minX = std::min(b.minX, p.x), b.maxX = std::max(b.maxX, p.x);
                        b.minY = std::min(b.minY, p.y), b.maxY = std::max(b.maxY, p.y);
                    }
                // Letters without height are left out here, which lets Page divide by the height
                // unchecked.
                if (!b.outline.contours.empty() && b.maxY > b.minY)
                    list.push_back(std::move(b));
            }
        return list;
    }();
    return letters;
}

// Fills one letter's polygons even-odd into the picture's rows (black is
// index 1), sampling each pixel at its centre; rows count from the top.
void FillLetter(QImage& picture, const Polygons& polygons)
{
    // Limits the scan to the rows the letter covers; a page at 1200 dpi has 14031 rows, and going
    // through them all for each letter would be slow.
    double top = 1e300, bottom = -1e300;
    for (const auto& polygon : polygons)
        for (const auto& p : polygon)
            top = std::min(top, p.second), bottom = std::max(bottom, p.second);
    std::vector<double> crossings;
    const int first = std::max(0, static_cast<int>(std::floor(top)));
    const int last = std::min(picture.height() - 1, static_cast<int>(std::ceil(bottom)));
    for (int row = first; row <= last; ++row) {
        RowCrossings(polygons, row + 0.5, crossings);
        uchar* line = picture.scanLine(row);
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5)));
            const int to = std::min(picture.width() - 1, static_cast<int>(std::floor(crossings[i + 1] - 0.5)));
            // Flipping the pixels relies on a white background and on letters that stay apart: a
            // pixel covered by two letters would turn white again.
            for (int x = from; x <= to; ++x)
                line[x] ^= 1;
        }
    }
}

// An A4 page of text lines at the resolution: the same letters at the same
// sizes in millimetres whatever the resolution, as a scanner gives them.
QImage Page(int dpi)
{
    const double pixelsPerMm = dpi / 25.4;
    // The size is cut to whole pixels: 2480 x 3507 at 300 dpi, 9921 x 14031 at 1200.
    QImage picture(static_cast<int>(kPageWidthMm * pixelsPerMm), static_cast<int>(kPageHeightMm * pixelsPerMm),
                   QImage::Format_Indexed8);
    picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // A new QImage's pixels are uninitialised, and FillLetter flips what it finds, so the page
    // must be white first.
    picture.fill(0);
    const std::vector<BoxedLetter>& letters = PageLetters();
    double y = kMarginMm;
    std::size_t next = 0;
    for (int line = 0;; ++line) {
        const double height = kLineHeightsMm[static_cast<std::size_t>(line) % std::size(kLineHeightsMm)];
        // Four lines take (3 + 4 + 6 + 9) * 1.4 = 30.8 mm. Eight such groups and three more lines
        // fit, 35 in all; the next, 9 mm high from 279.6, would pass 282.
        if (y + height > kPageHeightMm - kMarginMm)
            break;
        double x = kMarginMm;
        while (true) {
            // The count runs on from line to line. A letter too wide for the rest of its line has
            // already been counted, so the next line starts with the one after it.
            const BoxedLetter& letter = letters[next++ % letters.size()];
            const double scale = height / (letter.maxY - letter.minY);
            const double width = (letter.maxX - letter.minX) * scale;
            if (x + width > kPageWidthMm - kMarginMm)
                break;
            Polygons polygons;
            for (const auto& contour : letter.outline.contours) {
                std::vector<std::pair<double, double>> polygon;
                // Positions are worked out in millimetres and turned into pixels last, so the
                // layout does not depend on the resolution. The letter's y is subtracted because
                // rows count downwards: its lowest point lands at y + height, its highest at y.
                for (const auto& p : contour)
                    polygon.emplace_back((x + (p.x - letter.minX) * scale) * pixelsPerMm,
                                         (y + height - (p.y - letter.minY) * scale) * pixelsPerMm);
                polygons.push_back(std::move(polygon));
            }
            FillLetter(picture, polygons);
            x += width + height * 0.15;
        }
        y += height * 1.4;
    }
    return picture;
}

// Pages are drawn on first use and kept. A std::map does not move its entries when others are
// added, so a returned reference stays valid.
const QImage& PageAt(int dpi)
{
    static std::map<int, QImage> pages;
    auto found = pages.find(dpi);
    if (found == pages.end())
        found = pages.emplace(dpi, Page(dpi)).first;
    return found->second;
}

// The peak heap of one run of each side, by benchmark name, in bytes.
std::map<std::string, long long>& PeakHeap()
{
    // TracePage writes here under names such as "Form/Page/300", and PrintPageMemory looks the two
    // sides up by them.
    static std::map<std::string, long long> peaks;
    return peaks;
}

// One whole run of the form's path, placed into a box of the page's size in millimetres. It
// returns the number of contours, or 0 when there is no image or no result.
int FormTracePage(const QImage& page)
{
    vcColourTable stored{};
    stored.fill(utPaletteEntry{255, 255, 255, 0});
    stored[1] = utPaletteEntry{0, 0, 0, 0};
    auto image = MakeThresholdImage(page, stored, 0.5, {});
    if (!image)
        return 0;
    bool cancelled = false;
    const auto group = TraceFitVectorsImage(std::move(*image), kNoise, geBox2(0, 0, kPageWidthMm, kPageHeightMm),
                                            page.width(), page.height(), nullptr, cancelled);
    return group ? group->Count() : 0;
}

// libpotrace from the page's picture: its bitmap (black pixels set, rows
// from the bottom), traced and freed.
int PotracePage(const QImage& page)
{
    // The bitmap is built inside the function, unlike in PotraceTrace, so that its time and memory
    // count for libpotrace as the threshold image's do for the form.
    constexpr int kBits = 8 * sizeof(potrace_word);
    const int width = page.width();
    const int height = page.height();
    const int words = (width + kBits - 1) / kBits;
    std::vector<potrace_word> map(static_cast<std::size_t>(words) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const uchar* line = page.constScanLine(height - 1 - y);
        potrace_word* row = map.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(words);
        for (int x = 0; x < width; ++x)
            if (line[x] != 0)
                row[x / kBits] |= potrace_word{1} << (kBits - 1 - x % kBits);
    }
    potrace_bitmap_t bitmap{width, height, words, map.data()};
    potrace_param_t* param = potrace_param_default();
    param->turdsize = kNoise;
    param->alphamax = kDefaultTraceCornerLimit;
    param->opticurve = 1;
    param->opttolerance = kDefaultTracePixelTolerance;
    potrace_state_t* result = potrace_trace(param, &bitmap);
    int paths = 0;
    if (result != nullptr && result->status == POTRACE_STATUS_OK)
        for (potrace_path_t* path = result->plist; path != nullptr; path = path->next)
            ++paths;
    potrace_state_free(result);
    potrace_param_free(param);
    return paths;
}

template <typename Run>
void TracePage(benchmark::State& state, const std::string& side, Run run)
{
    const int dpi = static_cast<int>(state.range(0));
    // Fetched before the heap is measured, so that drawing the page and holding its pixels do not
    // count for whichever side runs first.
    const QImage& page = PageAt(dpi);
    const std::string name = side + "/Page/" + std::to_string(dpi);
    int count = 0;
    {
        // One run is measured apart from the timed ones, in a block of its own so that the
        // measuring has ended before the timing loop starts.
        HeapPeakScope heap;
        count = run(page);
        PeakHeap()[name] = heap.PeakBytes();
    }
    for (auto _ : state) {
        count = run(page);
        benchmark::DoNotOptimize(count);
    }
    state.counters["outlines"] = count;
    state.counters["peak MB"] = static_cast<double>(PeakHeap()[name]) / 1e6;
}

void FormPage(benchmark::State& state)
{
    TracePage(state, "Form", FormTracePage);
}

void PotracePageRun(benchmark::State& state)
{
    TracePage(state, "Potrace", PotracePage);
}

// Peak heap of each page's form run against libpotrace's.
void PrintPageMemory()
{
    std::printf("\n%-12s %14s %16s %8s %8s\n", "page", "form (MB)", "libpotrace (MB)", "ratio", "limit");
    // The map sorts its names as text, so the page at 1200 dpi is printed before those at 300 and
    // 600.
    for (const auto& [name, peak] : PeakHeap()) {
        if (!name.starts_with("Form/Page/"))
            continue;
        // Dropping the five characters of "Form/" turns "Form/Page/300" into "Potrace/Page/300". A
        // page without a libpotrace figure, as when a filter left that run out, is skipped, which
        // also keeps the ratio from dividing by zero.
        const auto potrace = PeakHeap().find("Potrace/" + name.substr(5));
        if (potrace == PeakHeap().end() || potrace->second <= 0)
            continue;
        const double ratio = static_cast<double>(peak) / static_cast<double>(potrace->second);
        std::printf("%-12s %14.1f %16.1f %8.2f %8.2f %s\n", name.substr(10).c_str(), peak / 1e6, potrace->second / 1e6,
                    ratio, kLimitMemory, ratio <= kLimitMemory ? "MET" : "MISSED");
    }
}

BENCHMARK(OursExtract)->Name("Extract/blobs")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(OursExtract)->Name("Extract/text")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OursFit)->Name("Fit/blobs")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(OursFit)->Name("Fit/text")->Arg(1)->Unit(benchmark::kMillisecond);
// The names pair the runs: main splits off "Ours/Trace/" and "Potrace/Trace/", and what remains,
// such as "blobs", has to be the same on both sides.
BENCHMARK(OursTrace)->Name("Ours/Trace/blobs")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(PotraceTrace)->Name("Potrace/Trace/blobs")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(OursTrace)->Name("Ours/Trace/text")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PotraceTrace)->Name("Potrace/Trace/text")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FormTrace)->Name("Form/blobs")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(FormTrace)->Name("Form/text")->Arg(1)->Unit(benchmark::kMillisecond);
// The resolution becomes the last part of the run's name, so these names and the ones TracePage
// builds must keep the same form.
BENCHMARK(FormPage)->Name("Form/Page")->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(PotracePageRun)->Name("Potrace/Page")->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter("picture", "ours (ms)", "libpotrace (ms)", [](const std::string& name) {
        // Page runs keep their argument, since the resolution tells them apart; the other runs
        // lose theirs, as "blobs" or "text" already names the picture.
        if (name.starts_with("Form/Page/") || name.starts_with("Potrace/Page/"))
            return SplitByPrefix(name, "Form/", "Potrace/");
        return SplitByPrefix(WithoutArguments(name), "Ours/Trace/", "Potrace/Trace/");
    });
    // The keys are what is left of the page names once the side's prefix is gone, such as
    // "Page/300".
    for (const int dpi : {300, 600, 1200})
        reporter.SetLimit("Page/" + std::to_string(dpi), kLimitTime);
    const int result = RunWithRatios(argc, argv, reporter);
    // Has to follow the runs, which fill in the peaks it prints.
    PrintPageMemory();
    return result;
}
