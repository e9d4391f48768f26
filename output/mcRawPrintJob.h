#pragma once
// Sends a machine file to a printer queue as one raw print job, in chunks
// of up to 10240 bytes, as the engraver's queue expects it. The print
// server is reached through a port that tests replace: the program's port
// talks to CUPS (the default server) with a raw document.
//
// CONTRACT
// - Every step is checked: a queue that cannot be opened (287), a job that
//   cannot be started, a file that cannot be read, a chunk the server does
//   not take or a document it does not accept each show their message and
//   fail; a job that was started is then cancelled, so that nothing half
//   sent is printed.
// - Success only when the whole file was sent and the server accepted the
//   document.

#include "platform/Export.h"

#include <QString>

#include <memory>

class DZ_EXPORT mcRawJobPort {
public:
    virtual ~mcRawJobPort() = default;
    // Whether the server knows the queue.
    virtual bool Open(const QString& printer) = 0;
    // Creates the job and starts its one raw document.
    virtual bool Start(const QString& title) = 0;
    virtual bool Write(const char* data, int size) = 0;
    // Ends the document; false when the server refuses it.
    virtual bool Finish() = 0;
    // Withdraws a started job (on a fresh connection when the job's own is
    // in the middle of a request).
    virtual void Cancel() = 0;
};

namespace dz::output {

// A port to the default CUPS server.
DZ_EXPORT std::unique_ptr<mcRawJobPort> MakeCupsRawJobPort();

} // namespace dz::output

// The largest chunk a write sends.
inline constexpr int kSpoolChunkBytes = 10240;

namespace dz::output {

// Fails without a message for an empty path, printer or driver name.
DZ_EXPORT bool SpoolFileToPrinter(const QString& documentName, const QString& path, const QString& printer,
                                  const QString& driver, mcRawJobPort& port);

} // namespace dz::output
