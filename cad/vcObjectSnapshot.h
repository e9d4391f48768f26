#pragma once
// Drawing objects kept as stored bytes: the undo states' snapshots and the
// in-memory copies of a selection. The bytes are an int32 version 1 and a
// vcCadObjectList written through the archive's object writer, each object
// with its layer GUID inside.

#include "platform/Export.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

class CArchive;
class vcCadObjectList;

// The bytes `write` stores through an archive, after the snapshot version;
// nothing when the archive fails.
std::optional<QByteArray> StoreSnapshotBytes(const std::function<void(CArchive&)>& write);
// Checks the snapshot version and reads the rest through `read`; false for
// another version or when the archive fails.
bool LoadSnapshotBytes(const QByteArray& snapshot, const std::function<void(CArchive&)>& read);

namespace dz::cad {

// Nothing for a null or empty list or when the archive fails.
DZ_EXPORT std::optional<QByteArray> WriteObjectSnapshot(const vcCadObjectList* list);
// A new owning list, or null for another version or any archive error.
DZ_EXPORT std::unique_ptr<vcCadObjectList> ReadObjectSnapshot(const QByteArray& snapshot);

// Copies of the objects, made through their stored form so that every kind
// copies (also those that cannot Clone), with new GUIDs (groups renew their
// members' too), not selected, each still naming its layer. Null for a null
// or empty list. Used where a command places copies of the selection (copy
// drags, mirror, array copies, pasting along vectors).
DZ_EXPORT std::unique_ptr<vcCadObjectList> CopyObjectsWithNewIds(const vcCadObjectList* source);

} // namespace dz::cad
