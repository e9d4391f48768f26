/*
 * Keeps a map from key to a pair of callbacks and passes edit and recalculation requests to the
 * callback found there. A request made before its key is registered shows an error and gives null
 * or false. MachiningTime does not use the map and takes any toolpath.
 */
#include "forms/toolpath/core/uiToolpathFormRegistry.h"

#include "forms/toolpath/core/ToolpathMachiningTime.h"

#include "util/MessageBoxes.h"

void uiToolpathFormRegistry::Register(const QString& key, Entry entry)
{
    entries_[key] = std::move(entry);
}

void uiToolpathFormRegistry::Unregister(const QString& key)
{
    entries_.erase(key);
}

std::unique_ptr<mcToolpathEditForm> uiToolpathFormRegistry::CreateEditForm(const QString& key)
{
    const auto it = entries_.find(key);
    // An entry may leave a callback empty, and calling an empty std::function would throw, so it
    // counts as an unknown key.
    if (it == entries_.end() || !it->second.createEditForm) {
        dz::util::MessageBoxText(QStringLiteral("Unknown toolpath type (Error:134)"));
        return nullptr;
    }
    return it->second.createEditForm();
}

bool uiToolpathFormRegistry::Recalculate(const QString& key, mcToolpath& toolpath, const mcToolpathPosData& posData,
                                         vdProgress* progress)
{
    const auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.recalculate) {
        dz::util::MessageBoxText(QStringLiteral("Unknown toolpath type (Error:1035)"));
        return false;
    }
    return it->second.recalculate(toolpath, posData, progress);
}

int uiToolpathFormRegistry::MachiningTime(mcToolpath& toolpath)
{
    return dz::forms::ToolpathTimeEstimate(toolpath);
}
