/*
 * Shows the progress of a long computation as a skinned bar laid over a pane of the main status
 * bar, with an optional cancel button and a text line in pane 0. The computation runs on the event
 * thread and calls SetProgress or Step, which move the position, pump pending messages and return
 * false once the user has cancelled. Position changes and the view's timer both lead to Refresh,
 * which recomposes the text and places the bar. Without a usable pane there is no view: drawing is
 * skipped, but the calls still pump messages. Destruction puts the status bar back.
 */
#include "util/widgets/CSkinProgress.h"

#include "resources/StringTable.h"
#include "util/widgets/PumpPendingMessages.h"
#include "util/widgets/SkinImages.h"
#include "util/widgets/SkinStatusLine.h"
#include "util/widgets/SkinTimeText.h"
#include "util/widgets/uiApplicationShell.h"
#include "util/widgets/uiCancelButton.h"
#include "util/widgets/uiProgressClock.h"
#include "util/widgets/uiSkinProgressView.h"

#include <QLayout>
#include <QStatusBar>

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

using namespace dz::util;

namespace {

// The framework's idle message, written when a bar goes.
constexpr int kIdleMessageId = 57345;
// The cancel button takes this much of the pane's right end.
constexpr int kCancelButtonWidth = 20;

std::vector<QPixmap> ToPixmaps(const std::vector<QImage>& images)
{
    std::vector<QPixmap> pixmaps;
    pixmaps.reserve(images.size());
    for (const QImage& image : images)
        pixmaps.push_back(QPixmap::fromImage(image));
    return pixmaps;
}

} // namespace

CSkinProgress::CSkinProgress(const QString& statusText, const SkinProgressOptions& options,
                             const uiProgressClock* clock)
    : clock_(clock ? *clock : SystemProgressClock()), panes_(nullptr), range_(options.range)
{
    CreateInStatusBar(statusText, options);
}

// Busy form: the position comes from elapsed clock ticks instead of the caller. Text mode 0 leaves
// out percentage and time. The local skin may be passed by pointer because SetBitmap copies it.
CSkinProgress::CSkinProgress(const QString& statusText, bool withCancelButton, SkinBusyOptions busy,
                             const uiProgressClock* clock)
    : clock_(clock ? *clock : SystemProgressClock()), panes_(nullptr)
{
    const QImage busySkin = BusyProgressSkin();
    CreateInStatusBar(statusText, {.textMode = 0, .withCancelButton = withCancelButton, .skin = &busySkin});
    busy_.emplace(busy.sweepMilliseconds, busy.bounce, clock_.TickMilliseconds());
}

CSkinProgress::~CSkinProgress()
{
    RestoreStatusBar();
    // Input made since the last progress report is discarded as well, so
    // that nothing the user did during the computation runs after it.
    PumpPendingMessages();
}

void CSkinProgress::CreateInStatusBar(const QString& statusText, const SkinProgressOptions& options)
{
    const int range = options.range;
    const int textMode = options.textMode;
    const int pane = options.pane;
    const int paneWidth = options.paneWidth;
    const bool withCancelButton = options.withCancelButton;
    const QImage* skin = options.skin;
    const bool reverse = options.reverse;
    QStatusBar* statusBar = FindMainStatusBar();
    // isHidden is true only for a bar that was itself hidden, not for one whose window is not yet
    // on screen, so only the former is shown here and hidden again at the end.
    if (statusBar && statusBar->isHidden()) {
        statusBar->show();
        // The panes are placed from the bar's and its labels' geometry:
        // lay out the window and then the bar at once, not at the next
        // event loop pass.
        if (QWidget* window = statusBar->parentWidget(); window && window->layout())
            window->layout()->activate();
        if (statusBar->layout())
            statusBar->layout()->activate();
        shownForBar_ = true;
    }
    panes_ = uiStatusPanes(statusBar);
    const QRect paneRect = panes_.Rect(pane);
    if (!panes_.IsValid() || paneRect.isEmpty()) {
        // Dropping the panes keeps Refresh and RestoreStatusBar from writing texts; a bar shown
        // above is still hidden again through shownForBar_.
        panes_ = uiStatusPanes(nullptr);
        return;
    }
    QStatusBar* bar = panes_.Bar();

    view_ = new uiSkinProgressView(bar);
    view_->setGeometry(paneRect);
    view_->show();

    widthRequest_ = paneWidth;
    pane_ = pane;
    savedPaneText_ = panes_.Text(pane);

    if (withCancelButton) {
        cancelWidth_ = kCancelButtonWidth;
        cancel_ = new uiCancelButton(bar);
        const QSize size = cancel_->sizeHint();
        // QRect::right() is the last pixel inside, hence the + 1: a pane from x 0 to 199 puts the
        // button at 180. A button 16 high in a pane 22 high starts 3 below its top.
        cancel_->setGeometry(paneRect.right() + 1 - kCancelButtonWidth,
                             paneRect.top() + (paneRect.height() - size.height()) / 2, size.width(), size.height());
        cancel_->show();
    }

    lastShown_.clear();
    placed_ = QRect();
    // No refresh yet, because the text, mode and range are only set below.
    if (!SetBitmap(skin, false))
        return;

    textMode_ = textMode;
    statusText_ = statusText;
    reverse_ = reverse;
    range_ = SkinProgressRange(range);

    // Must follow the assignment of range_, since it moves the position to that range's lower end.
    ResetTimer(false);
    view_->StartTimer([this] { Refresh(); });
    Refresh();
}

