#pragma once
// A stream of a compound file as an archive's byte stream. A stream opened
// from a compound file read for loading can only be read; a stream created in
// a compound file being written can only be written. The compound file
// (utSSFile) attaches the stream; the caller builds an archive on it and
// closes it when done.
//
// IMPLEMENTATION DETAILS
// Archives read and write a few bytes at a time. Reads are served from a
// block read ahead from libgsf; writes gather in the stream's
// CompoundStreamOutput, which the compound file shares so that it can end
// a stream its caller left open. Both are lent to the archive as windows.

#include "platform/CFile.h"
#include "platform/Export.h"

#include <cstdint>
#include <memory>
#include <vector>

struct _GsfInput;
class CompoundStreamOutput;

class DZ_EXPORT COleStreamFile : public CFile {
public:
    COleStreamFile() = default;
    ~COleStreamFile() override;
    COleStreamFile(const COleStreamFile&) = delete;
    COleStreamFile& operator=(const COleStreamFile&) = delete;

    bool IsOpen() const { return input_ != nullptr || output_ != nullptr; }
    bool IsWritable() const { return output_ != nullptr; }
    // Ends the stream. For a written stream, false when its bytes could not
    // be handed to the compound file.
    bool Close();

    std::int64_t Read(void* buffer, std::int64_t count) override;
    // Throws ArchiveException(writeFailed) on a stream that is not writable
    // or when the compound file refuses the bytes.
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t GetPosition() const override;
    std::int64_t GetLength() const override;

    // For the compound file: the stream takes over the reference it is given
    // (closing any stream it had), or shares the output.
    void AttachInput(_GsfInput* input);
    void AttachOutput(std::shared_ptr<CompoundStreamOutput> output);

private:
    // Appends count bytes from libgsf to the bytes held; false, the block
    // as it was, when libgsf cannot give them.
    bool ReadAhead(std::int64_t count);
    std::int64_t Held() const { return ahead_.end - ahead_.next; }

    _GsfInput* input_ = nullptr;
    std::shared_ptr<CompoundStreamOutput> output_;
    // Bytes read ahead: [ahead_.next, ahead_.end) inside block_ come next.
    std::vector<std::uint8_t> block_;
    // Reads shorter than the block are served from it. The first block is
    // small, so that a short stream takes little memory; each refill
    // doubles it (up to a limit), so that a long stream costs few calls
    // into the compound file, each of them a call into the system.
    static constexpr std::int64_t kFirstBlockBytes = 64 * 1024;
    // The bytes the next read ahead asks for.
    std::int64_t blockBytes_ = kFirstBlockBytes;
    Window ahead_;
};
