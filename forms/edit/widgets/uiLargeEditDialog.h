#pragma once
// The modal dialog "Editar texto": a large multi-line edit box for a long
// text. The text form copies its text into it and, on "Aceptar", takes the
// edited text back; "Cancelar" and Escape leave the form's text alone.
// Line breaks travel as carriage return and line feed pairs.

#include "platform/Export.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;

class DZ_EXPORT uiLargeEditDialog : public QDialog {
public:
    static constexpr int kTemplateId = 343;
    static constexpr int kEdit = 1003;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    explicit uiLargeEditDialog(QWidget* parent = nullptr);

    // Set before the dialog runs, read after it ended with Accepted.
    void SetText(const QString& text);
    const QString& Text() const { return text_; }

    QWidget* Control(int id) const;

private:
    void Accept();

    QString text_;
    QPlainTextEdit* edit_;
};
