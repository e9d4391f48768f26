#include "util/widgets/uiResourceImages.h"

#include <QFile>

namespace {

QString BitmapPath(int id)
{
    return QStringLiteral(":/bitmaps/%1.png").arg(id);
}

QString IconPath(int id)
{
    return QStringLiteral(":/icons/%1.png").arg(id);
}

} // namespace

QPixmap LoadResourceBitmap(int bitmapId)
{
    return QPixmap(BitmapPath(bitmapId));
}

bool HasResourceBitmap(int bitmapId)
{
    return QFile::exists(BitmapPath(bitmapId));
}

QPixmap LoadCommandIcon(int commandId)
{
    return QPixmap(IconPath(commandId));
}

bool HasCommandIcon(int commandId)
{
    return QFile::exists(IconPath(commandId));
}
