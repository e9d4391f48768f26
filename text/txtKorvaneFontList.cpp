/*
 * Scans folders for font files, keeps a record of each readable one and opens a font again by
 * name. ScanFolder fills the entries and the problems; FindFont and CreateFont search the entries.
 */
#include "text/txtKorvaneFontList.h"

#include "text/txtKorvaneFont.h"
#include "util/utDirRead.h"

txtKorvaneFontList& txtKorvaneFontList::Instance()
{
    static txtKorvaneFontList list;
    return list;
}

bool txtKorvaneFontList::ScanFolder(const QString& folder, bool append)
{
    if (folder.isEmpty())
        return false;
    if (!append)
        Clear();
    utDirRead reader;
    reader.AddFolder(folder, false);
    reader.FindFiles(QStringLiteral("*.kfont"), {.files = true});
    // The order matters because FindFont takes the first match. When appending, entries of earlier
    // scans stay in front, whatever their names.
    reader.SortFiles(utdsPath, false);
    for (const utDirEntry& entry : reader.Entries()) {
        QString reason;
        if (std::optional<txtKorvaneFontInfo> info = AddFontFile(entry.path, &reason))
            entries_.push_back(*info);
        else
            problems_.push_back({entry.path, reason});
    }
    return true;
}

std::optional<txtKorvaneFontInfo> txtKorvaneFontList::AddFontFile(const QString& path, QString* reason)
{
    if (path.isEmpty())
        return std::nullopt;
    // Only the information is read, which keeps the scan short; damaged glyph data shows up when
    // CreateFont loads the file. The height has no effect here.
    const txtKorvaneFont font(path, 10.0, false);
    if (font.LoadFailed()) {
        if (reason)
            *reason = font.LoadError();
        return std::nullopt;
    }
    return txtKorvaneFontInfo{font.Name(), font.Kind(), path};
}

QString txtKorvaneFontList::FindFont(const QString& name) const
{
    if (name.isEmpty())
        return QString();
    for (const txtKorvaneFontInfo& entry : entries_) {
        if (entry.name == name)
            return entry.path;
    }
    return QString();
}

std::unique_ptr<txtKorvaneFont> txtKorvaneFontList::CreateFont(const QString& name, double height) const
{
    // Written as a negated comparison so that a NaN height is refused too.
    if (!(height > 0.0) || name.isEmpty())
        return nullptr;
    const QString path = FindFont(name);
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<txtKorvaneFont>(path, height, true);
}

void txtKorvaneFontList::Clear()
{
    entries_.clear();
    problems_.clear();
}
