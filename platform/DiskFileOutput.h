#pragma once
// A libgsf output that writes a CDiskFile being saved, for a compound file
// whose bytes go to the save's temporary file as they are made instead of
// gathering in memory first (a large project would need as much memory
// again as its file, all of it fresh).
//
// CONTRACT
// - Bytes land where the output stands; a seek past the end leaves zeros
//   in the gap once bytes are written after it.
// - The disk file must outlive the output; the output never commits or
//   aborts it.
// - A write the disk file refuses is answered as taken, and so is every
//   write after it, each dropped: libgsf keeps its offsets moving and its
//   close ends, whatever the disk did. DiskFileOutputFailed then says the
//   file failed (the disk file's commit fails too), and DiskFileOutputError
//   tells why, as the system said it.

#include "platform/Export.h"

#include <QString>

struct _GsfOutput;
class CDiskFile;

namespace dz::platform {

// A new output with one reference for the caller; null when libgsf cannot
// make it.
DZ_EXPORT _GsfOutput* NewDiskFileOutput(CDiskFile& file);
// Whether a write failed: the save cannot succeed any more.
DZ_EXPORT bool DiskFileOutputFailed(_GsfOutput* output);
// Why the first write failed; empty when none did.
DZ_EXPORT QString DiskFileOutputError(_GsfOutput* output);

} // namespace dz::platform
