/*
 * Creates a rectangle or an ellipse from typed sizes and an anchor point, or changes the one
 * selected; rectangle_ picks the tool, profile section, controls and builder. The members hold the
 * values, and Exchange carries them to and from the fields. A selected shape fills the members
 * through SetFromBox. OnApply goes the other way: it checks the fields, reads them, then either
 * replaces the selected shape or adds a new one. Sizes and anchor become a lower left corner just
 * before building, and the corner type travels as the sign of the radius.
 */
#include "forms/edit/widgets/RectangleEllipseForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadPolyline.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/ShapeEdit.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "geometry/vdContour.h"
#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace dz::util;
using namespace dz::forms;

namespace {

constexpr const char* kRectangleTool = "vcDrawRectangleTool";
constexpr const char* kEllipseTool = "vcDrawEllipseTool";

// The anchor radios by anchor index.
constexpr int kAnchorRadios[] = {RectangleEllipseForm::kTopLeft, RectangleEllipseForm::kTopRight,
                                 RectangleEllipseForm::kBottomRight, RectangleEllipseForm::kBottomLeft,
                                 RectangleEllipseForm::kCentre};

// What a shape beyond the drawing's reach is blamed on.
constexpr uiEditForm::ShapeFields kShapeFields{.x = RectangleEllipseForm::kAnchorX,
                                               .y = RectangleEllipseForm::kAnchorY,
                                               .width = RectangleEllipseForm::kWidth,
                                               .height = RectangleEllipseForm::kHeight};

// What the form proposes before any shape was made.
constexpr double kDefaultSideMM = 10.0;
constexpr double kDefaultCornerRadiusMM = 10.0;

// Rounds a coordinate to a multiple of tol: with tol 0.01, 1.237 gives 123.7 + 0.5 = 124.2, cut to
// 124, so 1.24. It divides by tol, so the caller must make sure that tol is above zero.
double Snapped(double c, double tol)
{
    return tol * std::trunc(c / tol + 0.5);
}

} // namespace

// The default sizes are turned into job units first, because LoadSettings passes the members'
// present values as the fallback for each missing profile entry.
RectangleEllipseForm::RectangleEllipseForm(bool rectangle)
    : rectangle_(rectangle),
      width_(MillimetresInJobUnits(kDefaultSideMM)),
      height_(MillimetresInJobUnits(kDefaultSideMM)),
      cornerRadius_(MillimetresInJobUnits(kDefaultCornerRadiusMM))
{
    LoadSettings();
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(1, 0);
        Attach(&document->GetSelection());
    }
}

// The tool mode is put back only while this form's own tool is still current, so a tool chosen in
// the meantime is left alone.
RectangleEllipseForm::~RectangleEllipseForm()
{
    KorvaneCadDoc* document = Document();
    if (document != nullptr && document->IsCurrentTool(QString::fromLatin1(rectangle_ ? kRectangleTool : kEllipseTool)))
        document->SetSelectToolMode(0, 0);
}

// Separate sections keep the rectangle's and the ellipse's remembered values from overwriting each
// other.
QString RectangleEllipseForm::Section() const
{
    return rectangle_ ? QStringLiteral("CreateRectangle") : QStringLiteral("CreateEllipse");
}

void RectangleEllipseForm::LoadSettings()
{
    const QString section = Section();
    anchor_ = GetProfileIntValue(section, QStringLiteral("AnchorIndex"), anchor_);
    // The index is used directly on kAnchorRadios in Exchange, so a stored value out of range must
    // not get through; it falls back to the centre.
    if (anchor_ < kAnchorTopLeft || anchor_ > kAnchorCentre)
        anchor_ = kAnchorCentre;
    anchorX_ = GetProfileLength(section, QStringLiteral("AnchorXPos"), anchorX_);
    anchorY_ = GetProfileLength(section, QStringLiteral("AnchorYPos"), anchorY_);
    width_ = GetProfileLength(section, QStringLiteral("Width"), width_);
    height_ = GetProfileLength(section, QStringLiteral("Height"), height_);
    cornerRadius_ = GetProfileLength(section, QStringLiteral("CornerRadius"), cornerRadius_);
}

