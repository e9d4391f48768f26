/*
 * Reads and writes the system clipboard through Qt. Each call fetches the contents afresh, because
 * another program may change them in between.
 */
#include "app/QtClipboardAccess.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QMimeData* Contents()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->mimeData() : nullptr;
}

} // namespace

bool QtClipboardAccess::HasData(const QString& mimeType) const
{
    const QMimeData* data = Contents();
    return data != nullptr && data->hasFormat(mimeType);
}

std::optional<QByteArray> QtClipboardAccess::Data(const QString& mimeType) const
{
    const QMimeData* data = Contents();
    // An absent format gives no value, which differs from a format that is there with no bytes.
    if (data == nullptr || !data->hasFormat(mimeType))
        return std::nullopt;
    return data->data(mimeType);
}

bool QtClipboardAccess::SetData(const QString& mimeType, const QByteArray& bytes)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    // The clipboard takes ownership in setMimeData, so it is not deleted here. The new object
    // replaces all earlier formats.
    auto* data = new QMimeData;
    data->setData(mimeType, bytes);
    clipboard->setMimeData(data);
    // Reads back, so true means the format is now on offer.
    return HasData(mimeType);
}

QString QtClipboardAccess::Text() const
{
    const QMimeData* data = Contents();
    return data != nullptr && data->hasText() ? data->text() : QString();
}
