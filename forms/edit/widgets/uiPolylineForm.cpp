/*
 * Lets the user type the next point of a polyline while the drawing tool owns the polyline itself.
 * There are three ways to give a point, each with a pair of edits, and mode_ says which pair is in
 * use; focus entering an edit chooses it. Exchange moves numbers between the edits and the fields
 * for that pair, OnAdd turns them into a point for the tool, and UpdateControls sets the buttons
 * and the cursor readout from the tool's state. updating_ marks text set by the code, so that
 * OnEdited does not take it for typing.
 */
#include "forms/edit/widgets/uiPolylineForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadPolyline.h"
#include "forms/edit/vcDrawPolylineTool.h"
#include "geometry/geDrawingReach.h"
#include "geometry/vdContour.h"
#include "forms/edit/ShapeBuilders.h"
#include "util/LocaleNumberFormat.h"
#include "util/widgets/uiNumberFields.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <numbers>
#include <tuple>

using namespace dz::forms;
using namespace dz::util;

namespace {

// Multiplied by this, degrees become radians: 90 gives about 1.5708. Dividing by it goes the other
// way, as the cursor's angle does.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Typed angles lie within +-360 degrees.
constexpr double kMostDegrees = 360.0;
// The cursor counts as on the last point within this distance.
constexpr double kOnLastPoint = 0.0001;
// "The new point falls on the last one."
constexpr int kSamePointAgain = 3407;

// The edits that choose a mode on focus; each one needs a case in ModeOfEdit, or focusing it would
// set kNoMode.
constexpr int kEdits[] = {uiPolylineForm::kX, uiPolylineForm::kY, uiPolylineForm::kAngle, uiPolylineForm::kLength,
                          uiPolylineForm::kDx, uiPolylineForm::kDy};
constexpr int kCursorStatics[] = {uiPolylineForm::kCursorX, uiPolylineForm::kCursorY,
                                  uiPolylineForm::kCursorAngle, uiPolylineForm::kCursorLength,
                                  uiPolylineForm::kCursorDx, uiPolylineForm::kCursorDy};

int ModeOfEdit(int id)
{
    switch (id) {
    case uiPolylineForm::kX:
    case uiPolylineForm::kY: return uiPolylineForm::kAbsolute;
    case uiPolylineForm::kAngle:
    case uiPolylineForm::kLength: return uiPolylineForm::kAngleLength;
    case uiPolylineForm::kDx:
    case uiPolylineForm::kDy: return uiPolylineForm::kOffset;
    default: return uiPolylineForm::kNoMode;
    }
}

} // namespace

uiPolylineForm::uiPolylineForm()
{
    AddAccelerator(Qt::Key_F4, kSnappingCommand);
}

uiPolylineForm::~uiPolylineForm()
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    // Closing the form keeps what was drawn.
    if (vcDrawPolylineTool* tool = Tool()) {
        const vcCadPolyline* polyline = tool->Polyline();
        // A polyline with no span, or one that is a mere point, is not finished, as there is
        // nothing drawn worth keeping.
        if (polyline != nullptr && polyline->GetSpanCount() >= 1 && !polyline->IsPoint())
            tool->Finish(document->GetCadView(), false);
    }
    // The tool is asked for again because finishing may have changed it; another tool chosen
    // meanwhile is left alone.
    if (document->IsCurrentTool(QString::fromLatin1(kToolName)))
        document->SetSelectToolMode(0, 0);
}

// Gives null when there is no document or another tool is current, so a tool that is not null also
// means that Document() is not null. Callers rely on this when they use the document without a
// check.
vcDrawPolylineTool* uiPolylineForm::Tool() const
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr || !document->IsCurrentTool(QString::fromLatin1(kToolName)))
        return nullptr;
    return dynamic_cast<vcDrawPolylineTool*>(document->GetCurrentTool());
}

