#pragma once
// Questions to the default print server (CUPS_SERVER, the user's client.conf
// or the local server) about the engraver's queue, and raw jobs sent to it.

#include "device/core/JobSink.h"

#include <optional>
#include <string>

namespace device {

// The queue's "device-uri"; nothing when the server does not know the queue
// or cannot be reached.
std::optional<std::string> QueueDeviceUri(const std::string& printerName);

// Raw jobs through the default print server: one Create-Job, then the bytes
// as one raw document, each Write one request-data write.
class CupsJobSink final : public JobSink {
public:
    std::unique_ptr<RawJob> Start(const std::string& printerName, const std::string& title) override;
};

} // namespace device
