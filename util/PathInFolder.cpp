#include "util/PathInFolder.h"

#include <QFileInfo>

bool dz::util::IsPathInFolder(const QString& path, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo file(path);
    // A file not made yet is judged by the folder it would go into.
    const QString where = file.exists() ? file.canonicalFilePath() : QFileInfo(file.absolutePath()).canonicalFilePath() + u'/';
    return where.size() > 1 && where.startsWith(root + u'/');
}
