#pragma once
// Qt's own texts in the program's language: the standard buttons of message
// boxes, the file, colour and progress dialogs, the edit menus of text
// controls. The program speaks Spanish whatever the user's locale, so Qt's
// Spanish catalogue is loaded always; Debian ships it only for Qt 5
// (qttranslations5-l10n), whose "qtbase" contexts Qt 6 shares for nearly
// every text. What that catalogue lacks, or gets wrong, comes from our own
// table of Qt's source texts, answered before the catalogue.
//
// CONTRACT
// - The translators are installed in the running application while the
//   object lives and removed when it goes; make it after the QApplication.
// - A missing catalogue leaves Qt's English where our table has no entry;
//   nothing fails.

#include "platform/Export.h"

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

class DZ_EXPORT uiQtTranslations {
public:
    uiQtTranslations();
    ~uiQtTranslations();
    uiQtTranslations(const uiQtTranslations&) = delete;
    uiQtTranslations& operator=(const uiQtTranslations&) = delete;

    // Whether Qt's Spanish catalogue was found and loaded.
    bool HasQtCatalogue() const { return hasCatalogue_; }

    // The folders searched for "qtbase_es.qm", first match wins.
    static QStringList CatalogueFolders();
    // Our text for one of Qt's source texts; empty when the table has none.
    static QString OwnText(const char* context, const char* source, const char* disambiguation);

private:
    std::unique_ptr<QTranslator> catalogue_;
    std::unique_ptr<QTranslator> own_;
    bool hasCatalogue_ = false;
};
