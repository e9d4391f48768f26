#include "cad/vcObjectSnapshot.h"

#include "cad/vcCadObjectList.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <exception>

namespace {
constexpr std::int32_t kSnapshotVersion = 1;
} // namespace

std::optional<QByteArray> WriteObjectSnapshot(const vcCadObjectList* list)
{
    if (!list || list->IsEmpty())
        return std::nullopt;
    try {
        CMemFile file;
        CArchive ar(file, CArchive::store);
        ar << kSnapshotVersion;
        ar.WriteObject(list);
        return file.Data();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::unique_ptr<vcCadObjectList> ReadObjectSnapshot(const QByteArray& snapshot)
{
    try {
        CMemFile file(snapshot);
        CArchive ar(file, CArchive::load);
        std::int32_t version = 0;
        ar >> version;
        if (version != kSnapshotVersion)
            return nullptr;
        return ar.ReadOwned<vcCadObjectList>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<vcCadObjectList> CopyObjectsWithNewIds(const vcCadObjectList* source)
{
    const std::optional<QByteArray> bytes = WriteObjectSnapshot(source);
    if (!bytes)
        return nullptr;
    std::unique_ptr<vcCadObjectList> copies = ReadObjectSnapshot(*bytes);
    if (copies)
        copies->AssignNewIds();
    return copies;
}
