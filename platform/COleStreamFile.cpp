#include "platform/COleStreamFile.h"

#include "platform/ArchiveException.h"

#include <gsf/gsf-input.h>
#include <gsf/gsf-output.h>

#include <algorithm>

COleStreamFile::~COleStreamFile()
{
    Close();
}

bool COleStreamFile::Close()
{
    bool ok = true;
    if (output_) {
        if (!gsf_output_is_closed(output_))
            ok = gsf_output_close(output_);
        g_object_unref(output_);
        output_ = nullptr;
    }
    if (input_) {
        g_object_unref(input_);
        input_ = nullptr;
    }
    return ok;
}

void COleStreamFile::AttachInput(GsfInput* input)
{
    Close();
    input_ = input;
}

void COleStreamFile::AttachOutput(GsfOutput* output)
{
    Close();
    output_ = output;
}

std::int64_t COleStreamFile::Read(void* buffer, std::int64_t count)
{
    if (!input_ || count <= 0)
        return 0;
    const std::int64_t n = std::min<std::int64_t>(count, gsf_input_remaining(input_));
    if (n <= 0)
        return 0;
    // A damaged sector chain gives no bytes; the archive then reports the
    // record as cut short.
    if (!gsf_input_read(input_, static_cast<size_t>(n), static_cast<guint8*>(buffer)))
        return 0;
    return n;
}

void COleStreamFile::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return;
    // libgsf itself would take bytes for a stream it has already ended.
    if (!output_ || gsf_output_is_closed(output_))
        throw ArchiveException(ArchiveException::Cause::writeFailed, "compound-file stream not open for writing");
    if (!gsf_output_write(output_, static_cast<size_t>(count), static_cast<const guint8*>(buffer)))
        throw ArchiveException(ArchiveException::Cause::writeFailed, "compound-file stream refused the bytes");
}

std::int64_t COleStreamFile::GetPosition() const
{
    if (input_)
        return gsf_input_tell(input_);
    if (output_)
        return gsf_output_tell(output_);
    return 0;
}

std::int64_t COleStreamFile::GetLength() const
{
    if (input_)
        return gsf_input_size(input_);
    if (output_)
        return gsf_output_size(output_);
    return 0;
}
