/*
 * Moves a toolpath out of the manager into archive bytes and back, reporting archive failures as
 * an empty or false result.
 */
#include "machining/mcToolpathUndoStore.h"

#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <exception>

// Captures the manager by reference, so it must outlive this store.
mcToolpathUndoStore::mcToolpathUndoStore(mcToolpathManager& manager)
    : manager_([&manager]() -> mcToolpathManager& { return manager; })
{
}

std::optional<QByteArray> mcToolpathUndoStore::TakeToolpath(const GUID& id)
{
    // Fetched once, so the lookup and the removal act on the same manager.
    mcToolpathManager& manager = manager_();
    mcToolpath* toolpath = manager.FindToolpath(id);
    if (!toolpath)
        return std::nullopt;
    CMemFile file;
    try {
        CArchive ar(file, CArchive::store);
        ar.WriteObject(toolpath);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Removed only once the bytes are written: a failed store leaves the toolpath listed.
    manager.RemoveToolpath(id);
    return file.Data();
}

bool mcToolpathUndoStore::RestoreToolpath(const QByteArray& stored)
{
    std::unique_ptr<mcToolpath> toolpath;
    try {
        CMemFile file(stored);
        CArchive ar(file, CArchive::load);
        ar >> toolpath;
    } catch (const std::exception&) {
        return false;
    }
    return manager_().AddToolpath(toolpath);
}
