#pragma once
// A read-only text of the HTML markup that forms show in a box of their own
// (the toolpaths a save will write, or why nothing can be written): wrapped
// to the box's width, with a scroll bar when it is longer than the box, in
// the form's own font. The font sizes and faces the markup asks for were
// chosen for another renderer (a size of 14 is huge in Qt's rich text) and
// are left out; colours, bold and line breaks stay, and the markup's CR-LF
// line breaks become real ones.
//
// CONTRACT
// - Markup() is the text as given; ShownMarkup(markup) is what is drawn.

#include "platform/Export.h"

#include <QString>
#include <QTextBrowser>

class DZ_EXPORT uiRichTextView : public QTextBrowser {
public:
    explicit uiRichTextView(QWidget* parent = nullptr);

    void SetMarkup(const QString& markup);
    const QString& Markup() const { return markup_; }

    static QString ShownMarkup(const QString& markup);

private:
    QString markup_;
};
