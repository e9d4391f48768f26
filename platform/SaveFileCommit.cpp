#include "platform/SaveFileCommit.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace {

bool Drop(QSaveFile& file, QString* error)
{
    if (error)
        *error = file.errorString();
    // A cancelled save file removes its temporary file when committed.
    file.cancelWriting();
    file.commit();
    return false;
}

} // namespace

bool dz::platform::CommitSaveFile(QSaveFile& file, QString* error)
{
    if (!file.isOpen()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.error() != QFileDevice::NoError)
        return Drop(file, error);
    if (!file.flush()) {
        // A flush that went out in part gives no reason; flushing the rest
        // meets the device's refusal, which does.
        file.flush();
        return Drop(file, error);
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool dz::platform::WriteAndCommitSaveFile(QSaveFile& file, const QByteArray& bytes, QString* error)
{
    // A write that went out in part sets no error: the rest is written
    // again, and a device that takes none of it says why.
    for (qint64 done = 0; file.isOpen() && done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return Drop(file, error);
        done += written;
    }
    return dz::platform::CommitSaveFile(file, error);
}
