#pragma once
// The system clipboard as the document's commands use it: bytes under a
// MIME type, and plain text. The program registers the Qt clipboard at
// start-up; tests register a double. Without one, nothing is on the
// clipboard and nothing can be put there.
//
// CONTRACT
// - SetData replaces the whole clipboard with the one entry.
// - Nothing here opens or locks the clipboard: every call stands alone.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Drawing objects copied by the program: one archive holding one object
// list.
inline constexpr char kVectorDataMimeType[] = "application/x-korvane-vector-data";

class DZ_EXPORT ClipboardAccess {
public:
    virtual ~ClipboardAccess();

    virtual bool HasData(const QString& mimeType) const = 0;
    // Nothing when the type is not there.
    virtual std::optional<QByteArray> Data(const QString& mimeType) const = 0;
    // False when the clipboard did not take the data.
    virtual bool SetData(const QString& mimeType, const QByteArray& bytes) = 0;
    // The plain text on the clipboard; empty when there is none.
    virtual QString Text() const = 0;
};

namespace dz::project {

// Returns the previous one; nullptr unregisters.
DZ_EXPORT ClipboardAccess* SetClipboardAccess(ClipboardAccess* clipboard);
DZ_EXPORT ClipboardAccess* GetClipboardAccess();

} // namespace dz::project
