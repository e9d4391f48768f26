#pragma once

#include "platform/Export.h"
// A text that behaves like a web link: blue, red and underlined while the
// mouse is over it, purple once visited, a hand cursor, a tooltip with the
// link, and a click that opens the link in the user's browser. OpenUrl is
// also used on its own by the help commands.
//
// Links open through the desktop's URL handler only (an injectable opener,
// QDesktopServices::openUrl by default): no command line is ever built from
// the link. A failed open beeps and reports, in Spanish, that the link could
// not be opened and why, through the message sink.

#include <QColor>
#include <QLabel>
#include <QTimer>
#include <QUrl>

#include <functional>

class DZ_EXPORT utHyperLink : public QLabel {
public:
    // Result codes of OpenUrl: above 32 means success.
    static constexpr int kOpened = 33;
    static constexpr int kNoAssociation = 31;

    explicit utHyperLink(const QString& text = QString(), QWidget* parent = nullptr);

    // An empty link opens the control's text; setting the link on a control
    // without text shows the link.
    void SetLink(const QString& link);
    QString GetLink() const;
    bool IsVisited() const { return visited_; }
    bool IsOver() const { return over_; }
    QColor CurrentColour() const;

    // Resized to its text when on (the default).
    void SetAutoSize(bool on);

    static QColor LinkColour() { return QColor(0, 0, 238); }
    static QColor VisitedColour() { return QColor(85, 26, 139); }
    static QColor HoverColour() { return QColor(255, 0, 0); }

    // Opens a web address or a file path; kOpened, else kNoAssociation.
    static int OpenUrl(const QString& link, int showCommand = 1);
    // The message of a failed open, shown through the message sink.
    static void ReportError(int code);
    static QString ErrorText(int code);

    using Opener = std::function<bool(const QUrl&)>;
    // Replaces the opener; returns the previous one so that tests restore it.
    static Opener SetOpener(Opener opener);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetOver(bool over);
    void ApplyLook();
    void PositionWindow();
    void CheckCursorLeft();

    QString link_;
    bool over_ = false;
    bool visited_ = false;
    bool autoSize_ = true;
    QTimer leaveTimer_;
};