// Without a polyline, or with an empty one, a default point is returned; callers test it with
// IsInvalid before they measure from it.
gePoint2 uiPolylineForm::LastPoint() const
{
    const vcDrawPolylineTool* tool = Tool();
    const vcCadPolyline* polyline = tool != nullptr ? tool->Polyline() : nullptr;
    return polyline != nullptr && !polyline->IsEmpty() ? polyline->GetEndPoint() : gePoint2();
}

void uiPolylineForm::BuildControls()
{
    AddLabel(kNextHeading, QStringLiteral("Siguiente punto"), {8, 6, 190, 18}, true);
    AddLabel(-1, QStringLiteral("X"), {8, 30, 40, 20});
    AddEdit(kX, {50, 28, 70, 22});
    AddLabel(-1, QStringLiteral("Y"), {126, 30, 14, 20});
    AddEdit(kY, {140, 28, 70, 22});
    AddLabel(-1, QStringLiteral("Ángulo"), {8, 56, 42, 20});
    AddEdit(kAngle, {50, 54, 70, 22});
    AddLabel(-1, QStringLiteral("L"), {126, 56, 14, 20});
    AddEdit(kLength, {140, 54, 70, 22});
    AddLabel(-1, QStringLiteral("dx"), {8, 82, 40, 20});
    AddEdit(kDx, {50, 80, 70, 22});
    AddLabel(-1, QStringLiteral("dy"), {126, 82, 14, 20});
    AddEdit(kDy, {140, 80, 70, 22});
    AddButton(kAdd, QStringLiteral("Agregar"), {8, 110, 66, 26});
    AddButton(kUndo, QStringLiteral("Deshacer"), {78, 110, 66, 26});
    AddButton(kFinish, QStringLiteral("Finalizar"), {148, 110, 66, 26});

    AddLabel(kCursorHeading, QStringLiteral("Posición del cursor"), {8, 146, 190, 18}, true);
    AddLabel(1520, QStringLiteral("X:"), {8, 168, 40, 18});
    AddLabel(kCursorX, QStringLiteral("123,456"), {50, 168, 70, 18});
    AddLabel(1521, QStringLiteral("Y:"), {124, 168, 20, 18});
    AddLabel(kCursorY, QStringLiteral("123,456"), {146, 168, 70, 18});
    AddLabel(-1, QStringLiteral("Ángulo:"), {8, 188, 42, 18});
    AddLabel(kCursorAngle, QStringLiteral("123,456"), {50, 188, 70, 18});
    AddLabel(-1, QStringLiteral("L:"), {124, 188, 20, 18});
    AddLabel(kCursorLength, QStringLiteral("123,456"), {146, 188, 70, 18});
    AddLabel(1526, QStringLiteral("dx:"), {8, 208, 40, 18});
    AddLabel(kCursorDx, QStringLiteral("123,456"), {50, 208, 70, 18});
    AddLabel(1527, QStringLiteral("dy:"), {124, 208, 20, 18});
    AddLabel(kCursorDy, QStringLiteral("123,456"), {146, 208, 70, 18});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {78, 236, 66, 26});
    resize(222, 270);

    connect(qobject_cast<QPushButton*>(Control(kAdd)), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(qobject_cast<QPushButton*>(Control(kUndo)), &QPushButton::clicked, this, [this] { OnUndo(); });
    connect(qobject_cast<QPushButton*>(Control(kFinish)), &QPushButton::clicked, this, [this] { OnFinish(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseDrawingForm(this); });
    // The edits are wired after they are all built. The focus filter picks the mode and
    // textChanged stores the number, so both are needed for a typed value to reach the right
    // fields.
    for (int id : kEdits) {
        auto* edit = qobject_cast<QLineEdit*>(Control(id));
        // Each pair of edits is one way to give the next point: the pairs
        // not in use stay empty.
        MarkNumberField(edit, NumberKind::Real);
        SetFieldOptional(edit);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { OnEdited(); });
    }
}

