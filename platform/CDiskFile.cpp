#include "platform/CDiskFile.h"

#include "platform/ArchiveException.h"
#include "platform/SaveFileCommit.h"

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>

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
    mode_ = mode;
    if (mode == Mode::read) {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) {
            if (error)
                *error = file->errorString();
            return false;
        }
        device_ = std::move(file);
    } else {
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly)) {
            if (error)
                *error = file->errorString();
            return false;
        }
        device_ = std::move(file);
    }
    writebackStart_ = 0;
    return true;
}

bool CDiskFile::Commit(QString* error)
{
    if (!device_)
        return false;
    bool ok = true;
    if (auto* save = dynamic_cast<QSaveFile*>(device_.get()))
        ok = dz::platform::CommitSaveFile(*save, error);
    device_.reset();
    return ok;
}

void CDiskFile::Abort()
{
    if (auto* save = dynamic_cast<QSaveFile*>(device_.get()))
        save->cancelWriting();
    device_.reset();
}

bool CDiskFile::IsOpen() const
{
    return device_ != nullptr;
}

std::int64_t CDiskFile::Read(void* buffer, std::int64_t count)
{
    if (!device_ || mode_ != Mode::read || count <= 0)
        return 0;
    const qint64 n = device_->read(static_cast<char*>(buffer), count);
    return n < 0 ? 0 : n;
}

void CDiskFile::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return;
    if (!device_ || mode_ != Mode::write)
        throw ArchiveException(ArchiveException::Cause::writeFailed, "file not open for writing");
    if (device_->write(static_cast<const char*>(buffer), count) != count)
        throw ArchiveException(ArchiveException::Cause::writeFailed,
                               device_->errorString().toStdString());
    if (device_->pos() - writebackStart_ >= kWritebackStep)
        StartWritebackOfWritten();
}

void CDiskFile::StartWritebackOfWritten()
{
    const std::int64_t end = device_->pos();
    // Only a hint: a device that cannot take it now gets the bytes when
    // the file is committed, as it would without it.
    if (end > writebackStart_ && device_->flush()) {
#ifdef SYNC_FILE_RANGE_WRITE
        ::sync_file_range(device_->handle(), writebackStart_, end - writebackStart_, SYNC_FILE_RANGE_WRITE);
#endif
    }
    writebackStart_ = end;
}

std::int64_t CDiskFile::GetPosition() const
{
    return device_ ? device_->pos() : 0;
}

bool CDiskFile::Seek(std::int64_t position)
{
    return device_ && position >= 0 && device_->seek(position);
}

std::int64_t CDiskFile::GetLength() const
{
    return device_ ? device_->size() : 0;
}
