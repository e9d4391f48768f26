#pragma once
// What a drawing import keeps in memory, as its budget (utMemoryBudget)
// counts it: the reader charges each entity of the file as it collects it
// and the paths it makes of it; the document's walk charges each object it
// makes and gives back an entity's share once the entity's paths are in
// the document. A drawing that would take more than the budget fails with
// its message instead of leaving the program without memory.
//
// CONTRACT
// - Estimates are the sizes of the structures, their allocations and the
//   allocator's share of each: they grow with the spans, vertices and text
//   an entity holds, so no entity's memory escapes the count.
// - ImportBudgetBytes is the budget of one import: kImportBudgetBytes, or
//   three quarters of what the process may still allocate where that is
//   less (a small machine, a memory limit set on the program).

#include "platform/Export.h"

#include <cstdint>
#include <memory>
#include <vector>

class vdContour;
struct CadEntity;

namespace dz::import {

// A drawing that needs more is too big for this program: a few million
// objects, well beyond any job the machines it drives can cut.
inline constexpr std::int64_t kImportBudgetBytes = std::int64_t{3} << 30;

// What the reader keeps of a file while it reads it: its text in the forms
// the reading passes it through, and each of its entities as collected.
DZ_EXPORT std::int64_t CollectedBytes(std::int64_t textBytes, std::int64_t entities);
// One path with its spans.
DZ_EXPORT std::int64_t PathBytes(const vdContour& path);
// One span of a path.
DZ_EXPORT std::int64_t SpanBytes();
// An entity of the drawing with its vertices, data and paths.
DZ_EXPORT std::int64_t EntityBytes(const CadEntity& entity);
DZ_EXPORT std::int64_t ImportBudgetBytes();
// Sets the budget of the imports that follow, 0 for ImportBudgetBytes's
// own; returns the previous setting. Tests import small drawings against a
// small budget.
DZ_EXPORT std::int64_t SetImportBudgetBytes(std::int64_t bytes);

} // namespace dz::import
