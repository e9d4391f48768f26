#pragma once
// The system clipboard for tests: entries by MIME type and a text, a switch
// that makes it refuse new data, and a count of what was put there.
// Installed while it lives.

#include "project/ClipboardAccess.h"

#include <map>

class ClipboardDouble : public ClipboardAccess {
public:
    ClipboardDouble() : previous_(dz::project::SetClipboardAccess(this)) {}
    ~ClipboardDouble() override { dz::project::SetClipboardAccess(previous_); }

    bool HasData(const QString& mimeType) const override { return entries.count(mimeType) > 0; }
    std::optional<QByteArray> Data(const QString& mimeType) const override
    {
        const auto found = entries.find(mimeType);
        if (found == entries.end())
            return std::nullopt;
        return found->second;
    }
    bool SetData(const QString& mimeType, const QByteArray& bytes) override
    {
        if (refuse)
            return false;
        ++sets;
        entries.clear();
        text.clear();
        entries[mimeType] = bytes;
        return true;
    }
    QString Text() const override { return text; }

    // Puts vector data there as another program might.
    void PutVectorData(const QByteArray& bytes)
    {
        entries.clear();
        entries[QString::fromLatin1(kVectorDataMimeType)] = bytes;
    }
    QByteArray VectorData() const
    {
        const auto found = entries.find(QString::fromLatin1(kVectorDataMimeType));
        return found != entries.end() ? found->second : QByteArray();
    }

    std::map<QString, QByteArray> entries;
    QString text;
    bool refuse = false;
    int sets = 0;

private:
    ClipboardAccess* previous_;
};
