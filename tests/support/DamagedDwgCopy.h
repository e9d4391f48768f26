#pragma once
// Damaged copies of the DWG drawings of tests/data/dwg from R13 on, made
// by the node tools beside this file: DamagedDwg2007.mjs (a 2007 drawing's
// file header, maps, pages and compressed objects) and
// DamagedDwgObjects.mjs (an R13 to 2000 drawing's objects and object map).
// The import's tests and the DWG converter's fuzz seeds use them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace dz::test {

// How long a tool may take: the 2007 one decompresses a page once for
// each byte it tries.
constexpr int kDamageToolMilliseconds = 120000;

// The bytes of tests/data/dwg/DRAWING.dwg damaged by `tool` (the file name
// of one of the tools) with its arguments `damage`; empty where node or
// the tool failed.
inline QByteArray DamagedDwgCopy(const QString& node, const char* tool, const char* drawing,
                                 const QStringList& damage)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("copy.dwg"));
    QProcess run;
    run.start(node, QStringList{QStringLiteral(DZ_SOURCE_DIR "/tests/support/") + QLatin1String(tool),
                                QStringLiteral(DZ_SOURCE_DIR "/tests/data/dwg/") + QLatin1String(drawing) +
                                    QStringLiteral(".dwg"),
                                copy} +
                        damage);
    if (!run.waitForFinished(kDamageToolMilliseconds) || run.exitStatus() != QProcess::NormalExit ||
        run.exitCode() != 0)
        return {};
    QFile file(copy);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace dz::test
