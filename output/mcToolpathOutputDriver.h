#pragma once
// The order in which every driver hands toolpaths to an output sink (the
// saver writing a machine file, the simulation of a list): one record for
// the run, refilled for each toolpath; Begin with the first, its moves,
// then for each further toolpath NextToolpath and its moves, and End.

#include "platform/Export.h"

#include <QString>

#include <vector>

class mcToolpath;
class mcToolpathOutput;
class mcMaterialBlock;
class mcToolpathOutputData;

namespace dz::output {

// Drives the sink over the toolpaths, cut from the material, in order. A
// toolpath without a tool
// is left out (nothing of it reaches the sink). The file name, when not
// empty, goes into the record. False when there is nothing to output, or
// when Begin, NextToolpath or a toolpath's output fails: the run then ends
// without End, so that a post-processor leaves no file. Otherwise End's
// answer.
DZ_EXPORT bool OutputToolpaths(mcToolpathOutput& sink, const std::vector<mcToolpath*>& toolpaths,
                               const mcMaterialBlock& material, const QString& fileName);
// The same with the caller's record, which carries settings of the run
// (the rotary wrap) into every toolpath's output. When the run fails,
// stoppedAt (when given) names the toolpath being output then (the last
// one when End failed).
DZ_EXPORT bool OutputToolpaths(mcToolpathOutput& sink, const std::vector<mcToolpath*>& toolpaths,
                               const mcMaterialBlock& material, const QString& fileName, mcToolpathOutputData& data,
                               const mcToolpath** stoppedAt = nullptr);

} // namespace dz::output
