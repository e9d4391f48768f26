#pragma once
// Ending a save file (QSaveFile) so that a write that failed never replaces
// the old file.
//
// CONTRACT
// - QSaveFile::commit notices a write that failed at once, but not the flush
//   of its buffered bytes that it makes itself on closing: when that flush
//   fails (a full device, a file-size limit) commit still renames the cut-
//   short file over the old one and returns true. These functions flush
//   first and look at every result; only then do they commit.
// - On any failure the new file is dropped at once (no temporary file stays)
//   and the old file is left as it was; `error`, when given, gets the reason
//   of the first failure.
// - The caller still checks the byte counts of its own writes (a write that
//   went out in part sets no error).

#include "platform/Export.h"

class QByteArray;
class QSaveFile;
class QString;

namespace dz::platform {

// Commits an open save file after flushing it; false when a write, the flush
// or the commit failed.
DZ_EXPORT bool CommitSaveFile(QSaveFile& file, QString* error = nullptr);

// Writes all of `bytes` into an open save file and commits it as above.
DZ_EXPORT bool WriteAndCommitSaveFile(QSaveFile& file, const QByteArray& bytes, QString* error = nullptr);

} // namespace dz::platform
