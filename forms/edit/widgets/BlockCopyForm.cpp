/*
 * Lays copies of the selected objects out in rows and columns or around a centre. The fields and
 * values_ mirror each other through Exchange; user edits are read back at once and the controls
 * greyed to match. Copy reads the fields again, runs a chain of checks that each name the field at
 * fault, and only then builds one matrix per copy and hands them to the document. Three flags keep
 * signals from running in circles: initialised_ during set-up, exchanging_ while fields are
 * filled, and copying_ while the selection may change under the copying.
 */
#include "forms/edit/widgets/BlockCopyForm.h"

#include "project/KorvaneCadDoc.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "forms/edit/widgets/uiSpinButton.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/widgets/uiControlId.h"
#include "voronoi/vdProgress.h"
#include "geometry/geDrawingReach.h"

#include "util/widgets/CFontCtrl.h"
#include "util/UnitFactors.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace dz::util;
using namespace dz::forms;

namespace {

const QString kSection = QStringLiteral("uiBlockCopyForm");
// Spacings of a new form: 100 mm or 4 inches.
constexpr double kDefaultSpacingMM = 100.0;
constexpr double kDefaultSpacingInches = 4.0;
constexpr int kMinRows = 1;
// A circular array counts the original among its items, so fewer than 2 would copy nothing.
constexpr int kMinItems = 2;
constexpr int kMaxCount = static_cast<int>(kMaxArrayItems);

// Brings a stored count into range: 0 rows become 1, and 1 circular item becomes 2.
int Clamped(int value, int minimum)
{
    return std::clamp(value, minimum, kMaxCount);
}

} // namespace

BlockCopyForm::BlockCopyForm()
{
    const bool metric = IsMetric();
    values_.rectangularArray.spacingX = metric ? kDefaultSpacingMM : kDefaultSpacingInches;
    values_.rectangularArray.spacingY = values_.rectangularArray.spacingX;
    // Runs after the default spacings are set, because each setting that is not stored falls back
    // to the value already in values_.
    LoadSettings();
    if (KorvaneCadDoc* document = Document()) {
        // The centre of rotation starts at the middle of the material each time the form opens, or
        // at the origin if there is no material or document.
        const geBox2 material = document->GetMaterialRect();
        values_.circularArray.centre = material.IsEmpty() ? gePoint2(0.0, 0.0) : material.Centre();
        document->SetSelectToolMode(1, 0);
        Attach(&document->GetSelection());
    } else {
        values_.circularArray.centre = gePoint2(0.0, 0.0);
    }
    AddAccelerator(Qt::Key_F4, kSnappingCommand);
}

BlockCopyForm::~BlockCopyForm()
{
    // Undoes the tool mode the constructor set.
    if (KorvaneCadDoc* document = Document())
        document->SetSelectToolMode(0, 0);
    Detach();
}

void BlockCopyForm::LoadSettings()
{
    RectangularArray& r = values_.rectangularArray;
    CircularArray& c = values_.circularArray;
    values_.rectangular = GetProfileIntValue(kSection, QStringLiteral("DoRectangular"), values_.rectangular) != 0;
    // Stored counts are outside data: they are kept within the array's
    // bounds.
    r.rows = Clamped(GetProfileIntValue(kSection, QStringLiteral("RectNumRows"), r.rows), kMinRows);
    r.columns = Clamped(GetProfileIntValue(kSection, QStringLiteral("RectNumColumns"), r.columns), kMinRows);
    r.gaps = GetProfileIntValue(kSection, QStringLiteral("RectSpacingIsGaps"), r.gaps) != 0;
    r.spacingX = GetProfileDouble(kSection, QStringLiteral("RectXSpacing"), r.spacingX);
    // The key has a small y here and in SaveSettings; changing one alone would lose the stored
    // spacing.
    r.spacingY = GetProfileDouble(kSection, QStringLiteral("RectySpacing"), r.spacingY);
    c.items = Clamped(GetProfileIntValue(kSection, QStringLiteral("CircNumItems"), c.items), kMinItems);
    c.totalAngle = GetProfileIntValue(kSection, QStringLiteral("CircIsTotalAngle"), c.totalAngle) != 0;
    c.angle = GetProfileDouble(kSection, QStringLiteral("CircAngle"), c.angle);
    c.rotate = GetProfileIntValue(kSection, QStringLiteral("CircRotateCopies"), c.rotate) != 0;
    const bool metric = IsMetric();
    // Without a stored unit the current one is assumed, so nothing is converted. Otherwise only
    // the two spacings change, as counts and angles have no length unit: 100 stored in mm and
    // opened in inches becomes about 3.94.
    const bool storedInMM = GetProfileIntValue(kSection, QStringLiteral("InMM"), metric) != 0;
    if (storedInMM != metric) {
        const double factor = storedInMM ? kInchPerMm : kMmPerInch;
        r.spacingX *= factor;
        r.spacingY *= factor;
    }
}

