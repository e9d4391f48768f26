/*
 * Runs a form from creation to closing, with its picture labels drawn as images and its keys
 * turned into commands. Create builds the controls once, makes room for their texts and then
 * starts watching keys; DoModal goes through Create and waits in its own event loop until
 * EndDialog. Images live in one list that painting, anchoring and the text layout all change, so
 * an image's rectangle is current only once Reposition has followed its anchor. Key presses pass
 * the event filter before the controls see them.
 */
#include "util/widgets/utTaskPanelDlg.h"

#include "platform/MessageBoxFlags.h"
#include "util/widgets/uiCommandEvent.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiTextRoom.h"
#include "util/widgets/utTaskPanelItem.h"

#include <QChildEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <algorithm>

utTaskPanelDlg::utTaskPanelDlg(QWidget* parent, int templateId) : QWidget(parent), templateId_(templateId)
{
}

utTaskPanelDlg::~utTaskPanelDlg() = default;

bool utTaskPanelDlg::Create(QWidget* parent)
{
    // A null parent leaves the present one in place, which DoModal relies on.
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent);
    if (created_)
        return true;
    created_ = true;
    if (!OnInitDialog())
        return false;
    // Must come before MakeRoomForTexts, which returns at once while this is false.
    initialised_ = true;
    MakeRoomForTexts();
    // Comes after OnInitDialog so that the walk meets the controls built there; later ones arrive
    // through ChildAdded.
    WatchKeys(this);
    return true;
}

void utTaskPanelDlg::MakeRoomForTexts()
{
    // Before its controls are built the form has nothing to give room to;
    // Create gives it once they are.
    if (!initialised_)
        return;
    // Texts longer than the template allowed for (another font, a larger
    // one, a text set later) take the room beside them rather than lose
    // their ends.
    uiTextRoomMoves moves;
    // Images are rectangles, not child widgets, so these callbacks shift them along with the
    // controls: an image starting at or beyond the given position moves, one that starts before it
    // stays.
    moves.column = [this](int x, int dx) {
        for (Image& image : images_)
            if (image.rect.left() >= x)
                image.rect.translate(dx, 0);
    };
    moves.row = [this](int y, int dy) {
        for (Image& image : images_)
            if (image.rect.top() >= y)
                image.rect.translate(0, dy);
    };
    const QSize before = size();
    dz::util::GiveTextsRoom(*this, moves);
    // A form that its host's layout places (in a tool box group) would be
    // given its old size back: the layout learns the grown size as the
    // form's least.
    const QWidget* host = parentWidget();
    if (host != nullptr && host->layout() != nullptr && host->layout()->indexOf(this) >= 0) {
        // Only growth raises the minimum, and a larger minimum already set stays: a form grown
        // from 200 to 230 high gets at least 230.
        if (height() > before.height())
            setMinimumHeight(std::max(minimumHeight(), height()));
        if (width() > before.width())
            setMinimumWidth(std::max(minimumWidth(), width()));
    }
    update();
}

int utTaskPanelDlg::DoModal()
{
    if (!Create(nullptr))
        return IDCANCEL;
    // Clears the result of an earlier run, since a form can be run again.
    result_ = 0;
    // Modality has to be set before the window is shown to take effect.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    // The loop is a local, so the pointer is dropped before an EndDialog outside the run could
    // reach it.
    modalLoop_ = nullptr;
    hide();
    return result_;
}

// Quitting only asks the loop to end: the calling handler finishes first, then DoModal hides the
// form and returns the stored result. Outside a modal run only the result is recorded.
void utTaskPanelDlg::EndDialog(int result)
{
    result_ = result;
    if (modalLoop_ != nullptr)
        modalLoop_->quit();
}

bool utTaskPanelDlg::OnInitDialog()
{
    for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int id = dz::util::ControlId(label);
        const QPixmap picture = label->pixmap();
        if (id == kNoControlId || picture.isNull())
            continue;
        Image image;
        image.id = id;
        // A high-resolution pixmap counts in logical pixels: 200 by 100 at ratio 2 takes 100 by
        // 50.
        image.rect = QRect(label->geometry().topLeft(), picture.deviceIndependentSize().toSize());
        // isHidden tells whether the label itself was hidden; isVisible would be false for each
        // label while the form is not yet shown.
        image.state = label->isHidden() ? 0 : 1;
        image.picture = picture;
        images_.push_back(image);
        label->hide();
    }
    return true;
}

void utTaskPanelDlg::SetPanelItem(utTaskPanelItem* item)
{
    // Stored before the hook runs, so that an override can read the new item through PanelItem.
    panelItem_ = item;
    OnPanelItemChanged();
    update();
}

QColor utTaskPanelDlg::GetPanelBackColour() const
{
    if (overrideColour_)
        return *overrideColour_;
    return panelItem_ ? panelItem_->BackgroundColour() : QColor(Qt::white);
}

void utTaskPanelDlg::SetOverrideColour(std::optional<QColor> colour)
{
    overrideColour_ = colour;
    update();
}

void utTaskPanelDlg::AddAccelerator(int key, int commandId)
{
    accelerators_.push_back({key, commandId});
}

