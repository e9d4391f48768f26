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
// - A write the disk file refuses fails the libgsf call; DiskFileOutputError
//   then tells why, as the system said it.

#include "platform/Export.h"

#include <QString>

struct _GsfOutput;
class CDiskFile;

namespace dz::platform {

// A new output with one reference for the caller; null when libgsf cannot
// make it.
DZ_EXPORT _GsfOutput* NewDiskFileOutput(CDiskFile& file);
// Why the last write failed; empty when none did.
DZ_EXPORT QString DiskFileOutputError(_GsfOutput* output);

} // namespace dz::platform