// Lengths are written in the unit in use, and InMM records which one that is, so that LoadSettings
// can convert them.
void BlockCopyForm::SaveSettings() const
{
    const RectangularArray& r = values_.rectangularArray;
    const CircularArray& c = values_.circularArray;
    WriteProfileIntValue(kSection, QStringLiteral("InMM"), IsMetric() ? 1 : 0);
    WriteProfileIntValue(kSection, QStringLiteral("DoRectangular"), values_.rectangular ? 1 : 0);
    WriteProfileIntValue(kSection, QStringLiteral("RectNumRows"), r.rows);
    WriteProfileIntValue(kSection, QStringLiteral("RectNumColumns"), r.columns);
    WriteProfileIntValue(kSection, QStringLiteral("RectSpacingIsGaps"), r.gaps ? 1 : 0);
    WriteProfileDouble(kSection, QStringLiteral("RectXSpacing"), r.spacingX);
    WriteProfileDouble(kSection, QStringLiteral("RectySpacing"), r.spacingY);
    WriteProfileDouble(kSection, QStringLiteral("CircCentreX"), c.centre.x);
    WriteProfileDouble(kSection, QStringLiteral("CircCentreY"), c.centre.y);
    WriteProfileIntValue(kSection, QStringLiteral("CircNumItems"), c.items);
    WriteProfileIntValue(kSection, QStringLiteral("CircIsTotalAngle"), c.totalAngle ? 1 : 0);
    WriteProfileDouble(kSection, QStringLiteral("CircAngle"), c.angle);
    WriteProfileIntValue(kSection, QStringLiteral("CircRotateCopies"), c.rotate ? 1 : 0);
}

