#pragma once
// The machine-wide lock of one printer: every process that talks to the same
// engraver through this library takes it for each command transaction, so
// two programs take turns command by command (NamedFileLock, named after the
// printer, in /run/lock in the libraries).

#include "platform/NamedFileLock.h"

namespace device {

using PrinterLock = ::NamedFileLock;

} // namespace device
