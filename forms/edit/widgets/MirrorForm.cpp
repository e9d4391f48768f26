/*
 * Builds the mirror form and turns its six direction and flip buttons into calls to
 * MirrorSelection on the document's selection. An event filter notes the modifiers of the mouse or
 * key event that comes before a click. The clicked handler then passes the Ctrl state to Mirror,
 * where it counts the same as a ticked copy box. UpdateControls runs at opening and again after
 * each mirror that succeeds, since the state of the controls depends on the selection.
 */
#include "forms/edit/widgets/MirrorForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcSelectionList.h"
#include "cad/vcDrawingReach.h"
#include "forms/edit/SelectionTransforms.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "util/widgets/uiControlId.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

using namespace dz::forms;

// One count for the whole class, handed out by reference so that a caller can change it; it
// outlives each single form.
int& MirrorForm::ReentryCount()
{
    static int count = 0;
    return count;
}

MirrorForm::MirrorForm() = default;

void MirrorForm::BuildControls()
{
    AddPicture(kDirectionsPicture, {70, 36}, true);
    AddButton(kUp, QStringLiteral("Arriba"), {66, 6, 70, 24});
    AddButton(kLeft, QStringLiteral("Izquierda"), {4, 48, 62, 24});
    AddButton(kRight, QStringLiteral("Derecha"), {136, 48, 70, 24});
    AddButton(kDown, QStringLiteral("Abajo"), {66, 90, 70, 24});
    auto* copy = new QCheckBox(QStringLiteral("Crear copia en espejo"), this);
    copy->setGeometry(8, 122, 200, 20);
    dz::util::SetControlId(copy, kCopy);
    AddPicture(kHorizontalPicture, {8, 150}, true);
    AddButton(kFlipHorizontal, QStringLiteral("Girar horizontal"), {44, 152, 150, 24});
    AddPicture(kVerticalPicture, {8, 184}, true);
    AddButton(kFlipVertical, QStringLiteral("Girar vertical"), {44, 186, 150, 24});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {8, 222, 90, 26});
    resize(214, 256);

    // Pairs each button id with the mirror kind it asks for. The leading :: on the two flip kinds
    // is needed: inside this class the bare names mean the control ids of enum Id, not the kinds.
    const std::pair<int, int> buttons[] = {{kUp, kMirrorUp},
                                           {kLeft, kMirrorLeft},
                                           {kRight, kMirrorRight},
                                           {kDown, kMirrorDown},
                                           {kFlipHorizontal, ::kFlipHorizontal},
                                           {kFlipVertical, ::kFlipVertical}};
    for (const auto& [id, kind] : buttons) {
        const int mirror = kind;
        QPushButton* button = qobject_cast<QPushButton*>(Control(id));
        // The filter sees a button's event before the button handles it, so clickModifiers_ is
        // already up to date when clicked is emitted.
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this,
                [this, mirror] { Mirror(mirror, (clickModifiers_ & Qt::ControlModifier) != 0); });
    }
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseEditingForm(this); });
}

bool MirrorForm::OnInitDialog()
{
    // The controls must exist before UpdateControls enables or disables them by id.
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    UpdateControls();
    return true;
}

bool MirrorForm::UpdateControls()
{
    // Unlike the other transform forms, no selection list means nothing to
    // mirror.
    const bool e = GetList() != nullptr && !GetList()->IsEmpty();
    for (int id : {static_cast<int>(kUp), static_cast<int>(kLeft), static_cast<int>(kRight), static_cast<int>(kDown),
                   static_cast<int>(kFlipHorizontal), static_cast<int>(kFlipVertical), static_cast<int>(kCopy)})
        EnableControl(id, e);
    KorvaneCadDoc* document = Document();
    // This comes after the loop, which has just enabled the copy box along with the rest; run
    // earlier, it would be undone.
    if (e && document != nullptr && SelectionHasOutline(*document))
        EnableControl(kCopy, false);
    return true;
}

bool MirrorForm::eventFilter(QObject* watched, QEvent* event)
{
    // A release overwrites what the press noted, so Ctrl counts as it stands when the mouse button
    // is let go. Key presses are noted for buttons worked from the keyboard.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress)
        clickModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
    else if (event->type() == QEvent::KeyPress)
        clickModifiers_ = static_cast<QKeyEvent*>(event)->modifiers();
    return uiTransformForm::eventFilter(watched, event);
}

bool MirrorForm::Mirror(int kind)
{
    return Mirror(kind, false);
}

bool MirrorForm::Mirror(int kind, bool ctrlHeld)
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return false;
    const bool copy = IsChecked(kCopy) || ctrlHeld;
    // Three results are told apart: beyondReach is reported to the user, done refreshes the
    // controls, and anything else just returns false.
    const EditOutcome outcome = MirrorSelection(*document, kind, {.copy = copy, .metric = IsMetric()});
    if (outcome == EditOutcome::beyondReach)
        dz::cad::SayBeyondDrawingReach();
    if (outcome == EditOutcome::done)
        UpdateControls();
    return outcome == EditOutcome::done;
}
