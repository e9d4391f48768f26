#pragma once
// The program's own fonts, listed once at start-up from the installation's
// "Fonts" folder: name, kind and path of every readable ".kfont" file, in
// the order of the file names sorted without regard to case. The text form
// offers the entries and the text code creates a font by name. Files that
// cannot be read are not listed; the scan keeps why, so that the user can
// be told once.
//
// CONTRACT
// - One list for the whole run (Instance()).
// - Names are matched exactly (case counts); of two files with the same
//   stored name, the one that sorts first is found.

#include "platform/Export.h"
#include "text/txtFontConfig.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class txtKorvaneFont;

struct DZ_EXPORT txtKorvaneFontInfo {
    QString name;
    int kind = 0;
    QString path;
};

class DZ_EXPORT txtKorvaneFontList {
public:
    static txtKorvaneFontList& Instance();

    // False for an empty folder name. Unless appending, the list and the
    // problems are emptied first.
    bool ScanFolder(const QString& folder, bool append);
    // The record of a readable file; nothing, with the reason, otherwise.
    static std::optional<txtKorvaneFontInfo> AddFontFile(const QString& path, QString* reason = nullptr);
    // The path of the first entry of that name; empty when none.
    QString FindFont(const QString& name) const;
    // Null for a height of 0 or less, an empty or unknown name; otherwise the
    // font, whether or not its file could be read (see LoadFailed).
    std::unique_ptr<txtKorvaneFont> CreateFont(const QString& name, double height) const;
    void Clear();

    const std::vector<txtKorvaneFontInfo>& Entries() const { return entries_; }
    // The files the scans could not read, and why.
    const std::vector<txtFontProblem>& Problems() const { return problems_; }

private:
    std::vector<txtKorvaneFontInfo> entries_;
    std::vector<txtFontProblem> problems_;
};
