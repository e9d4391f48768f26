#pragma once
// The system clipboard over QClipboard, registered by the program.

#include "project/ClipboardAccess.h"

class DZ_EXPORT QtClipboardAccess : public ClipboardAccess {
public:
    bool HasData(const QString& mimeType) const override;
    std::optional<QByteArray> Data(const QString& mimeType) const override;
    bool SetData(const QString& mimeType, const QByteArray& bytes) override;
    QString Text() const override;
};
