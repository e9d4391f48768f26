/*
 * Gathers small writes in one block and hands them to libgsf together; a write of a full block or
 * more goes through directly, after the gathered bytes, so the order is kept. An archive may fill
 * the same block through the window, so the number of gathered bytes is worked out from
 * window_.next. Ending the stream flushes or drops the block, then gives up the libgsf reference
 * and empties the window.
 */
#include "platform/CompoundStreamOutput.h"

#include "platform/ArchiveException.h"

#include <gsf/gsf-output.h>

#include <cstring>
#include <utility>

namespace {

// Large enough that a stream of small records reaches libgsf in few
// writes; writes at least this large go straight through.
constexpr std::size_t kBlockBytes = 64 * 1024;

} // namespace

CompoundStreamOutput::CompoundStreamOutput(GsfOutput* output, FailureProbe sinkFailed)
    : output_(output), sinkFailed_(std::move(sinkFailed)), block_(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockBytes))
{
    window_ = CFile::Window{block_.get(), block_.get() + kBlockBytes};
}

CompoundStreamOutput::~CompoundStreamOutput()
{
    Close();
}

void CompoundStreamOutput::Write(const void* data, std::int64_t count)
{
    if (count <= 0)
        return;
    // libgsf itself would take bytes for a stream it has already ended.
    if (!output_ || (Pending() == 0 && gsf_output_is_closed(output_)))
        throw ArchiveException(ArchiveException::Cause::writeFailed, "compound-file stream not open for writing");
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(window_.end - window_.next)) {
        std::memcpy(window_.next, data, size);
        window_.next += size;
        return;
    }
    // A write is not split: 100 bytes with room for 40 first hand over the 65,496 gathered, then
    // start the emptied block.
    if (!Flush())
        throw ArchiveException(ArchiveException::Cause::writeFailed, "compound-file stream refused the bytes");
    if (size < kBlockBytes) {
        std::memcpy(window_.next, data, size);
        window_.next += size;
        return;
    }
    if (!gsf_output_write(output_, size, static_cast<const guint8*>(data)) || SinkFailed())
        throw ArchiveException(ArchiveException::Cause::writeFailed, "compound-file stream refused the bytes");
}

bool CompoundStreamOutput::Flush()
{
    const std::size_t pending = Pending();
    if (pending == 0)
        return true;
    // The block counts as empty before the hand-over, so refused bytes are dropped and a later
    // Close does not send them again.
    window_.next = block_.get();
    return !gsf_output_is_closed(output_) && gsf_output_write(output_, pending, block_.get()) && !SinkFailed();
}

bool CompoundStreamOutput::Close()
{
    if (!output_)
        return true;
    bool ok = Flush();
    // The libgsf stream is closed even when the flush failed, and either failure makes the result
    // false.
    if (!gsf_output_is_closed(output_))
        ok = gsf_output_close(output_) && ok;
    Release();
    return ok;
}

void CompoundStreamOutput::Discard()
{
    if (!output_)
        return;
    window_.next = block_.get();
    if (!gsf_output_is_closed(output_))
        gsf_output_close(output_);
    Release();
}

void CompoundStreamOutput::Release()
{
    g_object_unref(output_);
    output_ = nullptr;
    // The window may still be lent: empty, it takes no more bytes.
    window_ = CFile::Window{};
    block_.reset();
}

std::int64_t CompoundStreamOutput::Tell() const
{
    return output_ ? gsf_output_tell(output_) + static_cast<std::int64_t>(Pending()) : 0;
}

std::int64_t CompoundStreamOutput::Size() const
{
    if (!output_)
        return 0;
    // With 1,000 bytes handed over and 24 gathered, libgsf knows of 1,000 but the end is 1,024, so
    // the larger value counts.
    const std::int64_t end = Tell();
    const std::int64_t size = gsf_output_size(output_);
    return size > end ? size : end;
}
