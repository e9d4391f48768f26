/*
 * Makes a label act as a link whose look follows two flags, mouse over and visited. Mouse events
 * and a timer feed SetOver, which reapplies colour and underline when the state changes. A left
 * release inside the label turns the link into a URL and opens it, then either marks it visited or
 * beeps and reports the reason. The opener is shared by all links.
 */
#include "util/widgets/utHyperLink.h"

#include "util/MessageBoxes.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>

namespace {

// How often the control checks that the mouse is still over it.
constexpr int kLeaveCheckMilliseconds = 100;
// "No se ha podido abrir el enlace:", and why.
constexpr int kCannotOpenText = 44160;
constexpr int kUnknownErrorText = 44162;

// The text of each result code an open can fail with.
struct CodeText {
    int code;
    int textId;
};
constexpr CodeText kCodeTexts[] = {
    {0, 44180},  {2, 44181},  {3, 44182},  {5, 44183},  {8, 44184},  {11, 44185}, {26, 44186},
    {27, 44187}, {28, 44188}, {29, 44189}, {30, 44190}, {31, 44161}, {32, 44191},
};

// Starts out empty, which OpenUrl takes to mean the desktop's own handler.
utHyperLink::Opener& CurrentOpener()
{
    static utHyperLink::Opener opener;
    return opener;
}

// Tells addresses from paths by the length of the scheme. "mailto:x" has six letters and stays a
// URL; "C:/a.htm" has the one-letter scheme "c" and "a.htm" has none, so both become file URLs,
// "a.htm" resolved against the current directory.
QUrl UrlOf(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    // A path (absolute or relative, or a Windows-style drive letter) is a file.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(link).absoluteFilePath());
}

} // namespace

utHyperLink::utHyperLink(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    leaveTimer_.setInterval(kLeaveCheckMilliseconds);
    QObject::connect(&leaveTimer_, &QTimer::timeout, this, [this] { CheckCursorLeft(); });
    ApplyLook();
    PositionWindow();
}

void utHyperLink::SetLink(const QString& link)
{
    link_ = link;
    if (text().isEmpty())
        setText(link);
    // Set outright, because ApplyLook fills in only an empty tooltip and would keep the previous
    // link.
    setToolTip(GetLink());
    PositionWindow();
}

QString utHyperLink::GetLink() const
{
    return link_.isEmpty() ? text() : link_;
}

void utHyperLink::SetAutoSize(bool on)
{
    autoSize_ = on;
    PositionWindow();
}

QColor utHyperLink::CurrentColour() const
{
    if (over_)
        return HoverColour();
    return visited_ ? VisitedColour() : LinkColour();
}

void utHyperLink::ApplyLook()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, CurrentColour());
    setPalette(p);
    QFont f = font();
    f.setUnderline(over_);
    setFont(f);
    if (toolTip().isEmpty() && !GetLink().isEmpty())
        setToolTip(GetLink());
}

void utHyperLink::PositionWindow()
{
    if (!autoSize_)
        return;
    // Measured in the underlined font, so that hovering does not change the size.
    QFont underlined = font();
    underlined.setUnderline(true);
    const QSize text = QFontMetrics(underlined).size(Qt::TextSingleLine, this->text());
    const QMargins m = contentsMargins();
    resize(text.width() + m.left() + m.right(), text.height() + m.top() + m.bottom());
}

void utHyperLink::SetOver(bool over)
{
    // Mouse moves also arrive here; without this test each one would restart the timer and set
    // palette and font again.
    if (over_ == over)
        return;
    over_ = over;
    if (over_)
        leaveTimer_.start();
    else
        leaveTimer_.stop();
    ApplyLook();
    update();
}

// Runs on the timer while over_ is set, so the hover look ends even when no leave event arrives.
void utHyperLink::CheckCursorLeft()
{
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        SetOver(false);
}

void utHyperLink::enterEvent(QEnterEvent* event)
{
    SetOver(true);
    QLabel::enterEvent(event);
}

void utHyperLink::leaveEvent(QEvent* event)
{
    SetOver(false);
    QLabel::leaveEvent(event);
}

void utHyperLink::mouseMoveEvent(QMouseEvent* event)
{
    SetOver(true);
    QLabel::mouseMoveEvent(event);
}

void utHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Drops the hover look and stops the timer before the open, which a message box may follow. A
    // result of 33 then marks the link visited, while 31 is reported.
    SetOver(false);
    const int result = OpenUrl(GetLink(), 5);
    if (result > 32) {
        visited_ = true;
        ApplyLook();
        update();
        return;
    }
    QApplication::beep();
    ReportError(result);
}

// The second parameter is unnamed and has no effect; the result is either 33 or 31.
int utHyperLink::OpenUrl(const QString& link, int)
{
    const Opener& opener = CurrentOpener();
    const QUrl url = UrlOf(link);
    const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
    return opened ? kOpened : kNoAssociation;
}

utHyperLink::Opener utHyperLink::SetOpener(Opener opener)
{
    // The old opener is moved out before the new one takes its place. Passing an empty one brings
    // back the desktop's handler.
    Opener previous = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return previous;
}

QString utHyperLink::ErrorText(int code)
{
    // Opening through the desktop's URL handler fails only with
    // kNoAssociation; the other codes keep their own texts for callers that
    // pass on a result of their own.
    for (const CodeText& known : kCodeTexts) {
        if (known.code == code)
            return dz::resources::ResourceString(known.textId);
    }
    // A code outside the table is shown as a number: 5 finds text 44183, while 7 ends here with
    // text 44162 and "7".
    return dz::resources::ResourceString(kUnknownErrorText, QString::number(code));
}

void utHyperLink::ReportError(int code)
{
    dz::util::MessageBoxText(dz::resources::ResourceString(kCannotOpenText, ErrorText(code)), MB_OK | MB_ICONEXCLAMATION);
}
