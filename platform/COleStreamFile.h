#pragma once
// A stream of a compound file as an archive's byte stream. A stream opened
// from a compound file read for loading can only be read; a stream created in
// a compound file being written can only be written. The compound file
// (utSSFile) attaches the stream; the caller builds an archive on it and
// closes it when done.

#include "platform/CFile.h"
#include "platform/Export.h"

#include <cstdint>

struct _GsfInput;
struct _GsfOutput;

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
    // (closing any stream it had).
    void AttachInput(_GsfInput* input);
    void AttachOutput(_GsfOutput* output);

private:
    _GsfInput* input_ = nullptr;
    _GsfOutput* output_ = nullptr;
};
