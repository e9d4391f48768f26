// Qt's own dialogs and buttons in Spanish: the program's file dialog and a
// Yes/No/Cancel box show no English word once the translations are in.

#include "util/MessageBoxes.h"
#include "util/widgets/uiFileDialogs.h"
#include "util/widgets/uiMessageBoxSink.h"
#include "util/widgets/uiQtTranslations.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every text a user can read in the dialog or reach from it: its title,
// labels, buttons with their tips, the filter list, column titles, the menu
// actions, and the kind the list shows for a folder. The folder combo (it
// holds paths) is left out.
QStringList ReadableTexts(QFileDialog& dialog)
{
    QStringList texts{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QComboBox* combo : dialog.findChildren<QComboBox*>()) {
        if (combo->objectName() == QStringLiteral("lookInCombo"))
            continue;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    }
    for (const QHeaderView* header : dialog.findChildren<QHeaderView*>()) {
        if (header->model() == nullptr)
            continue;
        for (int i = 0; i < header->count(); ++i)
            texts << header->model()->headerData(i, header->orientation()).toString();
    }
    for (const QAction* action : dialog.findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        const QModelIndex folder = model->index(dialog.directory().filePath(QStringLiteral("Trabajos")));
        texts << model->data(folder.siblingAtColumn(2)).toString();
    }
    return texts;
}

QSet<QString> Words(const QStringList& texts)
{
    QSet<QString> words;
    static const QRegularExpression nonLetters(QStringLiteral("[^\\p{L}]+"));
    for (QString text : texts) {
        text.remove(u'&');
        for (const QString& word : text.split(nonLetters, Qt::SkipEmptyParts))
            words.insert(word);
    }
    return words;
}

// The dialog the program opens for the request, shown until the file list
// of the folder has loaded.
QStringList DialogTexts(const QString& folder, bool save)
{
    uiFileDialogRequest request;
    request.filter = QStringLiteral("Archivos de Dravon Zentaro (*.kfx)|*.kfx||");
    request.defaultSuffix = QStringLiteral("kfx");
    request.proposed = folder + QStringLiteral("/Letrero.kfx");
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dz::util::PrepareFileDialog(dialog, request, save);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    QElapsedTimer clock;
    clock.start();
    while (model != nullptr && clock.elapsed() < 5000
           && !model->index(folder + QStringLiteral("/Trabajos")).isValid())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    return ReadableTexts(dialog);
}

} // namespace

// Qt's words are found by reading the same dialog before the translations
// are installed; a word the translated dialog still shows is English left
// over ("No" is a word of both languages).
TEST(uiQtTranslations, TheFileDialogsShowNoEnglishWord)
{
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Trabajos")));
    for (const bool save : {false, true}) {
        const QSet<QString> english = Words(DialogTexts(folder.path(), save));
        ASSERT_TRUE(english.contains(QStringLiteral("Folder"))) << "the folder's kind was not read";
        QSet<QString> spanish;
        {
            const uiQtTranslations translations;
            ASSERT_TRUE(translations.HasQtCatalogue()) << "qttranslations5-l10n is not installed";
            spanish = Words(DialogTexts(folder.path(), save));
        }
        QSet<QString> left = spanish & english;
        left.remove(QStringLiteral("No"));
        for (const char* word : {"Archivos", "de", "Dravon", "Zentaro", "kfx"})
            left.remove(QString::fromLatin1(word));
        EXPECT_TRUE(left.isEmpty()) << (save ? "save: " : "open: ") << QStringList(left.values()).join(u' ').toStdString();
        EXPECT_TRUE(spanish.contains(save ? QStringLiteral("Guardar") : QStringLiteral("Abrir")));
        EXPECT_TRUE(spanish.contains(QStringLiteral("Carpeta")));
    }
}

TEST(uiQtTranslations, AYesNoCancelBoxAnswersInSpanishAndTheTranslationsGoWithTheObject)
{
    const auto buttonTexts = [] {
        QMessageBox box;
        uiMessageBoxSink::Prepare(box, QStringLiteral("¿Guardar los cambios?"), MB_YESNOCANCEL, QString());
        QStringList texts;
        for (const QAbstractButton* button : box.buttons())
            texts << button->text();
        texts.sort();
        return texts;
    };
    {
        const uiQtTranslations translations;
        EXPECT_EQ(buttonTexts(), (QStringList{QStringLiteral("&No"), QStringLiteral("&Sí"), QStringLiteral("Cancelar")}));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Don't Save"), QStringLiteral("No guardar"));
    }
    EXPECT_EQ(buttonTexts(), (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes"), QStringLiteral("Cancel")}));
}
