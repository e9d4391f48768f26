#include "import/CadImportMemory.h"

#include "geometry/vdBezierSpan.h"
#include "import/CadDrawing.h"
#include "import/CadDxfItems.h"
#include "util/utMemoryBudget.h"

#include <algorithm>
#include <utility>

namespace {

// What the allocator adds to each block it hands out.
constexpr std::int64_t kBlockOverhead = 16;
// A span: the largest span class, and its node in the contour's list.
constexpr std::int64_t kSpanBytes =
    static_cast<std::int64_t>(sizeof(vdBezierSpan) + 3 * sizeof(void*)) + 2 * kBlockOverhead;

// The file's text is held as bytes and as the scan's checked text (the
// library reads the latter in place); a record's pairs as our own readers
// take them are some 24 bytes for every few characters of it, up to three
// times its text; the values collected from it (doubles of a few
// characters each, strings) take about as much as the text again.
constexpr std::int64_t kTextCopies = 5;

std::int64_t& BudgetSetting()
{
    static std::int64_t bytes = 0;
    return bytes;
}

} // namespace

std::int64_t dz::import::CollectedBytes(std::int64_t textBytes, std::int64_t entities)
{
    const auto itemBytes = static_cast<std::int64_t>(sizeof(cad_detail::DxfItem)) + kBlockOverhead;
    return kTextCopies * textBytes + entities * itemBytes;
}

std::int64_t dz::import::PathBytes(const vdContour& path)
{
    return static_cast<std::int64_t>(sizeof(vdContour) + sizeof(void*)) + kBlockOverhead +
           static_cast<std::int64_t>(path.GetSpanCount()) * kSpanBytes;
}

std::int64_t dz::import::SpanBytes()
{
    return kSpanBytes;
}

std::int64_t dz::import::EntityBytes(const CadEntity& entity)
{
    std::int64_t bytes = static_cast<std::int64_t>(sizeof(CadEntity)) + kBlockOverhead;
    bytes += static_cast<std::int64_t>(entity.vertices.capacity() * sizeof(CadVertex));
    bytes += entity.customData.capacity();
    for (const auto& path : entity.paths)
        if (path)
            bytes += PathBytes(*path);
    return bytes;
}

std::int64_t dz::import::ImportBudgetBytes()
{
    if (BudgetSetting() > 0)
        return BudgetSetting();
    return std::min(kImportBudgetBytes, dz::util::MemoryHeadroom() / 4 * 3);
}

std::int64_t dz::import::SetImportBudgetBytes(std::int64_t bytes)
{
    return std::exchange(BudgetSetting(), bytes);
}
