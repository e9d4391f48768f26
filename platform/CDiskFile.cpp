/*
 * Presents a disk file as a CFile stream that is either read through a QFile or written through a
 * SaveFile, never both. Open drops whatever was open before, and Commit or Abort ends the use.
 * Written data that is not committed is dropped, by the destructor too. failure_ keeps the reason
 * of a failed save once the SaveFile is gone.
 */
#include "platform/CDiskFile.h"

#include "platform/ArchiveException.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>

#include <unistd.h>

namespace {

// A file being saved is forced to the device before it replaces the old
// one; handing every few megabytes to the device while the rest is still
// being made lets that wait overlap the work instead of following it.
constexpr std::int64_t kWritebackStep = std::int64_t{4} << 20;

} // namespace

CDiskFile::CDiskFile() = default;

CDiskFile::~CDiskFile()
{
    Abort();
}

bool CDiskFile::Open(const QString& path, Mode mode, QString* error)
{
    Abort();
    // Cleared after Abort, which may just have copied the previous save's failure into it.
    failure_ = {};
    if (mode == Mode::read) {
        // Only a regular file is read: a named pipe's open would wait for
        // a writer, a device's reading might never end.
        const int fd = dz::platform::OpenRegularFile(QFile::encodeName(path));
        if (fd < 0) {
            if (error)
                *error = dz::platform::SystemErrorText(errno);
            return false;
        }
        auto file = std::make_unique<QFile>(path);
        // Reads through the descriptor already checked, not by opening the path again. On success
        // the QFile closes it; on failure it must be closed here.
        if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            if (error)
                *error = file->errorString();
            return false;
        }
        reading_ = std::move(file);
        return true;
    }
    auto file = std::make_unique<dz::platform::SaveFile>(path);
    if (!file->Open()) {
        failure_ = file->Failure();
        if (error)
            *error = file->ErrorText();
        return false;
    }
    // Set only once the file is open, so IsOpen stays false after a failed Open.
    writing_ = std::move(file);
    writebackMark_ = 0;
    return true;
}

bool CDiskFile::Commit(QString* error)
{
    // Reading has nothing to put in place, so this only closes the file.
    if (reading_) {
        reading_.reset();
        return true;
    }
    if (!writing_)
        return false;
    const bool ok = writing_->Commit();
    // Copied before the reset below destroys the SaveFile that holds it.
    failure_ = writing_->Failure();
    if (!ok && error)
        *error = writing_->ErrorText();
    writing_.reset();
    return ok;
}

void CDiskFile::Abort()
{
    if (writing_) {
        // Copied only when real, so that a failure kept earlier is not wiped.
        if (writing_->Failure().Failed())
            failure_ = writing_->Failure();
        writing_->Abort();
    }
    writing_.reset();
    reading_.reset();
}

bool CDiskFile::IsOpen() const
{
    return reading_ != nullptr || writing_ != nullptr;
}

dz::platform::SaveFailure CDiskFile::Failure() const
{
    return writing_ && writing_->Failure().Failed() ? writing_->Failure() : failure_;
}

std::int64_t CDiskFile::Read(void* buffer, std::int64_t count)
{
    if (!reading_ || count <= 0)
        return 0;
    const qint64 n = reading_->read(static_cast<char*>(buffer), count);
    // An error looks like the end of the data; CArchive then refuses the short read.
    return n < 0 ? 0 : n;
}

void CDiskFile::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return;
    if (!writing_)
        throw ArchiveException(ArchiveException::Cause::writeFailed, "file not open for writing");
    if (!writing_->Write(buffer, count)) {
        failure_ = writing_->Failure();
        throw ArchiveException(ArchiveException::Cause::writeFailed, writing_->ErrorText().toStdString());
    }
    // With writes of 1 MB, the fourth starts a hand-over and moves the mark to 4 MB, and the next
    // follows at 8 MB. After a seek back, none starts until the position is a full step past the
    // mark.
    if (writing_->Position() - writebackMark_ >= kWritebackStep) {
        writing_->StartWriteback();
        writebackMark_ = writing_->Position();
    }
}

std::int64_t CDiskFile::GetPosition() const
{
    if (reading_)
        return reading_->pos();
    return writing_ ? writing_->Position() : 0;
}

bool CDiskFile::Seek(std::int64_t position)
{
    if (reading_)
        return position >= 0 && reading_->seek(position);
    return writing_ && writing_->Seek(position);
}

std::int64_t CDiskFile::GetLength() const
{
    if (reading_)
        return reading_->size();
    return writing_ ? writing_->Size() : 0;
}