// Creates the controls first, then names and connects them, since Control finds only what already
// exists. The ids given here are the ones Exchange, UpdateControlsFor and the checks use.
void BlockCopyForm::BuildControls()
{
    AddLabel(kSizeCaption, QStringLiteral("Tamaño objetos seleccionados"), {8, 4, 220, 18}, true);
    AddPicture(kSizePicture, {8, 22}, true);
    AddLabel(kSizeXLabel, QStringLiteral("X:"), {44, 26, 16, 20});
    AddEdit(kSizeX, {60, 24, 70, 22});
    AddLabel(kSizeYLabel, QStringLiteral("Y:"), {136, 26, 16, 20});
    AddEdit(kSizeY, {152, 24, 70, 22});
    // These two show the size of the selection and are not input.
    for (int id : {static_cast<int>(kSizeX), static_cast<int>(kSizeY)})
        qobject_cast<QLineEdit*>(Control(id))->setReadOnly(true);

    // The two kinds share a group although they stand far apart in the form. Spacing and angle
    // have groups of their own, so a choice in one does not clear a choice in another.
    auto* kinds = new QButtonGroup(this);
    AddRadio(kRectangular, QStringLiteral("Matriz rectangular"), {8, 54, 200, 20}, kinds, true);
    AddPicture(kRectangularPicture, {8, 78}, true);
    AddLabel(kRowsLabel, QStringLiteral("Filas (Y)"), {44, 80, 90, 20});
    AddEdit(kRows, {136, 78, 50, 22});
    AddSpin(kRowsSpin, {188, 78, 16, 22});
    AddLabel(kColumnsLabel, QStringLiteral("Columnas (X)"), {44, 104, 90, 20});
    AddEdit(kColumns, {136, 102, 50, 22});
    AddSpin(kColumnsSpin, {188, 102, 16, 22});
    AddLabel(kSpacingCaption, QStringLiteral("Espaciado"), {8, 130, 200, 20});
    auto* spacing = new QButtonGroup(this);
    AddRadio(kGaps, QStringLiteral("Separación"), {16, 152, 100, 20}, spacing);
    AddRadio(kOffsets, QStringLiteral("Paso"), {120, 152, 100, 20}, spacing);
    // The two pictures share one place and only one starts visible; UpdateControlsFor swaps them
    // with the radio buttons. The angle and rotation pictures below work the same way.
    AddPicture(kOffsetsPicture, {8, 176}, false);
    AddPicture(kGapsPicture, {8, 176}, true);
    AddLabel(kSpacingXLabel, QStringLiteral("X:"), {44, 178, 16, 20});
    AddEdit(kSpacingX, {60, 176, 70, 22});
    AddLabel(kSpacingYLabel, QStringLiteral("Y:"), {136, 178, 16, 20});
    AddEdit(kSpacingY, {152, 176, 70, 22});

    AddRadio(kCircular, QStringLiteral("Matriz circular"), {8, 210, 200, 20}, kinds, true);
    AddLabel(kCentreCaption, QStringLiteral("Centro de rotación"), {8, 234, 130, 20});
    AddPicture(kHiddenPicture, {8, 234}, false);
    AddLabel(kCentreXLabel, QStringLiteral("X:"), {44, 258, 16, 20});
    AddEdit(kCentreX, {60, 256, 70, 22});
    AddLabel(kCentreYLabel, QStringLiteral("Y:"), {136, 258, 16, 20});
    AddEdit(kCentreY, {152, 256, 70, 22});
    AddLabel(kItemsLabel, QStringLiteral("Nº de elementos:"), {8, 284, 120, 20});
    AddEdit(kItems, {136, 282, 50, 22});
    AddSpin(kItemsSpin, {188, 282, 16, 22});
    AddLabel(kAngleCaption, QStringLiteral("Ángulo"), {8, 310, 80, 20});
    auto* angles = new QButtonGroup(this);
    AddRadio(kTotalAngle, QStringLiteral("Ángulo total"), {8, 332, 110, 20}, angles);
    AddRadio(kStepAngle, QStringLiteral("Entre copias"), {120, 332, 110, 20}, angles);
    AddPicture(kTotalPicture, {8, 356}, true);
    AddPicture(kStepPicture, {8, 356}, false);
    AddEdit(kAngle, {60, 358, 70, 22});
    auto* rotate = new QCheckBox(QStringLiteral("Rotar copias"), this);
    rotate->setGeometry(8, 390, 150, 20);
    SetControlId(rotate, kRotate);
    AddPicture(kRotatedPicture, {160, 384}, true);
    AddPicture(kMovedPicture, {160, 384}, false);
    // The X and Y of the spacing and of the centre sit under one caption
    // each: messages name them whole.
    SetFieldName(Control(kSpacingX), QStringLiteral("X del espaciado"));
    SetFieldName(Control(kSpacingY), QStringLiteral("Y del espaciado"));
    SetFieldName(Control(kCentreX), QStringLiteral("X del centro de rotación"));
    SetFieldName(Control(kCentreY), QStringLiteral("Y del centro de rotación"));
    SetFieldName(Control(kAngle), QStringLiteral("Ángulo"));
    AddButton(IDOK, QStringLiteral("Copiar"), {8, 426, 90, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {104, 426, 90, 26});
    resize(240, 460);

    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { Copy(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this,
            [this] { PostCloseDrawingForm(this); });
    // The click signals come from the user alone, but textChanged also fires when the program
    // fills a field, which is why OnValueChanged checks exchanging_.
    for (QButtonGroup* group : {kinds, spacing, angles})
        connect(group, &QButtonGroup::idClicked, this, [this](int) { OnValueChanged(); });
    connect(rotate, &QCheckBox::clicked, this, [this] { OnValueChanged(); });
    for (int id : {static_cast<int>(kRows), static_cast<int>(kColumns), static_cast<int>(kSpacingX),
                   static_cast<int>(kSpacingY), static_cast<int>(kItems), static_cast<int>(kAngle)})
        connect(qobject_cast<QLineEdit*>(Control(id)), &QLineEdit::textChanged, this, [this] { OnValueChanged(); });
    const std::pair<int, int> spins[] = {{kRowsSpin, kRows}, {kColumnsSpin, kColumns}, {kItemsSpin, kItems}};
    for (const auto& [spin, edit] : spins) {
        // Captured by value, as the table of pairs is gone by the time a spin button is pressed.
        const int target = edit;
        static_cast<uiSpinButton*>(Control(spin))->SetDeltaHandler([this, target](int delta) { OnSpin(target, delta); });
    }
}

// The order matters: the controls must exist before Exchange fills them, and initialised_ is set
// last so that changes made during set-up are not taken for user input.
bool BlockCopyForm::OnInitDialog()
{
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    Exchange(false);
    OnSelectionChanged();
    initialised_ = true;
    return true;
}

// Copies the fields into values_ when save is true, and values_ into the fields otherwise. Does
// nothing until the controls have been built.
void BlockCopyForm::Exchange(bool save)
{
    if (Control(kRows) == nullptr)
        return;
    RectangularArray& r = values_.rectangularArray;
    CircularArray& c = values_.circularArray;
    // Filling the first field fires its change signal. Without the flag that would read the
    // remaining fields, still holding old text, back into values_ before they are filled.
    exchanging_ = true;
    if (save) {
        values_.rectangular = IsChecked(kRectangular);
        // A count stays as typed, for Copiar to name when it cannot take it;
        // a text that is no count leaves the count what it was.
        const auto count = [this](int id, int kept) {
            return dz::util::ReadFieldInteger(Control(id)).value_or(kept);
        };
        r.rows = count(kRows, r.rows);
        r.columns = count(kColumns, r.columns);
        r.gaps = IsChecked(kGaps);
        r.spacingX = Number(kSpacingX);
        r.spacingY = Number(kSpacingY);
        c.centre = gePoint2(Number(kCentreX), Number(kCentreY));
        c.items = count(kItems, c.items);
        c.totalAngle = IsChecked(kTotalAngle);
        c.angle = Number(kAngle);
        c.rotate = IsChecked(kRotate);
    } else {
        Check(values_.rectangular ? kRectangular : kCircular, true);
        SetInteger(kRows, r.rows);
        SetInteger(kColumns, r.columns);
        Check(r.gaps ? kGaps : kOffsets, true);
        SetNumber(kSpacingX, r.spacingX);
        SetNumber(kSpacingY, r.spacingY);
        SetNumber(kCentreX, c.centre.x);
        SetNumber(kCentreY, c.centre.y);
        SetInteger(kItems, c.items);
        Check(c.totalAngle ? kTotalAngle : kStepAngle, true);
        SetNumber(kAngle, c.angle);
        Check(kRotate, c.rotate);
    }
    exchanging_ = false;
}

// True also guarantees a document, so callers may use Document() afterwards without a test of
// their own. A selection whose box is empty does not count.
bool BlockCopyForm::ValidSelection() const
{
    KorvaneCadDoc* document = Document();
    return document != nullptr && !document->GetSelection().IsEmpty() &&
           !document->GetSelection().GetBoundingBox().IsEmpty();
}

// Judges values_, not the fields, so Exchange(true) has to come first for fresh input.
bool BlockCopyForm::CanCopy() const
{
    if (!ValidSelection())
        return false;
    const geBox2 box = Document()->GetSelection().GetBoundingBox();
    return values_.rectangular ? CanCopyRectangular(box, values_.rectangularArray)
                               : CanCopyCircular(box, values_.circularArray);
}

bool BlockCopyForm::UpdateControls()
{
    UpdateControlsFor(ValidSelection());
    return true;
}

// With no valid selection everything listed is greyed, both kinds included; otherwise only the
// group of the chosen kind is live.
void BlockCopyForm::UpdateControlsFor(bool valid)
{
    static constexpr int kRectangularGroup[] = {kRowsLabel, kRows, kRowsSpin, kColumnsLabel, kColumns, kColumnsSpin,
                                                kSpacingCaption, kGaps, kOffsets, kSpacingXLabel, kSpacingX,
                                                kSpacingYLabel, kSpacingY};
    static constexpr int kCircularGroup[] = {kCentreCaption, kCentreXLabel, kCentreX, kCentreYLabel, kCentreY,
                                             kItemsLabel, kItems, kItemsSpin, kAngleCaption, kTotalAngle,
                                             kStepAngle, kAngle, kRotate};
    // The choices are read from the buttons rather than from values_, so the buttons must have
    // been set by Exchange or by the user before this is called.
    const bool rectangular = IsChecked(kRectangular);
    EnableControl(kRectangular, valid);
    EnableControl(kCircular, valid);
    for (int id : kRectangularGroup)
        EnableControl(id, valid && rectangular);
    for (int id : kCircularGroup)
        EnableControl(id, valid && !rectangular);
    // Clears sizes that belonged to an earlier selection.
    if (!valid) {
        SetText(kSizeX, QStringLiteral(" "));
        SetText(kSizeY, QStringLiteral(" "));
    }
    // Each pair gets opposite states, so exactly one picture of the two is shown: with gaps
    // chosen, 1 for the gaps picture and 0 for the offsets picture.
    SetImageState(kGapsPicture, IsChecked(kGaps) ? 1 : 0, true);
    SetImageState(kOffsetsPicture, IsChecked(kGaps) ? 0 : 1, true);
    SetImageState(kRotatedPicture, IsChecked(kRotate) ? 1 : 0, true);
    SetImageState(kMovedPicture, IsChecked(kRotate) ? 0 : 1, true);
    SetImageState(kTotalPicture, IsChecked(kTotalAngle) ? 1 : 0, true);
    SetImageState(kStepPicture, IsChecked(kTotalAngle) ? 0 : 1, true);
    // Copiar waits for a selection alone: pressed, it names a value it
    // cannot take, where a greyed button would not say what is wrong.
    EnableControl(IDOK, valid);
}

// True means a count was refused. The first bad field ends the test, so rows and columns both at 0
// bring up only the complaint about rows.
bool BlockCopyForm::RefuseCounts()
{
    if (!values_.rectangular)
        return RefuseFieldBelow(*Control(kItems), kMinItems);
    return RefuseFieldBelow(*Control(kRows), kMinRows) || RefuseFieldBelow(*Control(kColumns), kMinRows);
}

// Runs after RefuseCounts, so the counts are at least their minimum here. One row of three columns
// passes, one of one is refused at the columns field. With offsets, three columns at X spacing 0
// are refused, but Y spacing 0 is accepted while there is only one row. With gaps 0 is fine: the
// copies then stand edge to edge.
bool BlockCopyForm::RefuseValues()
{
    if (values_.rectangular) {
        const RectangularArray& r = values_.rectangularArray;
        // One row of one column copies nothing.
        if (r.rows < 2 && RefuseFieldBelow(*Control(kColumns), 2))
            return true;
        // Offsets of 0 put every copy of a row or column on the one before.
        if (!r.gaps && r.columns > 1 && RefuseFieldZero(*Control(kSpacingX)))
            return true;
        return !r.gaps && r.rows > 1 && RefuseFieldZero(*Control(kSpacingY));
    }
    return RefuseFieldZero(*Control(kAngle), kMinArrayAngle);
}

void BlockCopyForm::OnValueChanged()
{
    // Drops signals raised by the form's own filling of fields.
    if (!initialised_ || exchanging_)
        return;
    Exchange(true);
    UpdateControls();
}

void BlockCopyForm::OnSpin(int id, int delta)
{
    const int minimum = id == kItems ? kMinItems : kMinRows;
    // The up arrow reports a delta below 1.
    const int value = Integer(id) + (delta < 1 ? 1 : -1);
    // A step that would leave the range is ignored rather than clamped: 2 items stay at 2 on the
    // down arrow, while a typed 0 rows can still go up to 1.
    if (value < minimum || value > kMaxCount)
        return;
    SetInteger(id, value);
    Exchange(true);
    UpdateControls();
}

void BlockCopyForm::OnSelectionChanged()
{
    // Copying may change the selection many times; Copy calls this itself once it is done.
    if (copying_)
        return;
    const bool valid = ValidSelection();
    UpdateControlsFor(valid);
    if (valid) {
        const geBox2 box = Document()->GetSelection().GetBoundingBox();
        SetNumber(kSizeX, box.XLength());
        SetNumber(kSizeY, box.YLength());
    }
}

// Picks the field to blame once the copying has reported a place out of reach. It names the X
// field if X is out, and otherwise takes Y to be the cause without testing it.
int BlockCopyForm::FieldBeyondReach(const geBox2& box) const
{
    if (values_.rectangular) {
        const RectangularArray& r = values_.rectangularArray;
        // With gaps the step is the spacing plus the width of the selection. A box from 0 to 50
        // with gap 10 and 4 columns steps by 60, so the last copy starts at 180 and ends at 230.
        // Both edges are tested because a negative spacing runs the other way.
        const double stepX = r.spacingX + (r.gaps ? box.XLength() : 0.0);
        const double farX = (r.columns - 1) * stepX;
        const bool acrossX = !WithinDrawingReach(box.minX + farX) || !WithinDrawingReach(box.maxX + farX);
        return acrossX ? kSpacingX : kSpacingY;
    }
    // Copies turn about the centre at the distance of the box's farthest
    // corner.
    const gePoint2 c = values_.circularArray.centre;
    // The farthest corner bounds the circle the copies sweep: with the centre at (0, 0) and the
    // farthest corner at (3, 4) the reach is 5.
    double reach = 0.0;
    for (const gePoint2& corner : {box.BLC(), box.TRC(), gePoint2(box.minX, box.maxY), gePoint2(box.maxX, box.minY)})
        reach = std::max(reach, (corner - c).Length());
    // The absolute value covers both sides with one test: a centre at x = -10 with reach 5 gets as
    // far out as 15.
    return WithinDrawingReach(std::fabs(c.x) + reach) ? kCentreY : kCentreX;
}

// The checks go from the text of the fields to the counts, the total and then the other values,
// and each one relies on those before it. Refused means that no copying was done or that
// MakeArrayCopies itself refused.
ArrayCopyResult BlockCopyForm::Copy()
{
    if (dz::util::RefuseUnreadableField(*this))
        return ArrayCopyResult::Refused;
    Exchange(true);
    KorvaneCadDoc* document = Document();
    if (document == nullptr || !ValidSelection())
        return ArrayCopyResult::Refused;
    if (RefuseCounts())
        return ArrayCopyResult::Refused;
    // Taken before the copies are made, since the selection may differ afterwards and
    // FieldBeyondReach needs the box of the originals.
    const geBox2 box = document->GetSelection().GetBoundingBox();
    // Kept in 64 bits because typed counts have only been checked from below so far: 100000 rows
    // of 100000 columns make 10,000,000,000, more than an int holds.
    const std::int64_t items = values_.rectangular
                                   ? ArrayItemCount(values_.rectangularArray.rows, values_.rectangularArray.columns)
                                   : values_.circularArray.items;
    if (items > kMaxArrayItems) {
        MessageBoxText(dz::resources::ResourceString(kTooManyItems).arg(items).arg(kMaxArrayItems), 0x80);
        return ArrayCopyResult::Refused;
    }
    // RefuseValues goes first so that the user is told which field is wrong; a no from CanCopy
    // alone brings up no message here.
    if (RefuseValues() || !CanCopy())
        return ArrayCopyResult::Refused;
    const std::vector<geMatrix3> matrices = values_.rectangular
                                                ? RectangularArrayMatrices(box, values_.rectangularArray)
                                                : CircularArrayMatrices(box, values_.circularArray);
    // Must be cleared again before the OnSelectionChanged call at the end, which would otherwise
    // return at once and leave the old sizes on show.
    copying_ = true;
    std::unique_ptr<vdProgress> progress = vdProgress::Create(dz::resources::ResourceString(kProgressText));
    const ArrayCopyResult result = MakeArrayCopies(*document, matrices, progress.get());
    if (progress)
        progress->Close();
    progress.reset();
    copying_ = false;
    // Only values that led to copying are remembered for the next time; those refused or out of
    // reach are not stored.
    if (result == ArrayCopyResult::BeyondReach)
        RefuseFieldBeyondReach(*Control(FieldBeyondReach(box)), kDrawingReach);
    else if (result != ArrayCopyResult::Refused)
        SaveSettings();
    document->UpdateSelectionStatus();
    document->RedrawView();
    FocusView();
    OnSelectionChanged();
    return result;
}
