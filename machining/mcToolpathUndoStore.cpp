#include "machining/mcToolpathUndoStore.h"

#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <exception>

std::optional<QByteArray> mcToolpathUndoStore::TakeToolpath(const GUID& id)
{
    mcToolpath* toolpath = manager_.FindToolpath(id);
    if (!toolpath)
        return std::nullopt;
    CMemFile file;
    try {
        CArchive ar(file, CArchive::store);
        ar.WriteObject(toolpath);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    manager_.RemoveToolpath(id);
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
    return manager_.AddToolpath(toolpath);
}