// Writes the same keys that LoadSettings reads. The corner type is not among them, only the
// radius.
void RectangleEllipseForm::SaveSettings() const
{
    const QString section = Section();
    WriteProfileIntValue(section, QStringLiteral("AnchorIndex"), anchor_);
    WriteProfileLength(section, QStringLiteral("AnchorXPos"), anchorX_);
    WriteProfileLength(section, QStringLiteral("AnchorYPos"), anchorY_);
    WriteProfileLength(section, QStringLiteral("Width"), width_);
    WriteProfileLength(section, QStringLiteral("Height"), height_);
    WriteProfileLength(section, QStringLiteral("CornerRadius"), cornerRadius_);
}

void RectangleEllipseForm::BuildControls()
{
    AddLabel(kAnchorHeading, QStringLiteral("Punto anclaje"), {8, 6, 180, 18}, true);
    // The five anchor radios on the corners and the centre of a small frame.
    AddLine({20, 36, 60, 1});
    AddLine({20, 76, 60, 1});
    AddLine({20, 36, 1, 40});
    // One pixel longer than the left side, so that it also covers the corner at (80, 76), where
    // the bottom line stops at 79.
    AddLine({80, 36, 1, 41});
    anchorGroup_ = new QButtonGroup(this);
    AddRadio(kTopLeft, QString(), {12, 28, 18, 18}, anchorGroup_);
    AddRadio(kTopRight, QString(), {72, 28, 18, 18}, anchorGroup_);
    AddRadio(kBottomRight, QString(), {72, 68, 18, 18}, anchorGroup_);
    AddRadio(kBottomLeft, QString(), {12, 68, 18, 18}, anchorGroup_);
    AddRadio(kCentre, QString(), {42, 48, 18, 18}, anchorGroup_);
    AddLabel(kAnchorXLabel, QStringLiteral("X:"), {100, 30, 18, 20});
    AddEdit(kAnchorX, {118, 28, 80, 22});
    AddLabel(kAnchorYLabel, QStringLiteral("Y:"), {100, 58, 18, 20});
    AddEdit(kAnchorY, {118, 56, 80, 22});

    AddLabel(kSizeHeading, QStringLiteral("Tamaño"), {8, 96, 180, 18}, true);
    AddLabel(kWidthLabel, QStringLiteral("Ancho (X)"), {8, 120, 70, 20});
    AddEdit(kWidth, {80, 118, 80, 22});
    AddLabel(kWidthUnits, QStringLiteral("pulgadas"), {164, 120, 50, 20});
    AddLabel(kHeightLabel, QStringLiteral("Alto (Y)"), {8, 146, 70, 20});
    AddEdit(kHeight, {80, 144, 80, 22});
    AddLabel(kHeightUnits, QStringLiteral("pulgadas"), {164, 146, 50, 20});
    // Top of whatever comes next. The corner block adds 126, so the buttons sit at 306 and the
    // form is 340 high for a rectangle, against 180 and 214 for an ellipse.
    int y = 180;
    if (rectangle_) {
        AddLabel(kCornerHeading, QStringLiteral("Tipo de esquina"), {8, y, 180, 18}, true);
        cornerGroup_ = new QButtonGroup(this);
        AddRadio(kSquare, QStringLiteral("Cuadrada"), {8, y + 22, 150, 20}, cornerGroup_);
        AddRadio(kOutward, QStringLiteral("Externa redondeada"), {8, y + 44, 150, 20}, cornerGroup_);
        AddRadio(kInward, QStringLiteral("Interna redondeada"), {8, y + 66, 150, 20}, cornerGroup_);
        // The three pictures share one place; UpdateControls sets their states by the corner type.
        AddPicture(kSquarePicture, {164, y + 28}, true);
        AddPicture(kOutwardPicture, {164, y + 28}, false);
        AddPicture(kInwardPicture, {164, y + 28}, false);
        AddLabel(kCornerRadiusLabel, QStringLiteral("Radio"), {8, y + 94, 70, 20});
        AddEdit(kCornerRadius, {80, y + 92, 80, 22});
        AddLabel(kCornerUnits, QStringLiteral("pulgadas"), {164, y + 94, 50, 20});
        y += 126;
    }
    AddButton(IDOK, QStringLiteral("Aplicar"), {8, y, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, y, 90, 26});
    resize(220, y + 34);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { OnApply(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseDrawingForm(this); });
    connect(anchorGroup_, &QButtonGroup::idClicked, this, [this](int) { OnAnchorClicked(); });
    // An ellipse has no corner group, so the pointer is null there.
    if (cornerGroup_ != nullptr)
        connect(cornerGroup_, &QButtonGroup::idClicked, this, [this](int) { OnCornerClicked(); });
}