// A null skin selects the default one. The slices are cut for the pane's height less 2, so 20 for
// a pane of 22; the view keeps its present images when this returns false.
bool CSkinProgress::SetBitmap(const QImage* skin, bool refresh)
{
    if (view_.isNull())
        return false;
    const QRect barRect = panes_.Rect(pane_);
    if (barRect.isEmpty())
        return false;
    skin_ = skin ? *skin : DefaultProgressSkin();
    const std::vector<QImage> images = SliceSkin(skin_, barRect.height() - 2);
    if (images.empty())
        return false;
    view_->SetImages(ToPixmaps(images));
    if (refresh)
        Refresh();
    return true;
}

void CSkinProgress::RestoreStatusBar()
{
    if (!view_.isNull()) {
        view_->hide();
        // The view goes first, while this object is alive, because its timer callback holds this.
        delete view_.data();
    }
    if (panes_.IsValid()) {
        // Pane 0 gets the idle message, not its earlier text; another pane gets back the text
        // saved at creation.
        panes_.SetText(0, dz::resources::ResourceString(kIdleMessageId));
        if (pane_ != 0)
            panes_.SetText(pane_, savedPaneText_);
        panes_.Bar()->update();
    }
    delete cancel_.data();
    if (shownForBar_) {
        // Looked up anew because panes_ is empty when no usable pane was found.
        if (QStatusBar* statusBar = FindMainStatusBar())
            statusBar->hide();
        shownForBar_ = false;
    }
}

QWidget* CSkinProgress::Window() const
{
    return view_.data();
}

uiCancelButton* CSkinProgress::CancelButton() const
{
    return cancel_.data();
}

bool CSkinProgress::SetProgress(int percent)
{
    // Out-of-range values are clamped: 130 counts as 100 and -5 as 0.
    if (!view_.isNull())
        SetPos(std::clamp(percent, 0, 100), true);
    // A quit request met here does not stop the computation.
    PumpPendingMessages();
    // Checked after pumping, so a cancel that arrives during the pump is reported by this same
    // call.
    return !IsCancelled();
}

bool CSkinProgress::Step()
{
    Advance(true);
    PumpPendingMessages();
    return !IsCancelled();
}

bool CSkinProgress::IsCancelled()
{
    return !cancel_.isNull() && cancel_->IsCancelled();
}

bool CSkinProgress::SetStatusText(const QString& text, bool redraw)
{
    statusText_ = text;
    if (redraw)
        Refresh();
    return true;
}

int CSkinProgress::SetPos(int position, bool refresh)
{
    if (view_.isNull())
        return 0;
    const int previous = range_.SetPos(position);
    if (refresh)
        Refresh();
    return previous;
}

int CSkinProgress::Advance(bool refresh)
{
    // Busy bars take this branch even without a view, and return the current position, whereas the
    // ordinary path returns the previous one. The bar moves only when the clock yields a new
    // position.
    if (busy_) {
        if (const std::optional<int> position = busy_->Advance(clock_.TickMilliseconds()))
            SetPos(*position, refresh);
        return busy_->Position();
    }
    if (view_.isNull())
        return 0;
    const int previous = range_.Advance();
    if (refresh)
        Refresh();
    return previous;
}

void CSkinProgress::ResetTimer(bool refresh)
{
    start_ = clock_.LocalNow();
    range_.SetPos(range_.Lower());
    if (refresh)
        Refresh();
}

void CSkinProgress::Refresh()
{
    if (view_.isNull() || !panes_.IsValid())
        return;
    const QStatusBar* bar = panes_.Bar();
    const QRect messagePane = panes_.Rect(0);
    QRect rect = panes_.Rect(pane_);

    const QFontMetrics metrics(bar->font());
    const TextWidth width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    // The size of the mode selects the texts: 0 none, 1 the percentage, 2 or more also the time.
    // The sign is passed on to the text helpers.
    const int mode = std::abs(textMode_);
    StatusLineInput input;
    input.paneWidth = messagePane.width();
    input.coversMessagePane = pane_ == 0;
    input.widthRequest = widthRequest_;
    input.textMode = textMode_;
    input.statusText = statusText_;
    if (mode != 0)
        input.percentText = ProgressPercentText(range_.Percent(), textMode_);
    if (mode >= 2)
        input.timeText = BuildProgressTimeText(start_, clock_.LocalNow(), range_, textMode_);
    const StatusLine line = ComposeStatusLine(input, width);
    if (pane_ == 0) {
        rect = messagePane;
        // Only the left edge moves, leaving the text its room: with a pane from 0 to 299, a split
        // of 120 and a cancel button, the bar spans 120 to 279.
        rect.setLeft(messagePane.left() + line.split);
    }

    view_->SetState(range_, reverse_);
    if (view_->isVisible()) {
        rect.setRight(rect.right() - cancelWidth_);
        // Geometry is set only when it changed and leaves more than 2 pixels each way; otherwise a
        // repaint is asked for only if the view's layout changed, which keeps frequent refreshes
        // cheap.
        if (rect != placed_ && rect.width() > 2 && rect.height() > 2) {
            placed_ = rect;
            view_->setGeometry(rect);
            view_->update();
        } else if (view_->LayoutChanged()) {
            view_->update();
        }
    }

    // Compared with the last text written here, not with the pane's content, so a message put
    // there by others stays until the composed line changes.
    if (line.text != lastShown_) {
        panes_.SetText(0, line.text);
        lastShown_ = line.text;
    }
}
