#pragma once
// The written side of a compound-file stream: bytes gather in a block of
// memory and reach libgsf in large writes, since every libgsf write passes
// through several layers of type checks and copies. The stream object an
// archive writes to and the compound file that created the stream share
// it, so that whichever of them ends the stream first hands the gathered
// bytes over.
//
// CONTRACT
// - Write keeps bytes or throws ArchiveException(writeFailed) when the
//   stream has ended, libgsf refuses bytes it is handed or the file below
//   has failed (the sink's failure probe, asked at every hand-over: libgsf
//   itself answers a stream's writes as taken whatever its file did); the
//   bytes of a failed hand-over are dropped. So a save onto a full disk
//   stops at the first block the disk refused, not at the close.
// - Close hands over what is gathered and ends the libgsf stream; false
//   when either failed. Discard ends it without handing anything over.
//   Both may be called again and then do nothing.
// - Tell and Size count the gathered bytes as written.
// - The memory that gathers bytes is the stream's write window
//   (GatherWindow): bytes an archive copies into it count as written. It
//   stays at one address until the output is destroyed, and is empty once
//   the stream has ended.

#include "platform/CFile.h"
#include "platform/Export.h"

#include <cstdint>
#include <functional>
#include <memory>

struct _GsfOutput;

class DZ_EXPORT CompoundStreamOutput {
public:
    // True once the file the stream goes into can no longer be written.
    using FailureProbe = std::function<bool()>;

    // Takes over the reference it is given; the probe, when given, is asked
    // only while the stream is open.
    explicit CompoundStreamOutput(_GsfOutput* output, FailureProbe sinkFailed = {});
    ~CompoundStreamOutput();
    CompoundStreamOutput(const CompoundStreamOutput&) = delete;
    CompoundStreamOutput& operator=(const CompoundStreamOutput&) = delete;

    void Write(const void* data, std::int64_t count);
    bool Close();
    void Discard();
    bool IsClosed() const { return output_ == nullptr; }
    std::int64_t Tell() const;
    std::int64_t Size() const;
    CFile::Window& GatherWindow() { return window_; }

private:
    // Hands the gathered bytes to libgsf; false when it refuses them.
    bool Flush();
    void Release();
    std::size_t Pending() const
    {
        return window_.next == nullptr ? 0 : static_cast<std::size_t>(window_.next - block_.get());
    }

    bool SinkFailed() const { return sinkFailed_ && sinkFailed_(); }

    _GsfOutput* output_ = nullptr;
    FailureProbe sinkFailed_;
    // Gathered bytes are [block_, window_.next); window_.end ends the block.
    std::unique_ptr<std::uint8_t[]> block_;
    CFile::Window window_;
};
