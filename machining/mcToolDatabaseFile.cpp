#include "machining/mcToolDatabaseFile.h"

#include "machining/mcTool.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/SaveFileCommit.h"
#include "util/MessageBoxes.h"
#include "util/StringFormat.h"

#include <QFile>
#include <QSaveFile>

#include <cstdint>
#include <exception>

namespace {

constexpr std::int32_t kVersion = 2;
constexpr std::int32_t kFirstLaterVersion = 3;
constexpr int kSaveFailedString = 254;
constexpr int kLoadFailedString = 255;
// A null object record, the smallest a tool slot can take.
constexpr std::int64_t kSmallestObject = 2;

} // namespace

mcToolDatabaseRead ReadToolDatabase(const QByteArray& bytes, mcToolList& tools)
{
    try {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        std::int32_t version = 0;
        ar >> version;
        if (version >= kFirstLaterVersion)
            return mcToolDatabaseRead::laterVersion;
        std::int32_t count = 0;
        ar >> count;
        ar.CheckCount(count, kSmallestObject);
        for (std::int32_t i = 0; i < count; ++i) {
            std::unique_ptr<mcTool> tool;
            ar >> tool;
            if (tool)
                tools.push_back(std::move(tool));
        }
        return mcToolDatabaseRead::ok;
    } catch (const std::exception&) {
        return mcToolDatabaseRead::failed;
    }
}

QByteArray WriteToolDatabase(const mcToolList& tools)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar << kVersion << static_cast<std::int32_t>(tools.size());
        for (const auto& tool : tools)
            ar.WriteObject(tool.get());
    }
    return file.Data();
}

bool LoadToolDatabase(const QString& path, mcToolList& tools)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        MessageBoxText(FillResourceFormat(kLoadFailedString, {path.toHtmlEscaped()}));
        return false;
    }
    switch (ReadToolDatabase(bytes, tools)) {
    case mcToolDatabaseRead::ok:
        return true;
    case mcToolDatabaseRead::laterVersion:
        MessageBoxText(QStringLiteral("ERROR: Tooldatabase written by later version of program"));
        return false;
    case mcToolDatabaseRead::failed:
        break;
    }
    MessageBoxText(FillResourceFormat(kLoadFailedString, {path.toHtmlEscaped()}));
    return false;
}

bool SaveToolDatabase(const QString& path, const mcToolList& tools)
{
    QByteArray bytes;
    try {
        bytes = WriteToolDatabase(tools);
    } catch (const std::exception&) {
        MessageBoxText(FillResourceFormat(kSaveFailedString, {path.toHtmlEscaped()}));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !WriteAndCommitSaveFile(file, bytes)) {
        MessageBoxText(FillResourceFormat(kSaveFailedString, {path.toHtmlEscaped()}));
        return false;
    }
    return true;
}