// The pointer leads into the vector and holds only until an image is added.
utTaskPanelDlg::Image* utTaskPanelDlg::FindImage(int id)
{
    for (Image& image : images_)
        if (image.id == id)
            return &image;
    return nullptr;
}

const utTaskPanelDlg::Image* utTaskPanelDlg::FindImage(int id) const
{
    for (const Image& image : images_)
        if (image.id == id)
            return &image;
    return nullptr;
}

int utTaskPanelDlg::SetImageState(int id, int state, bool redraw)
{
    Image* image = FindImage(id);
    if (image == nullptr)
        return 0;
    const int previous = image->state;
    image->state = state;
    if (redraw)
        update(image->rect);
    return previous;
}

int utTaskPanelDlg::ImageState(int id) const
{
    const Image* image = FindImage(id);
    return image != nullptr ? image->state : -1;
}

// Neither repaints nor changes the anchor offsets, so an anchored image returns to its anchored
// place at the next Reposition.
bool utTaskPanelDlg::MoveImage(int id, int dx, int dy)
{
    Image* image = FindImage(id);
    if (image == nullptr)
        return false;
    image->rect.translate(dx, dy);
    return true;
}

bool utTaskPanelDlg::AnchorImage(int id, QWidget* anchor, int kind)
{
    Image* image = FindImage(id);
    if (image == nullptr)
        return false;
    if (anchor == nullptr || kind == kNoAnchor)
        return true;
    // mapTo needs the anchor to be a descendant of this form.
    const QRect a(anchor->mapTo(this, QPoint(0, 0)), anchor->size());
    image->anchor = anchor;
    image->anchorKind = kind;
    // QRect::right() is the last pixel inside, hence the + 1. With an anchor at 100, 50 wide, the
    // right edge is 150, and an image at 158 gets dx 8; once the anchor is 70 wide, Reposition
    // puts it at 178.
    image->dx = kind == kAnchorLeft ? image->rect.left() - a.left() : image->rect.left() - (a.right() + 1);
    image->dy = (image->rect.bottom() + 1) - (a.bottom() + 1);
    return true;
}

QRect utTaskPanelDlg::Reposition(Image& image)
{
    const QRect old = image.rect;
    // When the anchor has been deleted the QPointer is null and the image stays where it last was.
    if (image.anchorKind == kNoAnchor || image.anchor.isNull())
        return old;
    QWidget* anchor = image.anchor;
    const QRect a(anchor->mapTo(this, QPoint(0, 0)), anchor->size());
    const int left = image.anchorKind == kAnchorLeft ? a.left() + image.dx : a.right() + 1 + image.dx;
    const int bottom = a.bottom() + 1 + image.dy;
    image.rect = QRect(left, bottom - old.height(), old.width(), old.height());
    return old;
}

void utTaskPanelDlg::UpdateImagePositions()
{
    for (Image& image : images_) {
        if (image.anchorKind == kNoAnchor)
            continue;
        const QRect old = Reposition(image);
        // Both places need repainting: the old one to erase the image, the new one to draw it.
        update(old);
        update(image.rect);
    }
}

QRect utTaskPanelDlg::ImageRect(int id) const
{
    const Image* image = FindImage(id);
    return image ? image->rect : QRect();
}

void utTaskPanelDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!skipBackground_ && PaintsPanelBackground())
        painter.fillRect(rect(), GetPanelBackColour());
    for (Image& image : images_) {
        if (image.state == 0)
            continue;
        // Anchors are followed at paint time too, so a control moved by a layout takes its image
        // along without a call to UpdateImagePositions.
        Reposition(image);
        painter.drawPixmap(image.rect.topLeft(), image.picture);
    }
}

void utTaskPanelDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void utTaskPanelDlg::keyPressEvent(QKeyEvent* event)
{
    // A form is no dialog: Enter and Esc end nothing, and they do not travel
    // on to a dialog that might hold the form.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Covers the whole subtree, because a key press goes to the focused control and not to the form.
// Installing the filter again on a watched object does not make it run twice.
void utTaskPanelDlg::WatchKeys(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType())
            WatchKeys(child);
}

// The first binding of a key wins; a later one for the same key is not reached.
bool utTaskPanelDlg::HandleAccelerator(const QKeyEvent& event) const
{
    for (const Accelerator& accelerator : accelerators_) {
        if (accelerator.key == event.key())
            return PostCommand(accelerator.command);
    }
    return false;
}

bool utTaskPanelDlg::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key that a control ignores travels on to its parents and passes
        // this filter again: it counts once. The key still goes on to the
        // control; the accelerator only adds the command.
        if (auto* receiver = qobject_cast<QWidget*>(watched)) {
            // The address alone proves nothing, as a later event may reuse it. A second press at
            // the same control counts anew, since a widget is not its own ancestor.
            const bool travelling = event == keyInFlight_ && keyReceiver_ != nullptr &&
                                    receiver->isAncestorOf(keyReceiver_);
            keyInFlight_ = event;
            keyReceiver_ = receiver;
            if (!travelling)
                HandleAccelerator(static_cast<const QKeyEvent&>(*event));
        }
        break;
    case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // The child may still be under construction here, so only its QWidget part can be relied
        // on.
        if (child->isWidgetType())
            WatchKeys(child);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
