/*
 * Shows what the measure tool reports, as text in controls that are found by id. The constructor
 * makes the tool current, and from then on each OnMeasureChanged call fills the fields, by way of
 * ShowInspection when a span is inspected. The radio buttons take the opposite path: they blank
 * and enable the fields of one mode, then tell the tool to switch. The enabling and row-showing
 * helpers also blank values, so code that fills a field has to do so after calling them. The
 * destructor puts the select tool back.
 */
#include "forms/edit/widgets/uiMeasureForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/edit/vcMeasureTool.h"
#include "cad/vcSelectionList.h"
#include "util/LocaleNumberFormat.h"
#include "util/widgets/uiNumberFields.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "geometry/vdSpan.h"
#include "resources/StringTable.h"
#include "util/NumberFormat.h"
#include "util/widgets/uiControlId.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <initializer_list>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::forms;

namespace {

constexpr double kPi = 3.141592653589793;
// Spans are measured at the document's default tolerance.
constexpr double kSpanToleranceMM = 0.001;
// 0.00004 inch is 0.001016 mm, so a span is measured about equally finely in both units.
constexpr double kSpanToleranceInches = 0.00004;

// Only values are listed, not captions, because ClearValues overwrites the text of each id here.
constexpr int kMeasuringValues[] = {uiMeasureForm::kFirstX, uiMeasureForm::kFirstY, uiMeasureForm::kCursorX,
                                    uiMeasureForm::kCursorY, uiMeasureForm::kDistance, uiMeasureForm::kAngle,
                                    uiMeasureForm::kDx, uiMeasureForm::kDy};
constexpr int kPropertyValues[] = {uiMeasureForm::kKind, uiMeasureForm::kSpanLength, uiMeasureForm::kStartX,
                                   uiMeasureForm::kStartY, uiMeasureForm::kEndX, uiMeasureForm::kEndY,
                                   uiMeasureForm::kCentreX, uiMeasureForm::kCentreY, uiMeasureForm::kRadius,
                                   uiMeasureForm::kArea, uiMeasureForm::kPerimeter, uiMeasureForm::kSpanCount};
// Captions stand beside their values so that a row appears or disappears whole. Kind, area,
// perimeter and span count are in none of the row lists and so are never hidden by ShowSpanFields.
constexpr int kSpanFields[] = {uiMeasureForm::kSpanLengthLabel, uiMeasureForm::kSpanLength,
                               uiMeasureForm::kStartHeading, uiMeasureForm::kStartXLabel,
                               uiMeasureForm::kStartX, uiMeasureForm::kStartYLabel,
                               uiMeasureForm::kStartY, uiMeasureForm::kEndHeading,
                               uiMeasureForm::kEndXLabel, uiMeasureForm::kEndX,
                               uiMeasureForm::kEndYLabel, uiMeasureForm::kEndY};
constexpr int kCentreFields[] = {uiMeasureForm::kCentreHeading, uiMeasureForm::kCentreXLabel,
                                 uiMeasureForm::kCentreYLabel, uiMeasureForm::kCentreX, uiMeasureForm::kCentreY};
constexpr int kRadiusFields[] = {uiMeasureForm::kRadiusLabel, uiMeasureForm::kRadius};
constexpr int kPictures[] = {uiMeasureForm::kLinePicture, uiMeasureForm::kBezierPicture,
                             uiMeasureForm::kArcPicture, uiMeasureForm::kVectorPicture};

// The direction from +X, counter-clockwise, in (-180, 180]: a direction
// straight along -X reads 180.
double DirectionDegrees(double dx, double dy)
{
    // atan2 takes both signs into account, so dx = 0 needs no special case, and two equal points
    // give 0.
    double angle = std::atan2(dy, dx) * 180.0 / kPi;
    if (angle < 0.0)
        angle += 360.0;
    // The two steps together change only the lower end of the range: -90 becomes 270 and returns
    // to -90, while -180 becomes 180 and stays there.
    if (angle > 180.0)
        angle -= 360.0;
    return angle;
}

} // namespace

uiMeasureForm::uiMeasureForm()
    : units_(ResourceString(IsMetric() ? kUnitsMillimetres : kUnitsInches)), degrees_(ResourceString(kDegreesText)),
      line_(ResourceString(kLineText)), arc_(ResourceString(kArcText)), bezier_(ResourceString(kBezierText)),
      squareMM_(ResourceString(kSquareMMText)), squareInches_(ResourceString(kSquareInchesText))
{
    // The selection is dropped before the tool changes, and the view is redrawn only if something
    // was selected. Without a document the form still opens, but no tool is chosen.
    if (KorvaneCadDoc* document = Document()) {
        if (!document->GetSelection().IsEmpty()) {
            document->ClearSelection();
            document->RedrawView();
        }
        document->SelectTool(QString::fromLatin1(kToolName));
    }
}