// With save true the fields are read into the members, otherwise the members are written to the
// fields. Before the controls are built it does nothing, so it can be called at any time.
void RectangleEllipseForm::Exchange(bool save)
{
    if (Control(kWidth) == nullptr)
        return;
    if (save) {
        anchorX_ = Number(kAnchorX);
        anchorY_ = Number(kAnchorY);
        width_ = Number(kWidth);
        height_ = Number(kHeight);
        // If no radio is checked, anchor_ keeps its former value.
        for (int i = 0; i <= kAnchorCentre; ++i)
            if (IsChecked(kAnchorRadios[i]))
                anchor_ = i;
        if (rectangle_) {
            cornerRadius_ = Number(kCornerRadius);
            // Corner types are 0 for square, 1 for outward and 2 for inward; the same numbers are
            // used in SetFromBox and UpdateControls.
            cornerType_ = IsChecked(kSquare) ? 0 : IsChecked(kOutward) ? 1 : 2;
        }
        return;
    }
    SetNumber(kAnchorX, anchorX_);
    SetNumber(kAnchorY, anchorY_);
    SetNumber(kWidth, width_);
    SetNumber(kHeight, height_);
    Check(kAnchorRadios[anchor_], true);
    if (rectangle_) {
        SetNumber(kCornerRadius, cornerRadius_);
        Check(cornerType_ == 0 ? kSquare : cornerType_ == 1 ? kOutward : kInward, true);
    }
}

bool RectangleEllipseForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    // The remembered values go into the fields first; a suitable selected shape then replaces them
    // further down.
    Exchange(false);
    SetUnitsLabels({kWidthUnits, kHeightUnits});
    if (rectangle_)
        SetUnitsLabels({kCornerUnits});
    UpdateControls();
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return true;
    document->SelectTool(QString::fromLatin1(rectangle_ ? kRectangleTool : kEllipseTool));
    // A single shape of this form's kind is loaded for editing. Any other selection is cleared, so
    // the form starts out ready to create a new shape.
    if (document->GetSelection().Count() > 0) {
        geBox2 box;
        if (GetSelectedShape(box, nullptr)) {
            OnSelectionChanged();
        } else {
            document->ClearSelection();
            document->RedrawView();
            document->UpdateSelectionStatus();
        }
    }
    FocusView();
    return true;
}

// Packs type and size into one signed number: a typed 5 gives 5 for outward, -5 for inward and 0
// for square. It reads the controls, not cornerRadius_ and cornerType_, and drops a typed minus so
// that the sign can only come from the radios.
double RectangleEllipseForm::GetCornerRadius() const
{
    if (!rectangle_ || Control(kCornerRadius) == nullptr || IsChecked(kSquare))
        return 0.0;
    const double radius = std::fabs(Number(kCornerRadius));
    if (IsChecked(kOutward))
        return radius;
    if (IsChecked(kInward))
        return -radius;
    return 0.0;
}