// The event is only observed and goes on to the base class, so the edit still gets its focus as
// usual.
bool uiPolylineForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            for (int id : kEdits) {
                if (Control(id) == widget) {
                    SetMode(ModeOfEdit(id));
                    break;
                }
            }
        }
    }
    return uiEditForm::eventFilter(watched, event);
}

// Changing the mode empties the edits of the other pairs and shows the stored values of the new
// one.
void uiPolylineForm::SetMode(int mode)
{
    mode_ = mode;
    KorvaneCadDoc* document = Document();
    if (vcDrawPolylineTool* tool = Tool())
        tool->ResetRubberSegment(document->GetCadView());
    // The former value is put back instead of false, so that a call made while an outer function
    // is updating does not end that function's guard early.
    const bool wasUpdating = updating_;
    updating_ = true;
    Exchange(false);
    updating_ = wasUpdating;
    UpdateControls();
}

// Saving touches only the pair in use, so the empty edits of the other pairs do not overwrite
// their stored values with 0. Showing does the opposite for them and clears their text. With
// kNoMode no pair matches: nothing is saved and all six edits are emptied.
void uiPolylineForm::Exchange(bool save)
{
    if (Control(kX) == nullptr)
        return;
    struct Pair {
        int mode;
        int first;
        int second;
        double* a;
        double* b;
    };
    const Pair pairs[] = {{kAbsolute, kX, kY, &x_, &y_},
                          {kAngleLength, kAngle, kLength, &angle_, &length_},
                          {kOffset, kDx, kDy, &dx_, &dy_}};
    for (const Pair& pair : pairs) {
        if (save) {
            if (pair.mode == mode_) {
                *pair.a = Number(pair.first);
                *pair.b = Number(pair.second);
            }
            continue;
        }
        if (pair.mode != mode_) {
            SetText(pair.first, QString());
            SetText(pair.second, QString());
            continue;
        }
        // Only an edit whose number differs is rewritten, so that the text
        // being typed stays as it is.
        if (Text(pair.first).trimmed().isEmpty() || Number(pair.first) != *pair.a)
            SetNumber(pair.first, *pair.a);
        // The test for empty text is needed besides the number: an empty edit reads as 0, so with
        // 0 stored the two would seem equal and the edit would stay blank.
        if (Text(pair.second).trimmed().isEmpty() || Number(pair.second) != *pair.b)
            SetNumber(pair.second, *pair.b);
    }
}

bool uiPolylineForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    // The guard stays up until the end, so filling the edits and changing the focus do not count
    // as typing.
    updating_ = true;
    Exchange(false);
    if (KorvaneCadDoc* document = Document()) {
        // The tool must be current before UpdateControls runs, because without it the whole form
        // is greyed.
        document->SelectTool(QString::fromLatin1(kToolName));
        if (document->GetSelection().Count() > 0) {
            document->ClearSelection();
            document->RedrawView();
            document->UpdateSelectionStatus();
        }
        FocusView();
    }
    // Set after the focus has moved, as an edit that gained focus on the way would have chosen a
    // mode. The user starts with none, and Agregar stays greyed until an edit is entered.
    mode_ = kNoMode;
    UpdateControls();
    updating_ = false;
    return true;
}

void uiPolylineForm::OnEdited()
{
    if (updating_)
        return;
    updating_ = true;
    // The typed text is stored and not written back, so the caret and half-typed numbers are left
    // alone.
    Exchange(true);
    UpdateControls();
    updating_ = false;
}

// While the tool is current, this refreshes the readout and the enabled states and leaves the
// typed values as they are.
void uiPolylineForm::SetCursorPosition(const gePoint2& point)
{
    cursor_ = point;
    UpdateControls();
}

