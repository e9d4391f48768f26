#include "platform/COleStreamFile.h"

#include "platform/ArchiveException.h"
#include "platform/CompoundStreamOutput.h"

#include <gsf/gsf-input.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads shorter than this are served from a block of this size.
constexpr std::int64_t kBlockBytes = 64 * 1024;

} // namespace

COleStreamFile::~COleStreamFile()
{
    Close();
}

bool COleStreamFile::Close()
{
    bool ok = true;
    if (output_) {
        ok = output_->Close();
        output_.reset();
    }
    if (input_) {
        g_object_unref(input_);
        input_ = nullptr;
    }
    block_.clear();
    blockAt_ = 0;
    return ok;
}

void COleStreamFile::AttachInput(GsfInput* input)
{
    Close();
    input_ = input;
}

void COleStreamFile::AttachOutput(std::shared_ptr<CompoundStreamOutput> output)
{
    Close();
    output_ = std::move(output);
}

std::int64_t COleStreamFile::Read(void* buffer, std::int64_t count)
{
    if (!input_ || count <= 0)
        return 0;
    const std::int64_t n = std::min<std::int64_t>(count, Remaining());
    if (n <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const auto held = static_cast<std::int64_t>(block_.size() - blockAt_);
    if (n > held) {
        const std::int64_t needed = n - held;
        const std::int64_t ahead = std::min<std::int64_t>(kBlockBytes, gsf_input_remaining(input_));
        // A block may reach a damaged sector the record itself does not:
        // then the record's own bytes are read alone, as a large record's
        // are. A damaged sector chain gives no bytes; the archive then
        // reports the record as cut short.
        if (needed >= ahead || !ReadAhead(ahead)) {
            if (!gsf_input_read(input_, static_cast<size_t>(needed), out + held))
                return 0;
            if (held > 0)
                std::memcpy(out, block_.data() + blockAt_, static_cast<std::size_t>(held));
            block_.clear();
            blockAt_ = 0;
            return n;
        }
    }
    std::memcpy(out, block_.data() + blockAt_, static_cast<std::size_t>(n));
    blockAt_ += static_cast<std::size_t>(n);
    return n;
}

bool COleStreamFile::ReadAhead(std::int64_t count)
{
    block_.erase(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(blockAt_));
    blockAt_ = 0;
    const std::size_t kept = block_.size();
    block_.resize(kept + static_cast<std::size_t>(count));
    if (gsf_input_read(input_, static_cast<size_t>(count), block_.data() + kept))
        return true;
    block_.resize(kept);
    return false;
}

void COleStreamFile::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return;
    if (!output_)
        throw ArchiveException(ArchiveException::Cause::writeFailed, "compound-file stream not open for writing");
    output_->Write(buffer, count);
}

std::int64_t COleStreamFile::GetPosition() const
{
    if (input_)
        return gsf_input_tell(input_) - static_cast<std::int64_t>(block_.size() - blockAt_);
    if (output_)
        return output_->Tell();
    return 0;
}

std::int64_t COleStreamFile::GetLength() const
{
    if (input_)
        return gsf_input_size(input_);
    if (output_)
        return output_->Size();
    return 0;
}
