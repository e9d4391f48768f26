#pragma once
// Writes toolpaths into one machine file through a post-processor of the
// list, and picks the toolpaths a save writes: the current toolpath, or
// every visible toolpath in list order.
//
// CONTRACT
// - The file is written through the post-processor's save file: it appears
//   (or replaces an older one) only when every toolpath was written.
// - A post-processor that fails to read shows "ERROR: failed to initialise
//   post processor" and writes nothing.
// - A toolpath with a value that is not a finite number writes nothing (no
//   file, an older one kept).

#include "platform/Export.h"

#include <QString>

#include <vector>

class mcMaterialBlock;
class mcToolpath;
class mcToolpathManager;
class mcToolpathOutputData;
struct mcPostPInfo;

namespace dz::output {

// Without visibleOnly the manager's current toolpath alone; with it every
// visible toolpath in manager order. Empty when none.
DZ_EXPORT std::vector<mcToolpath*> OutputToolpathList(const mcToolpathManager& manager, bool visibleOnly);

// The first toolpath calculated while the job was in the other units, by
// the units of the position record it was calculated with; null for none.
// Switching the job's units converts the drawing, not the toolpaths: such a
// toolpath's moves hold numbers in the old units, which a post would write
// as the job's (a cut 2 mm deep written 2 inches deep).
DZ_EXPORT const mcToolpath* FirstCalculatedInOtherUnits(const std::vector<mcToolpath*>& toolpaths, bool metricJob);

// The toolpaths are cut from the material. When the file could not be
// saved, `reason` (when given) says why in words: the toolpath, by the name
// the user sees, that holds a value that is not a finite number, or why the
// disk refused the file.
DZ_EXPORT bool WriteToolpathsFile(const QString& path, const mcPostPInfo& post,
                                  const std::vector<mcToolpath*>& toolpaths, const mcMaterialBlock& material,
                                  mcToolpathOutputData& data, QString* reason = nullptr);

} // namespace dz::output
