#include "util/widgets/uiMessageBoxSink.h"

#include "util/widgets/uiApplicationShell.h"
#include "util/widgets/uiFormsHeldUnderBox.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <algorithm>
#include <vector>

namespace {

struct ButtonSet {
    std::vector<QMessageBox::StandardButton> buttons;  // in the order of the type's default buttons
};

ButtonSet ButtonsOf(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, QMessageBox::Cancel}};
    case MB_ABORTRETRYIGNORE: return {{QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}};
    case MB_YESNO: return {{QMessageBox::Yes, QMessageBox::No}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, QMessageBox::Cancel}};
    default: return {{QMessageBox::Ok}};
    }
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int IdOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return 0;
    }
}

bool HasButton(const ButtonSet& set, QMessageBox::StandardButton button)
{
    for (QMessageBox::StandardButton b : set.buttons)
        if (b == button)
            return true;
    return false;
}

} // namespace

QString uiMessageBoxSink::RichText(const QString& text)
{
    // Rich text folds white space: this keeps the text's own line breaks
    // and tabs while its markup still applies.
    return QStringLiteral("<div style=\"white-space: pre-wrap\">") + text + QStringLiteral("</div>");
}

void uiMessageBoxSink::Prepare(QMessageBox& box, const QString& text, unsigned type, const QString& caption)
{
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::RichText);
    box.setText(RichText(text));
    // A message may hold a command or a path to paste elsewhere (the
    // engraver queue's lpadmin line): its text can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    box.setIcon(IconOf(type));
    const ButtonSet set = ButtonsOf(type);
    QMessageBox::StandardButtons buttons;
    for (QMessageBox::StandardButton b : set.buttons)
        buttons |= b;
    box.setStandardButtons(buttons);
    const std::size_t defaultIndex = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    box.setDefaultButton(set.buttons[std::min(defaultIndex, set.buttons.size() - 1)]);
    // Escape and the window's close button answer Cancel where there is one,
    // OK in a box with OK alone; other boxes must be answered with a button.
    if (HasButton(set, QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (set.buttons.size() == 1)
        box.setEscapeButton(set.buttons.front());
}

int uiMessageBoxSink::Result(const QMessageBox& box, unsigned type)
{
    if (const QAbstractButton* clicked = box.clickedButton()) {
        const int id = IdOf(box.standardButton(const_cast<QAbstractButton*>(clicked)));
        if (id != 0)
            return id;
    }
    return HasButton(ButtonsOf(type), QMessageBox::Cancel) ? IDCANCEL : dz::util::DefaultMessageResult(type);
}

int uiMessageBoxSink::Show(const QString& text, unsigned type, const QString& caption)
{
    uiApplicationShell* shell = dz::util::GetApplicationShell();
    if (shell)
        shell->CloseSplashScreen();
    QMessageBox box(shell ? shell->MainWindow() : nullptr);
    Prepare(box, text, type, caption);
    {
        // The form that asked may not close or act under its own box.
        const uiFormsHeldUnderBox hold(&box);
        box.exec();
    }
    return Result(box, type);
}
