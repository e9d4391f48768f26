/*
 * Lets the user edit a long text in a plain, unwrapped edit box and keeps the outcome apart from
 * the box until it is accepted. SetText stores the text and shows a copy with single line feeds;
 * Accept converts the box's content back and stores it.
 */
#include "forms/edit/widgets/uiLargeEditDialog.h"

#include "util/widgets/uiControlId.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dz::util;

namespace {

// The dialog's size in dialog units, about 2 pixels each.
constexpr int kWidthPixels = 308 * 2;
constexpr int kHeightPixels = 186 * 2;

} // namespace

uiLargeEditDialog::uiLargeEditDialog(QWidget* parent) : QDialog(parent), edit_(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Editar texto"));
    resize(kWidthPixels, kHeightPixels);
    SetControlId(edit_, kEdit);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    SetControlId(ok, kOk);
    SetControlId(cancel, kCancel);
    ok->setDefault(true);
    // Enter inside the edit box starts a new line; it is the edit's own key.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    // Goes through Accept rather than straight to QDialog::accept, which would end the dialog
    // without taking the edited text.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void uiLargeEditDialog::SetText(const QString& text)
{
    // Stored unconverted, so after a cancel Text() still gives exactly what was passed in.
    text_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(shown);
}

void uiLargeEditDialog::Accept()
{
    QString text = edit_->toPlainText();
    // Line breaks in the box are single line feeds, so "a\nb" becomes "a\r\nb". A lone line feed
    // in the original text also comes back as a pair.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    text_ = text;
    accept();
}

QWidget* uiLargeEditDialog::Control(int id) const
{
    for (QWidget* child : findChildren<QWidget*>()) {
        if (ControlId(child) == id)
            return child;
    }
    return nullptr;
}
