#pragma once
// What a killed save leaves, found and removed later. A save writes into a
// temporary file beside its target, named ".<name>.XXXXXX.saving", and
// holds a lock on it (flock) until it is renamed or removed; a process that
// dies lets go of its locks, so a temporary whose lock is free is one that
// no save is writing any more. The next save of the same file removes
// those beside it; a journal folder, where each save in progress keeps a
// link to its temporary, lets the next start of the program remove them
// wherever they are.
//
// CONTRACT
// - Only names of the pattern, whose lock nobody holds, are removed; a save
//   in progress (in this process or another) keeps its file.
// - The journal is off until SetSaveJournalFolder names a folder; a save
//   never fails because its journal entry could not be made.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

namespace dz::platform {

// A new name for the temporary of a save of `target` (a path), in the
// same folder.
DZ_EXPORT QByteArray SaveTemporaryName(const QByteArray& target);
// Whether `fileName` (no folder) is the temporary of a save of a file
// named `targetName`; with an empty targetName, of any file.
DZ_EXPORT bool IsSaveTemporaryName(const QByteArray& fileName, const QByteArray& targetName = {});

// Takes the lock that marks a temporary as being written; false when it
// cannot be had.
DZ_EXPORT bool LockSaveTemporary(int fd);
// Removes the temporaries beside `target` that killed saves of it left;
// how many were removed.
DZ_EXPORT int RemoveLeftSavesOf(const QByteArray& target);

// Sets the journal folder (made when missing; empty: no journal); returns
// the previous one.
DZ_EXPORT QString SetSaveJournalFolder(const QString& folder);
DZ_EXPORT QString SaveJournalFolder();
// A journal entry for the temporary at that path; the entry's path, empty
// when there is no journal or the entry could not be made.
DZ_EXPORT QByteArray AddSaveJournalEntry(const QByteArray& temporary);
DZ_EXPORT void RemoveSaveJournalEntry(const QByteArray& entry);
// Removes every temporary the journal lists that no save holds, and the
// entries of the temporaries that are gone; how many temporaries were
// removed.
DZ_EXPORT int RemoveLeftSavesInJournal();

} // namespace dz::platform
