/*
 * Goes through the reports left in the folder and asks the user about each one. Yes renames the
 * report so that later runs no longer find it; another answer deletes it. The file suffix is thus
 * the only record of what has been decided.
 */
#include "util/CrashReports.h"

#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

using namespace dz::util;

namespace {

// Must match the ending that ReportName in the crash handler gives its files.
const QString kPendingSuffix = QStringLiteral(".pending");
const QString kKeptSuffix = QStringLiteral(".crash");

QString Question()
{
    return QStringLiteral("We're sorry but a fatal error has occured in the program\n\n"
                          "To help Korvane identify this problem, please save a diagnostic 'dump' file\n"
                          " and send it to us at ")
           + CrashReportAddress().toHtmlEscaped() + QStringLiteral("\n\nwould you like to save a diagnostic file?");
}

} // namespace

QString dz::util::CrashReportAddress()
{
    return QStringLiteral("soporte@korvane.example");
}

int dz::util::OfferPendingCrashReports(const QString& reportFolder, const QString& applicationName)
{
    const QFileInfo folderInfo(reportFolder);
    // The crash handler never writes through a link; neither is one followed here.
    if (reportFolder.isEmpty() || folderInfo.isSymLink() || !folderInfo.isDir())
        return 0;
    const QString name = applicationName.isEmpty() ? QStringLiteral("Application") : applicationName;
    const QDir folder(reportFolder);
    // The seconds follow the name and have equal length in practice, so sorting by name sorts by
    // time.
    const QStringList pending = folder.entryList({name + QStringLiteral("-*") + kPendingSuffix},
                                                 QDir::Files | QDir::System, QDir::Name);
    int offered = 0;
    for (const QString& file : pending) {
        const QString path = folder.filePath(file);
        if (QFileInfo(path).isSymLink())
            continue;
        ++offered;
        if (MessageBoxText(Question(), MB_YESNO | MB_ICONSTOP, name) != IDYES) {
            QFile::remove(path);
            continue;
        }
        // For example, "App-1700000000-42.pending" becomes "App-1700000000-42.crash", which the
        // filter above no longer matches.
        const QString kept = path.left(path.size() - kPendingSuffix.size()) + kKeptSuffix;
        const QByteArray from = QFile::encodeName(path);
        const QByteArray to = QFile::encodeName(kept);
        // When the rename fails, the report keeps its pending name and is offered again next time.
        if (std::rename(from.constData(), to.constData()) == 0) {
            MessageBoxText(QStringLiteral("Saved dump file to '%1'").arg(kept.toHtmlEscaped()), MB_OK, name);
        } else {
            // Taken before the message is built, since later calls may change errno.
            const int error = errno;
            MessageBoxText(QStringLiteral("Failed to save dump file to '%1' (error %2)").arg(kept.toHtmlEscaped(), QString::number(error)),
                           MB_OK, name);
        }
    }
    return offered;
}
