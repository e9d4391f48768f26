#include "util/widgets/uiQtTranslations.h"

#include "resources/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>
#include <iterator>

namespace {

constexpr const char* kCatalogueName = "qtbase_es.qm";

// Qt's source texts that the Qt 5 catalogue lacks (Qt 6 moved the file
// kinds of the file dialog to a context of their own) or translates wrongly,
// with the string-table text that answers them. A null disambiguation
// matches any.
struct OwnEntry {
    const char* context;
    const char* source;
    const char* disambiguation;
    int stringId;
};

constexpr OwnEntry kOwnEntries[] = {
    {"QPlatformTheme", "Don't Save", nullptr, 44000},
    {"QAbstractFileIconProvider", "Folder", nullptr, 44001},
    {"QAbstractFileIconProvider", "File Folder", nullptr, 44001},
    {"QAbstractFileIconProvider", "Drive", nullptr, 44002},
    {"QAbstractFileIconProvider", "Unknown", nullptr, 44003},
    {"QFileDialog", "Go to the parent directory", nullptr, 44004},
    {"QTabBar", "Close Tab", nullptr, 44005},
};

bool Same(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Answers from our table before any catalogue installed earlier.
class OwnTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        return uiQtTranslations::OwnText(context, source, disambiguation);
    }
    bool isEmpty() const override { return false; }
};

} // namespace

QStringList uiQtTranslations::CatalogueFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("/usr/share/qt5/translations")};
}

QString uiQtTranslations::OwnText(const char* context, const char* source, const char* disambiguation)
{
    for (const OwnEntry& entry : kOwnEntries) {
        if (Same(entry.context, context) && Same(entry.source, source)
            && (entry.disambiguation == nullptr || Same(entry.disambiguation, disambiguation)))
            return dz::resources::ResourceString(entry.stringId);
    }
    return QString();
}

uiQtTranslations::uiQtTranslations() : catalogue_(std::make_unique<QTranslator>()), own_(std::make_unique<OwnTranslator>())
{
    for (const QString& folder : CatalogueFolders()) {
        if (catalogue_->load(QString::fromLatin1(kCatalogueName), folder)) {
            hasCatalogue_ = true;
            QCoreApplication::installTranslator(catalogue_.get());
            break;
        }
    }
    // Installed last, asked first.
    QCoreApplication::installTranslator(own_.get());
}

uiQtTranslations::~uiQtTranslations()
{
    QCoreApplication::removeTranslator(own_.get());
    if (hasCatalogue_)
        QCoreApplication::removeTranslator(catalogue_.get());
}
