#pragma once
// Failures of reading or writing stored data. Both derive from
// std::runtime_error so that a loader can catch std::exception and report.

#include "platform/Export.h"

#include <QString>

#include <stdexcept>

// A failure detected by the archive itself: the stored bytes do not form the
// records they claim to be.
class DZ_EXPORT ArchiveException : public std::runtime_error {
public:
    enum class Cause {
        endOfFile,     // fewer bytes than a record needs
        badClass,      // unknown class name, or an object of the wrong kind
        badSchema,     // stored schema differs from the registered one
        badIndex,      // a class or object reference that was never defined
        badLength,     // a length or count larger than the bytes that remain
        badValue,      // a stored value that cannot be used (for example NaN)
        writeFailed,   // the underlying file refused the bytes
        readOnly,      // writing into an archive opened for loading, or back
        failedBefore,  // an earlier failure left the archive unusable
    };

    ArchiveException(Cause cause, const std::string& what)
        : std::runtime_error(what), cause_(cause) {}

    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// A failure raised by a class's own Serialize, carrying the exact text the
// class gives (for example "vdContour::Serialize - wrong version").
class DZ_EXPORT StringException : public std::runtime_error {
public:
    explicit StringException(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    explicit StringException(const char* text)
        : StringException(QString::fromUtf8(text)) {}

    const QString& text() const { return text_; }

private:
    QString text_;
};
