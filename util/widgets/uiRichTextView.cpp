/*
 * Shows HTML markup after cutting the size and face attributes out of its font tags, and keeps the
 * text as given beside it.
 */
#include "util/widgets/uiRichTextView.h"

#include <QRegularExpression>

uiRichTextView::uiRichTextView(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    // A clicked link must not replace the markup with another document.
    setOpenLinks(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
}

void uiRichTextView::SetMarkup(const QString& markup)
{
    markup_ = markup;
    setHtml(ShownMarkup(markup));
}

QString uiRichTextView::ShownMarkup(const QString& markup)
{
    // size=14, face='Arial', size="3": inside a <font> tag only.
    static const QRegularExpression fontTag(QStringLiteral("<font\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The leading space goes with the attribute, and the value may be quoted or bare: font size=14
    // color=red becomes font color=red.
    static const QRegularExpression sizeOrFace(
        QStringLiteral("\\s+(size|face)\\s*=\\s*('[^']*'|\"[^\"]*\"|[^\\s>]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString shown;
    qsizetype from = 0;
    for (auto it = fontTag.globalMatch(markup); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        shown += markup.mid(from, tag.capturedStart() - from);
        shown += tag.captured().remove(sizeOrFace);
        from = tag.capturedEnd();
    }
    // The text after the last font tag, or the whole markup when it has none.
    shown += markup.mid(from);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return shown;
}
