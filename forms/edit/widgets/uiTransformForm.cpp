/*
 * Holds what the transform forms share: the anchor radios, the reaction to selection changes and
 * the application of a matrix. The constructor attaches the form to the document's selection and
 * the destructor detaches it. A derived form hands its matrix to ApplyTransform, which either
 * refreshes the form or reports a result beyond the drawing's reach at the field to blame.
 */
#include "forms/edit/widgets/uiTransformForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcSelectionList.h"
#include "cad/vcDrawingReach.h"
#include "forms/edit/SelectionTransforms.h"
#include "geometry/geDrawingReach.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace {

// The anchor picture: a rectangle with a radio at each corner and one in
// the middle.
constexpr int kPictureWidth = 56;
constexpr int kPictureHeight = 40;
constexpr int kRadioSize = 18;

} // namespace

uiTransformForm::uiTransformForm()
{
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(1, 0);
        Attach(&document->GetSelection());
    }
    AddAccelerator(Qt::Key_F4, kSnappingCommand);
}

uiTransformForm::~uiTransformForm()
{
    Detach();
}

void uiTransformForm::AddAnchorControls(const QPoint& at)
{
    AddLabel(kAnchorCaption, QStringLiteral("Punto anclaje"), {at.x(), at.y(), 120, 18}, true);
    const int left = at.x() + 8;
    const int top = at.y() + 24;
    // Offset by half a radio, 9 pixels, so that the rectangle's corners lie under the centres of
    // the corner radios.
    AddLine({left + kRadioSize / 2, top + kRadioSize / 2, kPictureWidth, kPictureHeight});
    anchors_ = new QButtonGroup(this);
    const QPoint places[] = {
        {left, top},
        {left + kPictureWidth, top},
        {left, top + kPictureHeight},
        {left + kPictureWidth, top + kPictureHeight},
        {left + kPictureWidth / 2, top + kPictureHeight / 2},
    };
    // The ids run on from kAnchorTopLeft, so the order of places must match them: the fifth, 1090
    // + 4, is kAnchorCentre.
    for (int i = 0; i < 5; ++i)
        AddRadio(kAnchorTopLeft + i, QString(), {places[i].x(), places[i].y(), kRadioSize, kRadioSize}, anchors_);
}

int uiTransformForm::CheckedAnchor() const
{
    const int id = anchors_ != nullptr ? anchors_->checkedId() : -1;
    // Turns the id into an index from 0 to 4, for example 1092 into 2; with no radio checked it
    // answers 4, the centre.
    return id >= kAnchorTopLeft && id <= kAnchorCentre ? id - kAnchorTopLeft : kAnchorCentre - kAnchorTopLeft;
}

void uiTransformForm::CheckAnchor(int index)
{
    Check(kAnchorTopLeft + index, true);
}

geBox2 uiTransformForm::SelectionBox() const
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr || document->GetSelection().IsEmpty())
        return geBox2();
    return document->GetSelection().GetBoundingBox();
}

bool uiTransformForm::SelectionPresent() const
{
    return GetList() == nullptr || !GetList()->IsEmpty();
}

bool uiTransformForm::ApplyTransform(const geMatrix3& m, int textId, const ReachBlame& blame)
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return false;
    const geBox2 box = SelectionBox();
    switch (dz::forms::TransformSelection(*document, m, textId)) {
    case EditOutcome::done: Refresh(); return true;
    case EditOutcome::unchanged: return false;
    case EditOutcome::beyondReach: break;
    }
    // All four corners are needed once a matrix turns the box. A 10 by 10 box turned 45 degrees
    // about its lower left corner has that corner and the opposite one at x = 0, and only the
    // other two show its true width, from about -7.07 to 7.07.
    geBox2 moved;
    for (const gePoint2& corner : {box.BLC(), box.TRC(), gePoint2(box.minX, box.maxY), gePoint2(box.maxX, box.minY)})
        moved.Merge(m * corner);
    if (QWidget* field = blame(moved))
        dz::util::RefuseFieldBeyondReach(*field, kDrawingReach);
    else
        dz::cad::SayBeyondDrawingReach();
    return false;
}

QWidget* uiTransformForm::AxisField(const geBox2& moved, int xField, int yField) const
{
    // When both axes leave the reach, the X field is the one named.
    const bool acrossX = !WithinDrawingReach(moved.minX) || !WithinDrawingReach(moved.maxX);
    return Control(acrossX ? xField : yField);
}

void uiTransformForm::OnSelectionChanged()
{
    int& count = ReentryCount();
    KorvaneCadDoc* document = Document();
    if (count > 0 || document == nullptr)
        return;
    // Every path from here must reach the decrement; a return in between would leave the form deaf
    // to later selection changes.
    ++count;
    BeforeSelectionChange();
    if (document->IsSelectToolActive() && !document->GetSelection().IsEmpty())
        document->SetSelectToolMode(1, 0);
    UpdateControls();
    Refresh();
    --count;
}

void uiTransformForm::OnSelectionTransformed()
{
    UpdateControls();
    Refresh();
}
