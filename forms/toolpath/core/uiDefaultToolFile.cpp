/*
 * Keeps tools between runs as a small archive, with the byte format (WriteDefaultTools,
 * ReadDefaultTools) apart from the disk access around it. Loading settles on one path, reads the
 * whole file and then parses it; saving builds all the bytes before the disk is touched. The two
 * outer functions catch a std::exception from the format code and turn it into a message and an
 * empty or false result.
 */
#include "forms/toolpath/core/uiDefaultToolFile.h"

#include "machining/mcTool.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "resources/StringTable.h"
#include "util/SaveFailureText.h"
#include "util/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdint>

using namespace dz::forms;

namespace {

constexpr std::int32_t kVersion = 1;
// "Error al cargar / guardar las herramientas predeterminadas" and the file.
constexpr int kLoadFailed = 44147;
constexpr int kSaveFailed = 44148;

// The reason, when there is one, follows on a line of its own.
void Report(int stringId, const QString& path, const QString& reason = QString())
{
    // Path and reason are escaped, so that a character such as < or an ampersand in them is shown
    // and not read as markup.
    QString message = dz::resources::ResourceString(stringId, path.toHtmlEscaped());
    if (!reason.isEmpty())
        message += QStringLiteral("\n") + reason.toHtmlEscaped();
    dz::util::MessageBoxText(message, MB_OK);
}

} // namespace

QString dz::forms::UserDefaultToolPath(const QString& fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Defaults/") + fileName;
}

QString dz::forms::InstalledDefaultToolPath(const QString& installFolder, const QString& fileName)
{
    // No separator is added here, so installFolder has to end with one: "C:/App/" gives
    // "C:/App/Defaults/" and the file name.
    return installFolder + QStringLiteral("Defaults/") + fileName;
}

QByteArray dz::forms::WriteDefaultTools(const std::vector<const mcTool*>& tools)
{
    CMemFile file;
    {
        // The inner scope ends the archive before the bytes are taken, so that anything its
        // destructor still writes is among them.
        CArchive ar(file, CArchive::store);
        ar << kVersion << static_cast<std::int32_t>(tools.size());
        for (const mcTool* tool : tools)
            ar.WriteObject(tool);
    }
    return file.Data();
}

uiDefaultTools dz::forms::ReadDefaultTools(const QByteArray& bytes, int count)
{
    uiDefaultTools tools(static_cast<std::size_t>(count));
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::int32_t version = 0;
    ar >> version;
    if (version != kVersion)
        return tools;
    std::int32_t stored = 0;
    ar >> stored;
    // A file of fewer tools than the form keeps leaves the rest unset.
    const std::size_t present = stored > 0 ? static_cast<std::size_t>(stored) : 0;
    // With count 3 and 2 stored tools, slots 0 and 1 are filled and slot 2 stays null; with 5
    // stored, the last two are not read.
    for (std::size_t i = 0; i < tools.size() && i < present; ++i)
        tools[i] = ar.ReadOwned<mcTool>();
    return tools;
}

uiDefaultTools dz::forms::LoadDefaultTools(const QString& installFolder, const QString& fileName, int count)
{
    QString path = UserDefaultToolPath(fileName);
    // The installed file stands in only for a user file that does not exist; a user file that is
    // there but unreadable is not replaced by it.
    if (!QFileInfo::exists(path))
        path = InstalledDefaultToolPath(installFolder, fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return uiDefaultTools(static_cast<std::size_t>(count));
    const QByteArray bytes = file.readAll();
    try {
        return ReadDefaultTools(bytes, count);
    } catch (const std::exception&) {
        Report(kLoadFailed, path);
        // A fresh set of null slots, so that tools read before the error do not end up in a
        // half-filled result.
        return uiDefaultTools(static_cast<std::size_t>(count));
    }
}

bool dz::forms::SaveDefaultTools(const QString& fileName, const std::vector<const mcTool*>& tools)
{
    const QString path = UserDefaultToolPath(fileName);
    QByteArray bytes;
    try {
        bytes = WriteDefaultTools(tools);
    } catch (const std::exception&) {
        Report(kSaveFailed, path);
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString reason;
    if (!dz::util::SaveBytes(path, bytes, &reason)) {
        Report(kSaveFailed, path, reason);
        return false;
    }
    return true;
}
