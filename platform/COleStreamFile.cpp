#include "platform/COleStreamFile.h"

#include "platform/ArchiveException.h"
#include "platform/CompoundStreamOutput.h"

#include <gsf/gsf-input.h>

#include <algorithm>
#include <cstring>

namespace {

// Each refill doubles the block up to this (see kFirstBlockBytes).
constexpr std::int64_t kLargestBlockBytes = 256 * 1024;
// The room for blocks kept between the streams a thread reads: a large
// project opened again would otherwise fill pages the system gives anew.
constexpr std::size_t kKeptBlockBytes = 2 * kLargestBlockBytes;

std::vector<std::uint8_t>& SpareBlock()
{
    thread_local std::vector<std::uint8_t> spare;
    return spare;
}

} // namespace

COleStreamFile::~COleStreamFile()
{
    Close();
}

bool COleStreamFile::Close()
{
    LendReadWindow(nullptr);
    LendWriteWindow(nullptr);
    bool ok = true;
    if (output_) {
        ok = output_->Close();
        output_.reset();
    }
    if (input_) {
        g_object_unref(input_);
        input_ = nullptr;
    }
    // The room goes back as it is: its bytes are never read before they
    // are written.
    std::vector<std::uint8_t>& spare = SpareBlock();
    if (block_.size() > spare.size() && block_.size() <= kKeptBlockBytes)
        spare.swap(block_);
    block_.clear();
    block_.shrink_to_fit();
    blockBytes_ = kFirstBlockBytes;
    ahead_ = Window{};
    return ok;
}

void COleStreamFile::AttachInput(GsfInput* input)
{
    Close();
    input_ = input;
    block_.swap(SpareBlock());
    LendReadWindow(&ahead_);
}

void COleStreamFile::AttachOutput(std::shared_ptr<CompoundStreamOutput> output)
{
    Close();
    output_ = std::move(output);
    if (output_)
        LendWriteWindow(&output_->GatherWindow());
}

std::int64_t COleStreamFile::Read(void* buffer, std::int64_t count)
{
    if (!input_ || count <= 0)
        return 0;
    const std::int64_t n = std::min<std::int64_t>(count, Remaining());
    if (n <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int64_t held = Held();
    if (n > held) {
        const std::int64_t needed = n - held;
        const std::int64_t ahead = std::min<std::int64_t>(blockBytes_, gsf_input_remaining(input_));
        // A block may reach a damaged sector the record itself does not:
        // then the record's own bytes are read alone, as a large record's
        // are. A damaged sector chain gives no bytes; the archive then
        // reports the record as cut short.
        if (needed >= ahead || !ReadAhead(ahead)) {
            if (!gsf_input_read(input_, static_cast<size_t>(needed), out + held))
                return 0;
            if (held > 0)
                std::memcpy(out, ahead_.next, static_cast<std::size_t>(held));
            ahead_ = Window{block_.data(), block_.data()};
            return n;
        }
    }
    std::memcpy(out, ahead_.next, static_cast<std::size_t>(n));
    ahead_.next += n;
    return n;
}

bool COleStreamFile::ReadAhead(std::int64_t count)
{
    // The bytes still held move to the front and the new ones follow. The
    // block is made with room for two blocks, so that refills of the same
    // size neither move nor clear memory; a large read that leaves many
    // bytes held may need more.
    const auto held = static_cast<std::size_t>(Held());
    const std::size_t at = held > 0 ? static_cast<std::size_t>(ahead_.next - block_.data()) : 0;
    const std::size_t needed = held + static_cast<std::size_t>(count);
    if (block_.size() < needed)
        block_.resize(std::max(needed, static_cast<std::size_t>(2 * blockBytes_)));
    blockBytes_ = std::min(2 * blockBytes_, kLargestBlockBytes);
    if (held > 0)
        std::memmove(block_.data(), block_.data() + at, held);
    ahead_ = Window{block_.data(), block_.data() + held};
    if (!gsf_input_read(input_, static_cast<size_t>(count), block_.data() + held))
        return false;
    ahead_.end += count;
    return true;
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
        return gsf_input_tell(input_) - Held();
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