void uiPolylineForm::RefuseLastPointAgain(int field)
{
    MessageBoxById(kSamePointAgain, MB_OK | MB_ICONEXCLAMATION);
    // The focus is set after the message box has closed, with the text selected, so that typing
    // replaces the refused value.
    if (auto* edit = qobject_cast<QLineEdit*>(Control(field))) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

bool uiPolylineForm::RefuseModeValues()
{
    // The edits are marked optional, so empty ones pass here; the loop below then insists on the
    // pair in use. With kNoMode no pair matches and nothing is refused.
    if (RefuseUnreadableField(*this))
        return true;
    // The pair of the way chosen is needed, empty or not.
    for (const auto& [mode, first, second] : {std::tuple{kAbsolute, kX, kY}, std::tuple{kAngleLength, kAngle, kLength},
                                              std::tuple{kOffset, kDx, kDy}})
        if (mode == mode_ && (RefuseFieldNotANumber(*Control(first)) || RefuseFieldNotANumber(*Control(second))))
            return true;
    // The angle is tested first, and a length of zero is refused because the new point would fall
    // on the last one.
    if (mode_ == kAngleLength)
        return RefuseFieldOutside(*Control(kAngle), -kMostDegrees, kMostDegrees) || RefuseFieldZero(*Control(kLength));
    return false;
}

// The order matters: the values are refused before the rubber segment is reset or a field is
// changed, and they are read again before the point is worked out.
void uiPolylineForm::OnAdd()
{
    if (RefuseModeValues())
        return;
    KorvaneCadDoc* document = Document();
    vcDrawPolylineTool* tool = Tool();
    if (tool != nullptr)
        tool->ResetRubberSegment(document->GetCadView());
    Exchange(true);
    if (tool == nullptr)
        return;
    const gePoint2 last = LastPoint();
    const double tol = ShapeChangeTolerance();
    gePoint2 point;
    switch (mode_) {
    case kAbsolute:
        point = gePoint2(x_, y_);
        // Squared lengths are compared, which saves a square root. Without a last point the test
        // is skipped, so the first point of a polyline can be given in this way.
        if (!last.IsInvalid() && (point - last).LengthSq() < tol * tol) {
            RefuseLastPointAgain(kX);
            return;
        }
        break;
    case kAngleLength:
        // An angle and a length mean nothing without a point to start from, so the first point
        // cannot come this way; the same holds for an offset.
        if (last.IsInvalid())
            return;
        // Angles run counterclockwise from the X axis. From (10, 20), an angle of 30 and a length
        // of 50 give 10 + 43.30 and 20 + 25, so the point is (53.30, 45).
        point = gePoint2(last.x + length_ * std::cos(angle_ * kRadiansPerDegree),
                         last.y + length_ * std::sin(angle_ * kRadiansPerDegree));
        break;
    case kOffset:
        if (last.IsInvalid())
            return;
        // One zero is fine and gives a horizontal or vertical step; both zero would repeat the
        // last point.
        if (dx_ == 0.0 && dy_ == 0.0) {
            RefuseLastPointAgain(kDx);
            return;
        }
        point = gePoint2(last.x + dx_, last.y + dy_);
        break;
    default: return;
    }
    // The tool decides whether the point is within reach; when it is not, the field that caused it
    // is named.
    if (tool->AddPoint(document->GetCadView(), point) == vcDrawPolylineTool::PointOutcome::beyondReach)
        RefuseFieldBeyondReach(*Control(FieldBeyondReach(point)), kDrawingReach);
    UpdateControls();
}

int uiPolylineForm::FieldBeyondReach(const gePoint2& point) const
{
    // X is looked at first, so when both coordinates are out of reach the X field is named. With
    // angle and length the two edits act on both coordinates, and the length is the one named.
    const bool acrossX = !WithinDrawingReach(point.x);
    switch (mode_) {
    case kAngleLength: return kLength;
    case kOffset: return acrossX ? kDx : kDy;
    default: return acrossX ? kX : kY;
    }
}

void uiPolylineForm::OnFinish()
{
    if (vcDrawPolylineTool* tool = Tool()) {
        const vcCadPolyline* polyline = tool->Polyline();
        // The same button state is set in UpdateControls, and the polyline is tested again here so
        // that an empty one or a single point is never finished.
        if (polyline != nullptr && !polyline->IsEmpty() && !polyline->IsPoint())
            tool->Finish(Document()->GetCadView(), false);
    }
    UpdateControls();
}

void uiPolylineForm::OnUndo()
{
    if (vcDrawPolylineTool* tool = Tool()) {
        const vcCadPolyline* polyline = tool->Polyline();
        // A single point can be removed too, although it cannot be finished.
        if (polyline != nullptr && !polyline->IsEmpty())
            tool->RemoveLastPoint(Document()->GetCadView());
    }
    UpdateControls();
}

// Depends on the tool, its polyline, mode_ and cursor_, so it is called after a change to one of
// them. It returns false when the polyline tool is not current.
bool uiPolylineForm::UpdateControls()
{
    if (Control(kAdd) == nullptr)
        return true;
    // Setting an edit's text sends textChanged; without the guard, OnEdited would store the
    // cleared edits as values and call this function again.
    const bool wasUpdating = updating_;
    updating_ = true;
    const vcDrawPolylineTool* tool = Tool();
    if (tool == nullptr) {
        for (int id : kEdits) {
            EnableControl(id, false);
            SetText(id, QString());
        }
        for (int id : kCursorStatics)
            SetText(id, QString());
        EnableControl(kAdd, false);
        EnableControl(kFinish, false);
        updating_ = wasUpdating;
        return false;
    }
    const gePoint2 last = LastPoint();
    const bool hasLast = !last.IsInvalid();
    EnableControl(kX, true);
    EnableControl(kY, true);
    // These four are measured from the last point, so they stay greyed until there is one, while X
    // and Y are open from the start.
    for (int id : {kAngle, kLength, kDx, kDy})
        EnableControl(id, hasLast);

    // Agregar waits for a way of giving the point (and a last point for the
    // ways relative to it), not for the values: pressed, it names a value
    // it cannot take, where a greyed button would not say what is wrong.
    EnableControl(kAdd, mode_ == kAbsolute || ((mode_ == kAngleLength || mode_ == kOffset) && hasLast));
    const vcCadPolyline* polyline = tool->Polyline();
    const bool inProgress = polyline != nullptr && !polyline->IsEmpty();
    // Undo needs at least one point, Finish more than a point: after the first click Deshacer is
    // enabled and Finalizar is not.
    EnableControl(kFinish, inProgress && !polyline->IsPoint());
    EnableControl(kUndo, inProgress);

    if (cursor_.IsInvalid()) {
        for (int id : kCursorStatics)
            SetText(id, QString());
    } else {
        SetText(kCursorX, FormatUserLength(cursor_.x));
        SetText(kCursorY, FormatUserLength(cursor_.y));
        // Before the first point there is nothing to measure from, so only the cursor's own X and
        // Y are shown.
        if (!inProgress) {
            for (int id : {kCursorAngle, kCursorLength, kCursorDx, kCursorDy})
                SetText(id, QString());
        } else if ((cursor_ - last).LengthSq() < kOnLastPoint * kOnLastPoint) {
            // On the last point the direction is undefined, so fixed zeros are shown instead of an
            // angle that would jump with tiny movements.
            for (int id : {kCursorAngle, kCursorLength, kCursorDx, kCursorDy})
                SetText(id, ToUserNumber(QStringLiteral("0.0")));
        } else {
            const geVector2 d = cursor_ - last;
            SetText(kCursorDx, FormatUserLength(d.x));
            SetText(kCursorDy, FormatUserLength(d.y));
            SetText(kCursorLength, FormatUserLength(d.Length()));
            // atan2 takes the signs of both parts into account, so the angle covers the full turn:
            // d = (0, -5) gives -90 and d = (-5, 0) gives 180.
            double angle = std::atan2(d.y, d.x) / kRadiansPerDegree;
            if (angle > 180.0)
                angle -= 360.0;
            SetText(kCursorAngle, ToUserNumber(dz::util::FormatFixed(angle, 1)));
        }
    }
    updating_ = wasUpdating;
    return true;
}
