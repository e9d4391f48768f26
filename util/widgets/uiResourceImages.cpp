/*
 * Turns a numeric id into a path among the PNG files built into the program, then loads the
 * picture or checks that it exists. Bitmaps and icons have separate folders, so their ids cannot
 * clash.
 */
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

QPixmap dz::util::LoadResourceBitmap(int bitmapId)
{
    return QPixmap(BitmapPath(bitmapId));
}

bool dz::util::HasResourceBitmap(int bitmapId)
{
    return QFile::exists(BitmapPath(bitmapId));
}

QPixmap dz::util::LoadCommandIcon(int commandId)
{
    return QPixmap(IconPath(commandId));
}

bool dz::util::HasCommandIcon(int commandId)
{
    return QFile::exists(IconPath(commandId));
}