bool RectangleEllipseForm::AcceptsCornerRadius(double width, double height)
{
    if (!rectangle_ || Control(kCornerRadius) == nullptr || IsChecked(kSquare))
        return true;
    // The builder would give square corners to a radius above half a side.
    QWidget& field = *Control(kCornerRadius);
    // The checks stop at the first that refuses, so only one complaint is made. For a 40 by 10
    // rectangle the largest radius accepted is 10 / 2 = 5.
    return !dz::util::RefuseFieldNotANumber(field) && !dz::util::RefuseFieldNotAboveZero(field) &&
           !dz::util::RefuseFieldAbove(field, std::min(width, height) / 2.0);
}

bool RectangleEllipseForm::IsShapeObject(const vcCadObject* object) const
{
    return IsShapeObject(object, nullptr);
}

bool RectangleEllipseForm::IsShapeObject(const vcCadObject* object, double* cornerRadius) const
{
    // Cleared up front, so the caller gets 0 when the object is not a shape of this kind, and for
    // an ellipse too.
    if (cornerRadius != nullptr)
        *cornerRadius = 0.0;
    const vdContour* contour = object != nullptr ? object->GetContour() : nullptr;
    if (contour == nullptr || contour->IsEmpty())
        return false;
    return rectangle_ ? IsRectangleContour(contour, cornerRadius) : IsEllipseContour(contour);
}

// Succeeds only for exactly one selected object, of this form's kind and with a valid box. The box
// is made invalid on entry, so a failed call leaves no old values in it.
bool RectangleEllipseForm::GetSelectedShape(geBox2& box, double* cornerRadius) const
{
    box.SetInvalid();
    KorvaneCadDoc* document = Document();
    if (document == nullptr || document->GetSelection().Count() != 1)
        return false;
    const vcCadObject* object = document->GetSelection().GetHead();
    if (!IsShapeObject(object, cornerRadius))
        return false;
    box = object->GetBoundingBox();
    return !box.IsInvalid();
}

// Y grows upwards, so the top corners take maxY. An unknown index gives a default point.
gePoint2 RectangleEllipseForm::AnchorPointOf(const geBox2& box, int anchorIndex)
{
    switch (anchorIndex) {
    case kAnchorTopLeft: return {box.minX, box.maxY};
    case kAnchorTopRight: return {box.maxX, box.maxY};
    case kAnchorBottomRight: return {box.maxX, box.minY};
    case kAnchorBottomLeft: return {box.minX, box.minY};
    case kAnchorCentre: return box.Centre();
    default: return {};
    }
}

// The reverse of AnchorPointOf: finds the lower left corner from the anchor's place and the size.
// With the centre at (10, 10), width 6 and height 4 it gives (7, 8).
gePoint2 RectangleEllipseForm::GetLowerLeftCorner(double width, double height) const
{
    switch (anchor_) {
    case kAnchorTopLeft: return {anchorX_, anchorY_ - height};
    case kAnchorTopRight: return {anchorX_ - width, anchorY_ - height};
    case kAnchorBottomRight: return {anchorX_ - width, anchorY_};
    case kAnchorBottomLeft: return {anchorX_, anchorY_};
    case kAnchorCentre: return {anchorX_ - width / 2.0, anchorY_ - height / 2.0};
    default: return {0.0, 0.0};
    }
}

// Takes over only the anchor's place, in the members and the fields together; an invalid point
// changes nothing.
void RectangleEllipseForm::SetPosition(const gePoint2& point)
{
    if (point.IsInvalid())
        return;
    anchorX_ = point.x;
    anchorY_ = point.y;
    SetNumber(kAnchorX, anchorX_);
    SetNumber(kAnchorY, anchorY_);
}

