#pragma once
// The progress bar of long computations. While the object lives, a skinned
// bar covers a pane of the main window's status bar, the message pane shows
// the status text with a percentage or a time estimate, and a small Cancel
// button sits at the pane's right end. Each progress report dispatches the
// pending events (under the busy rule, see PumpPendingMessages) and answers
// false once Cancel was clicked; a cancel sticks until the bar goes.
//
// A status bar that is hidden (the main window hides it while no project
// is open) is shown while the bar lives, so that Cancel can be reached.
//
// Without a main window or status bar the bar has no window: its reports
// only pump events and never answer cancelled.
//
// The computation runs on the user-interface thread; the object may live on
// the stack or the heap. Destroying it writes "Preparado" into the message
// pane and puts back the text of the pane it covered.

#include "platform/Export.h"
#include "util/utProgressBar.h"
#include "util/widgets/SkinBusyAnimation.h"
#include "util/widgets/SkinProgressRange.h"
#include "util/widgets/uiStatusPanes.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QRect>

#include <optional>

class uiCancelButton;
class uiProgressClock;
class uiSkinProgressView;

// The busy animation of a bar that cannot tell how far it is.
struct DZ_EXPORT SkinBusyOptions {
    bool bounce = true;
    unsigned sweepMilliseconds = 2000;
};

// A bar over a known range.
// textMode: |mode| 0 adds nothing to the status text, 1 the percentage,
// 2 the time estimate, 3 the estimate or, where it does not fit, the
// percentage; a positive mode puts the addition in parentheses.
// paneWidth: 0 lets the bar start right after the text; > 0 keeps that
// many pixels for the bar, < 0 at least that many.
// skin: the strip the bar is cut from (borrowed; null: the default skin);
// reverse: the bar runs the other way.
struct DZ_EXPORT SkinProgressOptions {
    int range = 100;
    int textMode = 1;
    int pane = 0;
    int paneWidth = 0;
    bool withCancelButton = true;
    const QImage* skin = nullptr;
    bool reverse = false;
};

class DZ_EXPORT CSkinProgress : public utProgressBar {
public:
    // `clock` (borrowed) defaults to the system clocks.
    explicit CSkinProgress(const QString& statusText, const SkinProgressOptions& options = {},
                           const uiProgressClock* clock = nullptr);
    // A busy bar: range 100, no text addition, pane 0, the busy skin.
    CSkinProgress(const QString& statusText, bool withCancelButton, SkinBusyOptions busy,
                  const uiProgressClock* clock = nullptr);
    ~CSkinProgress() override;
    CSkinProgress(const CSkinProgress&) = delete;
    CSkinProgress& operator=(const CSkinProgress&) = delete;

    // Clamps the percent to 0..100 and shows it as the position.
    bool SetProgress(int percent) override;
    // Advances by one step (a busy bar animates when due).
    bool Step() override;
    bool IsCancelled() override;
    bool SetStatusText(const QString& text, bool redraw) override;

    // Without a window: 0, and nothing changes. Returns the previous position.
    int SetPos(int position, bool refresh);
    // Normal bar: the previous position (0 without a window). Busy bar: the
    // animation's position, unchanged when the next step is not yet due.
    int Advance(bool refresh);
    // The time estimate starts again from now, the position from the lower bound.
    void ResetTimer(bool refresh);
    // Places the bar and rewrites the message pane.
    void Refresh();
    // Installs a skin strip (nullptr: the default skin); false when it cannot
    // be cut for the bar's height.
    bool SetBitmap(const QImage* skin, bool refresh);

    bool HasWindow() const { return !view_.isNull(); }
    int Position() const { return range_.Position(); }
    const QString& LastShownText() const { return lastShown_; }
    QWidget* Window() const;
    uiCancelButton* CancelButton() const;

private:
    void CreateInStatusBar(const QString& statusText, const SkinProgressOptions& options);
    void RestoreStatusBar();

    const uiProgressClock& clock_;
    uiStatusPanes panes_;
    QPointer<uiSkinProgressView> view_;
    QPointer<uiCancelButton> cancel_;
    // The status bar was hidden and is shown only for the bar.
    bool shownForBar_ = false;

    int pane_ = 0;
    int widthRequest_ = 0;
    int textMode_ = 0;
    bool reverse_ = false;
    QString statusText_;
    QString lastShown_;
    QString savedPaneText_;
    SkinProgressRange range_{100};
    QImage skin_;
    QRect placed_;
    QDateTime start_;
    int cancelWidth_ = 0;
    std::optional<SkinBusyAnimation> busy_;
};
