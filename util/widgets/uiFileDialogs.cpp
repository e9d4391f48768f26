/*
 * Routes file requests through a fixed front object, which applies the save rule and hands them to
 * the registered dialogs or, without any, to a QFileDialog run modally. The registered dialogs and
 * the rule live in static slots that are read at each request, so a change takes effect even for
 * callers that kept the reference from FileDialogs(). Open requests pass unchanged. The filter
 * conversion turns the string table's form into Qt's.
 */
#include "util/widgets/uiFileDialogs.h"

#include "util/widgets/uiApplicationShell.h"
#include "util/widgets/uiFormsHeldUnderBox.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

using namespace dz::util;

namespace {

class QtFileDialogs : public uiFileDialogs {
public:
    QString OpenFileName(const uiFileDialogRequest& request) override { return Run(request, false); }
    QString SaveFileName(const uiFileDialogRequest& request) override { return Run(request, true); }

private:
    static QString Run(const uiFileDialogRequest& request, bool save)
    {
        uiApplicationShell* shell = GetApplicationShell();
        QFileDialog dialog(shell != nullptr ? shell->MainWindow() : nullptr);
        PrepareFileDialog(dialog, request, save);
        // Declared outside the block so that the hold ends as soon as the dialog closes, before
        // the answer is evaluated.
        int answer = QDialog::Rejected;
        {
            // The form that asked for a file waits for it.
            const uiFormsHeldUnderBox hold(&dialog);
            answer = dialog.exec();
        }
        if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().front();
    }
};

uiFileDialogs*& Slot()
{
    static uiFileDialogs* dialogs = nullptr;
    return dialogs;
}

uiSaveProposalRule& Rule()
{
    static uiSaveProposalRule rule;
    return rule;
}

// Chosen anew at each call. It must not return the front object of FileDialogs(), which calls this
// function and would recurse without end.
uiFileDialogs& Target()
{
    static QtFileDialogs own;
    return Slot() != nullptr ? *Slot() : own;
}

// What callers reach: save requests get the rule's proposal.
class RuledFileDialogs : public uiFileDialogs {
public:
    QString OpenFileName(const uiFileDialogRequest& request) override { return Target().OpenFileName(request); }
    QString SaveFileName(const uiFileDialogRequest& request) override
    {
        // An empty std::function throws when called, so the rule is tested first.
        if (!Rule())
            return Target().SaveFileName(request);
        // The caller's request is const; the rule's proposal goes into a copy.
        uiFileDialogRequest ruled = request;
        ruled.proposed = Rule()(request.proposed);
        return Target().SaveFileName(ruled);
    }
};

} // namespace

uiFileDialogs::~uiFileDialogs() = default;

void dz::util::PrepareFileDialog(QFileDialog& dialog, const uiFileDialogRequest& request, bool save)
{
    // Without a title of its own the dialog keeps Qt's, which follows the
    // accept mode ("Abrir", "Guardar como").
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setNameFilter(QtFileFilter(request.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet; opening needs an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (request.proposed.endsWith(u'/'))
        dialog.setDirectory(request.proposed);
    else if (!request.proposed.isEmpty())
        dialog.selectFile(request.proposed);
}

uiFileDialogs& dz::util::FileDialogs()
{
    static RuledFileDialogs front;
    return front;
}

uiFileDialogs* dz::util::SetFileDialogs(uiFileDialogs* dialogs)
{
    uiFileDialogs* previous = Slot();
    Slot() = dialogs;
    return previous;
}

uiSaveProposalRule dz::util::SetSaveProposalRule(uiSaveProposalRule rule)
{
    // Moves the new rule in and the old one out in one step, so a caller can put the old one back
    // later.
    return std::exchange(Rule(), std::move(rule));
}

QString dz::util::DefaultSaveFolder()
{
    if (Rule()) {
        QString folder = Rule()(QString());
        // Drops the slash that marks a folder, "/home/a/" becoming "/home/a"; the size test keeps
        // the root "/" whole.
        if (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        return folder;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString dz::util::QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Takes the parts in pairs. "Text|*.a;*.b||" splits into "Text", "*.a;*.b" and two empty
    // parts; the empty description at index 2 ends the list. A description without a pattern part
    // after it is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        // The description without its own pattern list, then the patterns.
        QString description = parts[i];
        // "Text (*.a;*.b)" becomes "Text", so that the patterns added below do not appear twice.
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        filters.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters.join(QStringLiteral(";;"));
}