uiMeasureForm::~uiMeasureForm()
{
    if (KorvaneCadDoc* document = Document())
        document->SetSelectToolMode(0, 0);
}

void uiMeasureForm::BuildControls()
{
    // Both mode buttons share this group, and a QButtonGroup is exclusive by default, so checking
    // one unchecks the other.
    auto* modes = new QButtonGroup(this);
    AddRadio(kMeasureRadio, QStringLiteral("Medir entre 2 puntos"), {8, 6, 230, 20}, modes);
    // A caption and two coordinate rows.
    const auto pointRows = [this](int y, int heading, const char* caption, int xLabel, int x, int yLabel, int yValue) {
        // The heading sits at y and both coordinates 18 below it: pointRows(28, ...) puts the
        // heading at 28 and the X and Y fields at 46. The sample numbers are blanked in
        // OnInitDialog before use.
        AddLabel(heading, QString::fromUtf8(caption), {16, y, 200, 18});
        AddLabel(xLabel, QStringLiteral("X:"), {24, y + 18, 20, 18});
        AddLabel(x, QStringLiteral("123,4567"), {46, y + 18, 70, 18});
        AddLabel(yLabel, QStringLiteral("Y:"), {124, y + 18, 20, 18});
        AddLabel(yValue, QStringLiteral("123,4567"), {146, y + 18, 80, 18});
    };
    const auto valueRow = [this](int y, int label, const char* caption, int value) {
        AddLabel(label, QString::fromUtf8(caption), {16, y, 96, 18});
        AddLabel(value, QStringLiteral("1234567890"), {114, y, 104, 18});
    };
    pointRows(28, kFirstHeading, "Primer punto:", kFirstXLabel, kFirstX, kFirstYLabel, kFirstY);
    pointRows(66, kCursorHeading, "Posición del cursor:", kCursorXLabel, kCursorX, kCursorYLabel, kCursorY);
    valueRow(106, kDistanceLabel, "Distancia:", kDistance);
    valueRow(124, kAngleLabel, "Ángulo:", kAngle);
    valueRow(142, kDxLabel, "Distancia X:", kDx);
    valueRow(160, kDyLabel, "Distancia Y:", kDy);
    // The read-outs' pictures at the right edge of their rows.
    const std::pair<int, int> readoutPictures[] = {{kFirstPointPicture, 28}, {kCursorPicture, 66},
                                                   {kDistancePicture, 107}, {kAnglePicture, 125},
                                                   {kDxPicture, 143},       {kDyPicture, 161}};
    for (const auto& [picture, y] : readoutPictures)
        AddPicture(picture, {222, y}, true);

    AddRadio(kPropertiesRadio, QStringLiteral("Propiedades de tramo/contorno"), {8, 186, 230, 20}, modes);
    // The three kind pictures share one position, so at most one may be switched on at a time;
    // ShowPicturesFor resets them all first.
    AddPicture(kLinePicture, {206, 208}, false);
    AddPicture(kBezierPicture, {206, 208}, false);
    AddPicture(kArcPicture, {206, 208}, false);
    valueRow(208, kKindLabel, "Tipo:", kKind);
    valueRow(226, kSpanLengthLabel, "Longitud:", kSpanLength);
    pointRows(244, kStartHeading, "Punto inicial:", kStartXLabel, kStartX, kStartYLabel, kStartY);
    pointRows(282, kEndHeading, "Punto final:", kEndXLabel, kEndX, kEndYLabel, kEndY);
    pointRows(320, kCentreHeading, "Punto central:", kCentreXLabel, kCentreX, kCentreYLabel, kCentreY);
    valueRow(358, kRadiusLabel, "Radio:", kRadius);
    AddLabel(kVectorHeading, QStringLiteral("Vector"), {16, 382, 100, 18}, true);
    AddPicture(kVectorPicture, {206, 382}, false);
    valueRow(400, kAreaLabel, "Área:", kArea);
    valueRow(418, kPerimeterLabel, "Perímetro:", kPerimeter);
    valueRow(436, kSpanCountLabel, "Tramos:", kSpanCount);
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {8, 464, 100, 26});
    resize(244, 500);

    // clicked() is not emitted by setChecked(), so only a press of the button runs the handler and
    // switches the tool.
    connect(qobject_cast<QRadioButton*>(Control(kMeasureRadio)), &QRadioButton::clicked, this,
            [this] { OnMeasureClicked(); });
    connect(qobject_cast<QRadioButton*>(Control(kPropertiesRadio)), &QRadioButton::clicked, this,
            [this] { OnPropertiesClicked(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseEditingForm(this); });
}

