/*
 * Runs a list of toolpaths through one output sink. The shorter overload supplies a temporary
 * record and hands over to the longer one, which refills the record for each toolpath, opens the
 * sink at the first usable one and closes it when none has failed.
 */
#include "output/mcToolpathOutputDriver.h"

#include "machining/mcToolpath.h"
#include "machining/mcToolpathOutput.h"
#include "machining/mcToolpathOutputData.h"

using namespace dz::output;

bool dz::output::OutputToolpaths(mcToolpathOutput& sink, const std::vector<mcToolpath*>& toolpaths,
                                 const mcMaterialBlock& material, const QString& fileName)
{
    // This record dies when the call returns, so the sink must not use the pointer from Begin
    // afterwards.
    mcToolpathOutputData data;
    return OutputToolpaths(sink, toolpaths, material, fileName, data);
}

bool dz::output::OutputToolpaths(mcToolpathOutput& sink, const std::vector<mcToolpath*>& toolpaths,
                                 const mcMaterialBlock& material, const QString& fileName, mcToolpathOutputData& data,
                                 const mcToolpath** stoppedAt)
{
    if (!fileName.isEmpty())
        data.SetFileName(fileName);
    const mcToolpath* current = nullptr;
    const auto stop = [&] {
        if (stoppedAt != nullptr)
            *stoppedAt = current;
        return false;
    };
    bool begun = false;
    for (mcToolpath* toolpath : toolpaths) {
        if (!toolpath || !data.SetToolpath(*toolpath, material))
            continue;
        // Set after SetToolpath has accepted the toolpath, so a skipped one is never reported in
        // stoppedAt.
        current = toolpath;
        const bool first = !begun;
        if (first) {
            if (!sink.Begin(&data, toolpath))
                return stop();
            begun = true;
        } else if (!sink.NextToolpath(&data)) {
            return stop();
        }
        if (!toolpath->Output(&sink, first))
            return stop();
    }
    // An empty or wholly skipped list leaves stoppedAt unwritten, so the caller must initialise
    // it.
    if (!begun)
        return false;
    return sink.End() || stop();
}
