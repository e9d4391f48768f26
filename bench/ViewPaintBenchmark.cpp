// Repainting the 2D view zoomed in on 1% of a job of 10^5 small polygons
// (squares and triangles on four layers, a 1000 x 625 job): the whole
// document against a document that holds only the polygons the view can
// show, painted in the same view state, as the anchor. The two give the
// same pixels (checked and printed), so the ratio (whole / shown only) is
// what the objects outside the view still cost. Printed beside them: the
// whole document drawn into a picture of the view's size with the view's
// mapping (PrintTo, which skips nothing: every object drawn, as every
// repaint did before the layers skipped any), and an empty document's
// paint (background and axes alone).

#include "project/HeadlessDocumentHost.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcPaintedArea.h"
#include "cad/widgets/vcCadView.h"
#include "geometry/vdContour.h"
#include "util/MetricUnits.h"

#include "bench/RatioReporter.h"
#include "bench/SmallPolygonGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

using smallpolygongrid::kLayers;
using smallpolygongrid::kObjects;
using smallpolygongrid::kPerRow;
using smallpolygongrid::kPitch;
using smallpolygongrid::SmallPolygon;

constexpr double kJobWidth = kPerRow * kPitch;
constexpr double kJobHeight = kObjects / kPerRow * kPitch;
// A tenth of the job's width and height: 1% of its area.
constexpr double kZoomShare = 0.1;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
constexpr double kRowLimit = 2.0;


// A document in a view zoomed to the middle 1% of the job; `keep` picks
// the polygons it holds (all for the whole document).
struct ShownDocument {
    HeadlessDocumentHost host;
    std::unique_ptr<KorvaneCadDoc> document;
    vcCadView view;

    template <typename Keep>
    explicit ShownDocument(Keep keep)
    {
        document = std::make_unique<KorvaneCadDoc>(host);
        document->MaterialBlock().SetBlock(true, kJobWidth, kJobHeight, 10, 0, gePoint2(0, 0), 0);
        vcCadLayerManager& layers = document->GetLayerManager();
        for (int l = 0; l < kLayers; ++l)
            layers.GetLayerWithName(QStringLiteral("Capa %1").arg(l + 1));
        for (int i = 0; i < kObjects; ++i) {
            auto polygon = SmallPolygon(i);
            if (keep(polygon->BoundingBox2D()))
                layers.GetLayerWithName(QStringLiteral("Capa %1").arg(i % kLayers + 1))
                    ->AddObject(std::make_unique<vcCadContour>(std::move(polygon)));
        }
        view.AttachDocument(document.get());
        view.resize(kViewWidth, kViewHeight);
        view.show();
        QCoreApplication::processEvents();
        view.ZoomToBox(ZoomBox(), 0.0);
        Paint();
    }
    ~ShownDocument() { view.AttachDocument(nullptr); }

    static geBox2 ZoomBox()
    {
        const double w = kJobWidth * kZoomShare;
        const double h = kJobHeight * kZoomShare;
        return geBox2(kJobWidth / 2 - w / 2, kJobHeight / 2 - h / 2, kJobWidth / 2 + w / 2, kJobHeight / 2 + h / 2);
    }

    void Paint()
    {
        view.InvalidateView(true);
        view.viewport()->repaint();
    }

    QImage DrawEverything()
    {
        QImage picture(view.ClientWidth(), view.ClientHeight(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        view.PrintTo(painter);
        return picture;
    }
};

struct Fixture {
    Fixture()
        : previousUnits(dz::util::SetMetricUnitsSource([] { return true; })),
          whole([](const geBox2&) { return true; }),
          // What the whole document's view shows, with the margin objects
          // may draw beyond their boxes: the anchor draws every polygon
          // that can reach a pixel.
          shown([this](const geBox2& box) {
              geBox2 reach = whole.view.GetVisibleBox();
              reach.Expand((vcPaintedArea::kCullMarginPixels + 1) / whole.view.Scale());
              return reach.Intersects(box, true, 0.0);
          }),
          empty([](const geBox2&) { return false; })
    {
    }
    ~Fixture() { dz::util::SetMetricUnitsSource(std::move(previousUnits)); }

    std::function<bool()> previousUnits;
    ShownDocument whole;
    ShownDocument shown;
    ShownDocument empty;
};

std::unique_ptr<Fixture>& FixtureHolder()
{
    static std::unique_ptr<Fixture> fixture;
    return fixture;
}

Fixture& TheFixture()
{
    std::unique_ptr<Fixture>& fixture = FixtureHolder();
    if (!fixture)
        fixture = std::make_unique<Fixture>();
    return *fixture;
}

void PaintOf(benchmark::State& state, ShownDocument Fixture::*which)
{
    ShownDocument& shown = TheFixture().*which;
    for (auto _ : state)
        shown.Paint();
}

void WholePaint(benchmark::State& state)
{
    PaintOf(state, &Fixture::whole);
}
void EveryObjectDrawn(benchmark::State& state)
{
    ShownDocument& whole = TheFixture().whole;
    for (auto _ : state)
        benchmark::DoNotOptimize(whole.DrawEverything());
}
void ShownPaint(benchmark::State& state)
{
    PaintOf(state, &Fixture::shown);
}
void EmptyPaint(benchmark::State& state)
{
    PaintOf(state, &Fixture::empty);
}

BENCHMARK(WholePaint)->Name("Whole/zoomed 1%")->Unit(benchmark::kMillisecond);
BENCHMARK(EveryObjectDrawn)->Name("Whole, every object drawn/zoomed 1%")->Unit(benchmark::kMillisecond);
BENCHMARK(ShownPaint)->Name("Shown/zoomed 1%")->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyPaint)->Name("Empty/zoomed 1%")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    RatioReporter reporter("10^5 polygons", "whole (ms)", "shown only (ms)",
                           [](const std::string& name) { return SplitByPrefix(name, "Whole/", "Shown/"); });
    reporter.SetLimit("zoomed 1%", kRowLimit);
    const int result = RunWithRatios(argc, argv, reporter);
    Fixture& f = TheFixture();
    f.whole.Paint();
    f.shown.Paint();
    std::printf("\nShown only: %d of %d polygons; the whole document's repaint gives the same pixels as it: %s, "
                "as every object drawn: %s\n",
                f.shown.document->GetLayerManager().GetObjectCount(), kObjects,
                f.whole.view.BackBuffer() == f.shown.view.BackBuffer() ? "yes" : "NO",
                f.whole.view.BackBuffer() == f.whole.DrawEverything() ? "yes" : "NO");
    FixtureHolder().reset();
    return result;
}