// Loads a shape's measures into the members and fields. The chosen anchor index stays, and only
// its coordinates are taken from the box.
void RectangleEllipseForm::SetFromBox(const geBox2& box, double cornerRadius)
{
    if (box.IsInvalid())
        return;
    width_ = box.XLength();
    height_ = box.YLength();
    const gePoint2 anchor = AnchorPointOf(box, anchor_);
    if (!anchor.IsInvalid()) {
        anchorX_ = anchor.x;
        anchorY_ = anchor.y;
    }
    // Undoes the sign packing: -3 becomes radius 3 with type 2. For a square corner cornerRadius_
    // keeps its last value, so it is still there when the user picks a rounded type.
    if (cornerRadius != 0.0) {
        cornerRadius_ = std::fabs(cornerRadius);
        cornerType_ = cornerRadius > 0.0 ? 1 : 2;
    } else {
        cornerType_ = 0;
    }
    Exchange(false);
    UpdateControls();
}

// Checks run from the plainest to the most dependent: readable fields, sizes above zero, then the
// corner radius, whose limit depends on both sizes. Each refusal returns before the drawing is
// touched. With a suitable shape selected the work passes to ReplaceSelected; the profile is
// written only on the path that creates a shape.
void RectangleEllipseForm::OnApply()
{
    if (dz::util::RefuseUnreadableField(*this))
        return;
    if (dz::util::RefuseFieldNotAboveZero(*Control(kWidth)) || dz::util::RefuseFieldNotAboveZero(*Control(kHeight)))
        return;
    // The members must be filled here, since the radius check takes the sizes from them and
    // MakeShape the anchor.
    Exchange(true);
    // The typed sizes are those the shape takes (a selected shape's own
    // differ from them by no more than the change tolerance).
    if (!AcceptsCornerRadius(width_, height_))
        return;
    KorvaneCadDoc* document = Document();
    if (document == nullptr)
        return;
    geBox2 box;
    double corner = 0.0;
    if (GetSelectedShape(box, &corner)) {
        ReplaceSelected(box, corner);
        return;
    }
    std::unique_ptr<vcCadObject> shape = MakeShape(width_, height_);
    // Returns before Exchange(false) and SaveSettings, so a refused position or size is neither
    // rewritten nor remembered.
    if (shape && RefuseShapeBeyondReach(*shape, kShapeFields))
        return;
    if (shape)
        AddShapeToDrawing(*document, std::move(shape), rectangle_ ? kUndoCreateRectangle : kUndoCreateEllipse,
                          false);
    // The values as the form writes them; a refused value above stays as
    // typed, for the user to see what was named.
    Exchange(false);
    SaveSettings();
    document->UpdateSelectionStatus();
    document->RedrawView();
}

// Box and cornerRadius describe the selected shape as it is, and each is compared with what the
// form now holds. Returns true only when a new shape has taken the old one's place.
bool RectangleEllipseForm::ReplaceSelected(const geBox2& box, double cornerRadius)
{
    Exchange(true);
    KorvaneCadDoc* document = Document();
    if (box.IsInvalid() || document == nullptr || document->GetSelection().Count() != 1)
        return false;
    // Fetched before the selection is cleared, because ReplaceShape still needs the old object
    // afterwards.
    vcCadObject* old = document->GetSelection().GetHead();
    const double tol = ShapeChangeTolerance();
    const bool widthChanged = std::fabs(width_ - box.XLength()) > tol;
    const bool heightChanged = std::fabs(height_ - box.YLength()) > tol;
    const gePoint2 anchor = AnchorPointOf(box, anchor_);
    // Starts as true, so with a tolerance of zero and a valid anchor the shape is rebuilt without
    // comparing places. Otherwise the box's anchor is snapped and compared: with tol 0.001, 1.2344
    // becomes 1.234, and a typed 1.24 differs by 0.006, above the limit of 0.002.
    bool anchorChanged = true;
    if (anchor.IsInvalid())
        anchorChanged = false;
    else if (tol > 0.0)
        anchorChanged = std::fabs(Snapped(anchor.x, tol) - anchorX_) > 2.0 * tol ||
                        std::fabs(Snapped(anchor.y, tol) - anchorY_) > 2.0 * tol;
    // Signed radii are compared, so going from outward 5 to inward 5 is a difference of 10 and
    // counts as a change.
    const bool cornerChanged = std::fabs(GetCornerRadius() - cornerRadius) > tol;
    // With nothing changed the shape is only deselected, and no replacement is made.
    if (!widthChanged && !heightChanged && !anchorChanged && !cornerChanged) {
        document->ClearSelection();
        return false;
    }
    // An unchanged side keeps the shape's exact length instead of the field's: with a tolerance of
    // 0.001, a width of 25.40004 shown as 25.4 stays 25.40004 when only the height is edited.
    const double width = widthChanged ? width_ : box.XLength();
    const double height = heightChanged ? height_ : box.YLength();
    std::unique_ptr<vcCadObject> shape = MakeShape(width, height);
    // Refused before ClearSelection, so the old shape stays selected and the user can correct the
    // field.
    if (!shape || RefuseShapeBeyondReach(*shape, kShapeFields))
        return false;
    document->ClearSelection();
    const bool replaced = ReplaceShape(*document, *old, std::move(shape)) != nullptr;
    document->RedrawView();
    return replaced;
}

