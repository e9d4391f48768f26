// The flattening of stored records of up to 4 KB at their worst: engine
// contour records of Bezier segments far too large for the tolerance, and
// tool records whose outline is as large and as curved as a tool may be.
// Each case is a record the readers accept; the times show that none of
// them comes near a second: each prints its time against that limit.

#include "import/veContourData.h"
#include "machining/mcFormTool.h"
#include "machining/mcToolData.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The most segments a 4 KB record holds: (4096 - 216) / 56.
constexpr int kSegmentsIn4KB = 69;
// Tools flatten their outline at 0.001 mm.
constexpr double kToolTolerance = 0.001;

// Bezier segments of the given size, each bent as far as its size allows,
// side by side along x.
std::unique_ptr<veContourData> Beziers(double size)
{
    auto record = veContourData::Create(kSegmentsIn4KB, 0, 0, 0);
    const double step = size / kSegmentsIn4KB;
    for (int i = 0; i < kSegmentsIn4KB; ++i) {
        const double x = i * step;
        record->SetBezier(i, x, 0, {x, size}, {x + step, size});
    }
    record->SetEnd(size, 0, false);
    return record;
}

void ContourRecordGetPoints(benchmark::State& state, double size)
{
    const std::unique_ptr<veContourData> record = Beziers(size);
    std::vector<gePoint2> points;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record->GetPoints(points, kToolTolerance));
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
}

void ContourRecordFlatten(benchmark::State& state, double size)
{
    const std::unique_ptr<veContourData> record = Beziers(size);
    for (auto _ : state)
        benchmark::DoNotOptimize(record->Flatten(false, kToolTolerance));
}

QByteArray Stored(const CObject& object)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&object);
    }
    return file.Data();
}

QByteArray SizedRecord(const veContourData& record)
{
    const QByteArray bytes = record.StoredBytes();
    const auto size = static_cast<std::int32_t>(bytes.size());
    return QByteArray(reinterpret_cast<const char*>(&size), 4) + bytes;
}

// A form tool record whose stored outline (4 KB of Bezier segments, zigzag
// across a metre, as bent as they can be) is read, flattened and sampled,
// as a tool database loads it. The program itself stores outlines
// flattened; such a record comes from outside.
void ToolRecordLoad(benchmark::State& state)
{
    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = 200;
    data.Stepdown = 1;
    data.Stepover = 1;
    auto line = veContourData::Create(1, 0, 0, 0);
    line->SetLine(0, 0, 0);
    line->SetEnd(100, 100, false);
    const mcFormTool tool(*line, data);
    auto outline = veContourData::Create(kSegmentsIn4KB, 0, 0, 0);
    const double step = 999.0 / kSegmentsIn4KB;
    for (int i = 0; i < kSegmentsIn4KB; ++i) {
        const double y = i * step;
        outline->SetBezier(i, i % 2 ? 0.0 : 999.0, y, {0, y + step / 3}, {999, y + 2 * step / 3});
    }
    outline->SetEnd(999, 999, false);
    QByteArray bytes = Stored(tool);
    const QByteArray stored = SizedRecord(*tool.GetShape());
    const qsizetype at = bytes.indexOf(stored);
    if (at < 0) {
        state.SkipWithError("the outline is not in the tool record");
        return;
    }
    bytes.replace(at, stored.size(), SizedRecord(*outline));
    for (auto _ : state) {
        CMemFile in(bytes);
        CArchive ar(in, CArchive::load);
        benchmark::DoNotOptimize(ar.ReadOwned<mcTool>());
    }
    state.counters["record bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(ContourRecordGetPoints, metreSegments, 1000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContourRecordGetPoints, hugeSegments, 1e20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContourRecordFlatten, metreSegments, 1000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ContourRecordFlatten, hugeSegments, 1e20)->Unit(benchmark::kMillisecond);
BENCHMARK(ToolRecordLoad)->Unit(benchmark::kMillisecond);

// Prints each case's time against the second none may come near.
class AgainstSecondReporter : public TimesReporter {
public:
    void Finalize() override
    {
        TimesReporter::Finalize();
        std::printf("\n%-40s %12s %10s\n", "record", "time (ms)", "limit (ms)");
        for (const std::string& name : Names()) {
            const double time = *Time(name);
            std::printf("%-40s %12.2f %10.0f %s\n", name.c_str(), time, kLimitMilliseconds,
                        time <= kLimitMilliseconds ? "MET" : "MISSED");
        }
    }

private:
    static constexpr double kLimitMilliseconds = 1000.0;
};

} // namespace

int main(int argc, char** argv)
{
    AgainstSecondReporter reporter;
    return RunWithRatios(argc, argv, reporter);
}