bool uiMeasureForm::OnInitDialog()
{
    // The controls have to exist before anything below looks them up by id.
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    Check(kMeasureRadio, true);
    HidePictures();
    ClearValues({.measuring = true, .properties = true});
    // Default SpanRows are all false, so the span, centre and radius rows stay hidden until a span
    // is inspected.
    ShowSpanFields({});
    return true;
}

vcMeasureTool* uiMeasureForm::CurrentTool() const
{
    KorvaneCadDoc* document = Document();
    // The cast gives null when another tool, or none, is current; callers then leave the tool
    // alone.
    return document != nullptr ? dynamic_cast<vcMeasureTool*>(document->GetCurrentTool()) : nullptr;
}

// ---- Common steps -----------------------------------------------------------------

void uiMeasureForm::ClearValues(const ValueGroups& groups)
{
    if (groups.measuring) {
        for (int id : kMeasuringValues)
            SetText(id, QStringLiteral(" "));
    }
    if (groups.properties) {
        for (int id : kPropertyValues)
            SetText(id, QStringLiteral(" "));
    }
}

void uiMeasureForm::EnableProperties(bool on)
{
    // The loop relies on the ids 1308 to 1333 being contiguous and all belonging to the
    // properties. The radius and length captions, 1011 and 1012, lie outside that range and are
    // named separately. A new property id needs one or the other.
    for (int id = kKindLabel; id <= kSpanLength; ++id)
        EnableControl(id, on);
    EnableControl(kRadiusLabel, on);
    EnableControl(kSpanLengthLabel, on);
    ClearValues({.properties = true});
}

void uiMeasureForm::EnableMeasuring(bool on)
{
    // Ids 1294 to 1307 cover both points and the four result values; the captions of those results
    // have scattered ids and follow in their own loop.
    for (int id = kFirstHeading; id <= kDy; ++id)
        EnableControl(id, on);
    for (int id : {kDistanceLabel, kAngleLabel, kDxLabel, kDyLabel})
        EnableControl(id, on);
    // Both groups are blanked whichever way the mode goes, so no number from the previous mode
    // remains.
    ClearValues({.measuring = true, .properties = true});
}

void uiMeasureForm::ShowSpanFields(const SpanRows& rows)
{
    // This also blanks every property value, hence values are written after this call.
    EnableProperties(true);
    for (int id : kSpanFields)
        ShowControl(id, rows.span);
    for (int id : kCentreFields)
        ShowControl(id, rows.centre);
    for (int id : kRadiusFields)
        ShowControl(id, rows.radius);
}

void uiMeasureForm::HidePictures()
{
    for (int id : kPictures)
        SetImageState(id, 0, true);
}

void uiMeasureForm::ShowPicturesFor(int picture, bool arc)
{
    // Resetting first removes the picture of the span inspected before, which occupies the same
    // place.
    HidePictures();
    SetImageState(picture, 1, true);
    SetImageState(kVectorPicture, 1, true);
    ShowSpanFields({.span = true, .centre = arc, .radius = arc});
}

void uiMeasureForm::SetCoordinate(int id, double value)
{
    if (QWidget* control = Control(id))
        SetFieldNumber(control, value, IsMetric(), -1);
}

QString uiMeasureForm::LengthWithUnits(double value) const
{
    return ToUserNumber(FormatDouble(value, 1, IsMetric() ? 3 : 4, 1)) + QStringLiteral(" ") + units_;
}

// ---- Notifications ------------------------------------------------------------

void uiMeasureForm::OnMeasureChanged(vcMeasureTool& tool)
{
    switch (tool.GetMeasureState()) {
    case vcMeasureTool::kInspecting: ShowInspection(tool); return;
    case vcMeasureTool::kFirstPicked: {
        const gePoint2& first = tool.FirstPoint();
        const gePoint2& second = tool.SecondPoint();
        // With only the first point known, old results are blanked and just that point is written
        // below.
        if (second.IsInvalid()) {
            ClearValues({.measuring = true, .properties = true});
        } else {
            // The cursor fields also serve for the second point.
            SetCoordinate(kCursorX, second.x);
            SetCoordinate(kCursorY, second.y);
            const double dx = second.x - first.x;
            const double dy = second.y - first.y;
            SetText(kDistance, LengthWithUnits(std::hypot(dx, dy)));
            // The distances lose their sign while the angle keeps the direction. From (10, 20) to
            // (7, 24), dx is -3 and dy is 4: the form shows distance 5, X 3, Y 4 and an angle of
            // 126.9.
            SetCoordinate(kDx, std::fabs(dx));
            SetCoordinate(kDy, std::fabs(dy));
            SetText(kAngle, ToUserNumber(FormatDouble(DirectionDegrees(dx, dy), 1, 1, 1)) + QStringLiteral(" ") +
                                degrees_);
        }
        // Written after the branch because ClearValues above would blank the first point too.
        SetCoordinate(kFirstX, first.x);
        SetCoordinate(kFirstY, first.y);
        return;
    }
    default:
        // Without a first point everything is blanked before the cursor is written. While a first
        // point is still valid, the shown results stay and only the cursor position changes.
        if (tool.FirstPoint().IsInvalid())
            ClearValues({.measuring = true, .properties = true});
        if (!tool.CursorPoint().IsInvalid()) {
            SetCoordinate(kCursorX, tool.CursorPoint().x);
            SetCoordinate(kCursorY, tool.CursorPoint().y);
        }
        return;
    }
}