// The corner is worked out from the sizes passed in, not from width_ and height_, so the anchor
// point holds still even when ReplaceSelected passes the box's own lengths.
std::unique_ptr<vcCadObject> RectangleEllipseForm::MakeShape(double width, double height) const
{
    const gePoint2 lowerLeft = GetLowerLeftCorner(width, height);
    if (rectangle_)
        return CreateRectangleObject(width, height, lowerLeft, GetCornerRadius(), DefaultShapeTolerance());
    return CreateEllipseObject(width, height, lowerLeft, DefaultShapeTolerance());
}

// With a shape selected, the coordinates jump to its newly chosen anchor, and sizes typed but not
// applied give way to the shape's own. With none, the coordinates stay and simply stand for
// another point of the shape to come.
void RectangleEllipseForm::OnAnchorClicked()
{
    Exchange(true);
    geBox2 box;
    double corner = 0.0;
    if (GetSelectedShape(box, &corner))
        SetFromBox(box, corner);
}

void RectangleEllipseForm::OnCornerClicked()
{
    // Needed first, because UpdateControls goes by cornerType_ and not by the radios.
    Exchange(true);
    UpdateControls();
}

void RectangleEllipseForm::OnSelectionChanged()
{
    geBox2 box;
    double corner = 0.0;
    // When the new selection is no shape of this kind, the fields keep their values for the next
    // shape.
    if (GetSelectedShape(box, &corner))
        SetFromBox(box, corner);
    UpdateControls();
    if (KorvaneCadDoc* document = Document())
        document->UpdateSelectionStatus();
}

bool RectangleEllipseForm::UpdateControls()
{
    // Nothing to update until BuildControls has made the buttons.
    if (Control(IDOK) == nullptr)
        return true;
    if (rectangle_) {
        // The radius fields can be used only for the two rounded types; a square corner ignores
        // them.
        const bool rounded = cornerType_ == 1 || cornerType_ == 2;
        for (int id : {kCornerRadiusLabel, kCornerRadius, kCornerUnits})
            EnableControl(id, rounded);
        SetImageState(kSquarePicture, cornerType_ == 0 ? 1 : 0, true);
        SetImageState(kOutwardPicture, cornerType_ == 1 ? 1 : 0, true);
        SetImageState(kInwardPicture, cornerType_ == 2 ? 1 : 0, true);
    }
    // Crear stays enabled whatever the sizes hold: pressed, it names the
    // field and says what is wrong, where a greyed button would not.
    geBox2 box;
    // The editing flag tells the button whether pressing it would change the selected shape or
    // create a new one, by the same test that OnApply makes.
    SetApplyButton({.editing = GetSelectedShape(box, nullptr), .enabled = true});
    return true;
}
