#include "forms/edit/widgets/uiTransformForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/SelectionTransforms.h"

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
    AddLine({left + kRadioSize / 2, top + kRadioSize / 2, kPictureWidth, kPictureHeight});
    anchors_ = new QButtonGroup(this);
    const QPoint places[] = {
        {left, top},
        {left + kPictureWidth, top},
        {left, top + kPictureHeight},
        {left + kPictureWidth, top + kPictureHeight},
        {left + kPictureWidth / 2, top + kPictureHeight / 2},
    };
    for (int i = 0; i < 5; ++i)
        AddRadio(kAnchorTopLeft + i, QString(), {places[i].x(), places[i].y(), kRadioSize, kRadioSize}, anchors_);
}

int uiTransformForm::CheckedAnchor() const
{
    const int id = anchors_ != nullptr ? anchors_->checkedId() : -1;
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

bool uiTransformForm::ApplyTransform(const geMatrix3& m, int textId)
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr || !dz::forms::TransformSelection(*document, m, textId))
        return false;
    Refresh();
    return true;
}

void uiTransformForm::OnSelectionChanged()
{
    int& count = ReentryCount();
    KorvaneCadDoc* document = Document();
    if (count > 0 || document == nullptr)
        return;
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
