/*
 * Turns object lists into versioned byte arrays and back, in memory. Two helpers own the archive,
 * the version number and the catching of exceptions, so the callbacks supply only the payload.
 * Copying sends a list through both directions and then renews the ids.
 */
#include "cad/vcObjectSnapshot.h"

#include "cad/vcCadObjectList.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <exception>

namespace {
constexpr std::int32_t kSnapshotVersion = 1;
} // namespace

std::optional<QByteArray> StoreSnapshotBytes(const std::function<void(CArchive&)>& write)
{
    try {
        CMemFile file;
        CArchive ar(file, CArchive::store);
        ar << kSnapshotVersion;
        write(ar);
        return file.Data();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool LoadSnapshotBytes(const QByteArray& snapshot, const std::function<void(CArchive&)>& read)
{
    try {
        CMemFile file(snapshot);
        CArchive ar(file, CArchive::load);
        std::int32_t version = 0;
        ar >> version;
        // Checked before the callback runs, so that bytes of another version never reach the
        // object reader.
        if (version != kSnapshotVersion)
            return false;
        read(ar);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<QByteArray> dz::cad::WriteObjectSnapshot(const vcCadObjectList* list)
{
    if (!list || list->IsEmpty())
        return std::nullopt;
    return StoreSnapshotBytes([list](CArchive& ar) { ar.WriteObject(list); });
}

std::unique_ptr<vcCadObjectList> dz::cad::ReadObjectSnapshot(const QByteArray& snapshot)
{
    std::unique_ptr<vcCadObjectList> list;
    // An exception part way through the read ends here as null, whatever the callback had done by
    // then.
    if (!LoadSnapshotBytes(snapshot, [&list](CArchive& ar) { list = ar.ReadOwned<vcCadObjectList>(); }))
        return nullptr;
    return list;
}

std::unique_ptr<vcCadObjectList> dz::cad::CopyObjectsWithNewIds(const vcCadObjectList* source)
{
    const std::optional<QByteArray> bytes = dz::cad::WriteObjectSnapshot(source);
    if (!bytes)
        return nullptr;
    std::unique_ptr<vcCadObjectList> copies = dz::cad::ReadObjectSnapshot(*bytes);
    // Renewed before the caller gets the list, so the copies can stand beside their originals.
    if (copies)
        copies->AssignNewIds();
    return copies;
}
