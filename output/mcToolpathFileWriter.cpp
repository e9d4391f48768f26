/*
 * Chooses the toolpaths for a save, finds one calculated in the wrong units, and writes a set of
 * them through a post-processor read afresh from its file. WriteToolpathsFile makes its checks
 * before any output starts, then leaves the writing to OutputToolpaths and turns a failure into
 * words.
 */
#include "output/mcToolpathFileWriter.h"

#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathPosData.h"
#include "output/mcConfigPostProcessor.h"
#include "output/mcPostProcessorList.h"
#include "output/mcToolpathOutputDriver.h"
#include "util/MessageBoxes.h"
#include "util/StringFormat.h"

using namespace dz::output;
using dz::util::FillResourceFormat;

namespace {

// "The toolpath %s holds a value that is not a finite number".
constexpr int kNotAFiniteNumber = 47420;

} // namespace

std::vector<mcToolpath*> dz::output::OutputToolpathList(const mcToolpathManager& manager, bool visibleOnly)
{
    std::vector<mcToolpath*> toolpaths;
    if (!visibleOnly) {
        if (mcToolpath* current = manager.GetCurrentToolpath())
            toolpaths.push_back(current);
        return toolpaths;
    }
    for (int i = 0; i < manager.GetCount(); ++i) {
        mcToolpath* toolpath = manager.GetToolpath(i);
        if (toolpath != nullptr && toolpath->IsVisible())
            toolpaths.push_back(toolpath);
    }
    return toolpaths;
}

const mcToolpath* dz::output::FirstCalculatedInOtherUnits(const std::vector<mcToolpath*>& toolpaths, bool metricJob)
{
    // For a metric job, toolpaths with InMM true, false, false give the second one. Null entries
    // are skipped.
    for (const mcToolpath* toolpath : toolpaths)
        if (toolpath != nullptr && toolpath->GetPosData().InMM != metricJob)
            return toolpath;
    return nullptr;
}

bool dz::output::WriteToolpathsFile(const QString& path, const mcPostPInfo& post, const std::vector<mcToolpath*>& toolpaths,
                                    const mcMaterialBlock& material, mcToolpathOutputData& data, QString* reason)
{
    // This and the other early exits leave the reason untouched, so a caller cannot count on text
    // after each failure.
    if (path.isEmpty() || toolpaths.empty())
        return false;
    mcConfigPostProcessor postProcessor(post.path);
    if (postProcessor.ReadingFailed()) {
        dz::util::MessageBoxText(QStringLiteral("ERROR: failed to initialise post processor"), MB_OK);
        return false;
    }
    // Every toolpath needs its tool; a toolpath without one ends the save.
    for (const mcToolpath* toolpath : toolpaths) {
        if (toolpath == nullptr || toolpath->GetTool() == nullptr)
            return false;
    }
    const mcToolpath* stoppedAt = nullptr;
    // On failure the driver can report the toolpath it stopped at, which supplies the name for the
    // message below.
    if (OutputToolpaths(postProcessor, toolpaths, material, path, data, &stoppedAt))
        return true;
    if (reason == nullptr)
        return false;
    // Asked first because a bad number is a fault of the toolpath, not of the disk; without a
    // known toolpath the name stays empty.
    if (postProcessor.MetNonFiniteNumber())
        *reason = FillResourceFormat(kNotAFiniteNumber, {stoppedAt != nullptr ? stoppedAt->GetName() : QString()});
    else
        *reason = postProcessor.SaveFailureText();
    return false;
}