void uiMeasureForm::ShowInspection(vcMeasureTool& tool)
{
    const vdSpan* span = tool.InspectedSpan();
    // No span under inspection: the pictures are reset, the span rows are hidden and the remaining
    // property values are blanked.
    if (span == nullptr) {
        HidePictures();
        ShowSpanFields({});
        return;
    }
    const int kind = span->Type();
    if (span->IsLineType()) {
        ShowPicturesFor(kLinePicture, false);
        SetText(kKind, line_);
    } else if (span->IsArcType()) {
        // ShowPicturesFor comes before the texts in each branch, since it blanks them.
        ShowPicturesFor(kArcPicture, true);
        SetText(kKind, arc_);
        const gePoint2& centre = tool.ArcCentre();
        // With an invalid centre the centre and radius rows are visible but remain blank.
        if (!centre.IsInvalid()) {
            SetCoordinate(kCentreX, centre.x);
            SetCoordinate(kCentreY, centre.y);
            // The radius is the distance from the centre to the start of the span: centre (0, 0)
            // and start (3, 4) give 5.
            SetText(kRadius, LengthWithUnits(std::hypot(span->Start().x - centre.x, span->Start().y - centre.y)));
        }
    } else if (kind == static_cast<int>(vdSpanType::Bezier)) {
        ShowPicturesFor(kBezierPicture, false);
        SetText(kKind, bezier_);
    }
    // The ends are common to all kinds and are filled here, after the branches have done their
    // blanking.
    SetCoordinate(kStartX, span->Start().x);
    SetCoordinate(kStartY, span->Start().y);
    SetCoordinate(kEndX, span->End().x);
    SetCoordinate(kEndY, span->End().y);
    const bool metric = IsMetric();
    // When the contour is not valid, area, perimeter and span count keep the blanks set above.
    if (tool.IsContourValid()) {
        if (tool.IsContourOpen()) {
            SetText(kArea, ResourceString(kOpenVectorText));
        } else {
            // Only the size of the area is shown: -1250 reads as 1250. An open contour gets a text
            // in place of a number.
            SetText(kArea, ToUserNumber(FormatDouble(std::fabs(tool.ContourArea()), 1, metric ? 1 : 2, 1)) +
                               QStringLiteral(" ") + (metric ? squareMM_ : squareInches_));
        }
        // One decimal fewer than LengthWithUnits gives: 2 in millimetres, 3 in inches.
        SetText(kPerimeter, ToUserNumber(FormatDouble(tool.ContourLength(), 1, metric ? 2 : 3, 1)) +
                                QStringLiteral(" ") + units_);
        SetText(kSpanCount, QString::number(tool.ContourSpanCount()));
    }
    // The tolerance follows the unit in use, as the two constants are the same length in different
    // units.
    SetText(kSpanLength, LengthWithUnits(span->GetLength(metric ? kSpanToleranceMM : kSpanToleranceInches)));
}

// ---- Radio buttons --------------------------------------------------------------------

void uiMeasureForm::OnMeasureClicked()
{
    HidePictures();
    EnableProperties(false);
    EnableMeasuring(true);
    KorvaneCadDoc* document = Document();
    // A non-null tool was reached through Document(), so the document is not null inside this
    // branch. The tool is switched last, when the fields are already cleared for what it reports.
    if (vcMeasureTool* tool = CurrentTool())
        tool->SetMeasuring(true, document->GetCadView());
}

void uiMeasureForm::OnPropertiesClicked()
{
    EnableMeasuring(false);
    HidePictures();
    // Enables the properties again but hides the span rows, leaving kind, area, perimeter and span
    // count visible and blank until the tool reports a span.
    ShowSpanFields({});
    KorvaneCadDoc* document = Document();
    if (vcMeasureTool* tool = CurrentTool())
        tool->SetMeasuring(false, document->GetCadView());
}
