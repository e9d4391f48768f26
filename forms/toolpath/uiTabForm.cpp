/*
 * Places holding tabs on the selected vectors, from typed numbers or by hand with the tab tool.
 * record_ holds the numbers and Exchange keeps it in step with the controls; it starts from the
 * stored settings, which the parameters in data_ may then replace. OnAddTabs checks the fields,
 * stores them and passes the resulting placement to the document. data_ also decides where closing
 * leads: with it the form gives way to the profile form, without it the form just closes.
 * OnInitDialog selects the tab tool and the destructor resets the document's tool mode.
 */
#include "forms/toolpath/uiTabForm.h"

#include "project/KorvaneCadDoc.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/core/uiToolpathDialogData.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "forms/toolpath/uiToolpathFormParts.h"
#include "util/MetricUnits.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace dz::util;
using namespace dz::forms;

namespace {

const QString kSectionName = QString::fromLatin1(uiTabForm::kSection);
// The 2D view's command.
constexpr int kShow2dView = 32918;

} // namespace

// Opens the form on its own, without profile parameters; OnClose recognises this by the null
// data_.
uiTabForm::uiTabForm(std::function<KorvaneCadDoc*()> openDocument)
    : uiTabForm(std::move(openDocument), std::unique_ptr<uiToolpathDialogData>())
{
}

// Takes ownership of the profile's parameters and holds them until OnClose passes them on.
uiTabForm::uiTabForm(std::function<KorvaneCadDoc*()> openDocument, std::unique_ptr<uiToolpathDialogData> data)
    : controls_(*this), openDocument_(std::move(openDocument)), data_(std::move(data))
{
    SetWantsEmptyToolbox(true);
}

// Ends the tool mode set up in OnInitDialog. The document is asked for again, as it may be gone by
// now.
uiTabForm::~uiTabForm()
{
    if (KorvaneCadDoc* document = Document())
        document->SetSelectToolMode(0, 0);
}

// Asks on every call instead of keeping a pointer, so callers have to test for null each time.
KorvaneCadDoc* uiTabForm::Document() const
{
    return openDocument_ ? openDocument_() : nullptr;
}

void uiTabForm::BuildControls()
{
    const auto click = [this](QAbstractButton* button, void (uiTabForm::*handler)()) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    controls_.BoldLabel(kAutoCaption, QStringLiteral("Agregar lengüetas automáticamente"), QRect(8, 8, 236, 18));
    auto* kind = new QButtonGroup(this);
    QRadioButton* number = controls_.Radio(kByNumber, QStringLiteral("Número constante"), QRect(8, 28, 150, 20), kind);
    // clicked comes from the user and not from setChecked, which is why OnInitDialog calls
    // UpdateControls itself after filling the form.
    QObject::connect(number, &QRadioButton::clicked, this, [this] {
        record_.AutoType = mcTabsData::kByNumber;
        UpdateControls();
    });
    // The radio on its left names it.
    SetFieldName(controls_.Edit(kNumTabs, QRect(160, 27, 50, 22)), QStringLiteral("Número constante"));
    controls_.Spin(kNumSpin, QRect(212, 27, 16, 22), [this](bool up) { OnNumSpin(up); });
    QRadioButton* distance = controls_.Radio(kByDistance, QStringLiteral("Distancia constante entre lengüetas"),
                                             QRect(8, 54, 236, 20), kind);
    QObject::connect(distance, &QRadioButton::clicked, this, [this] {
        record_.AutoType = mcTabsData::kByDistance;
        UpdateControls();
    });
    controls_.Label(-1, QStringLiteral("Distancia"), QRect(24, 78, 100, 20));
    controls_.Edit(kDistance, QRect(126, 76, 70, 22));
    controls_.Label(kDistanceUnit, QString(), QRect(198, 78, 46, 20));
    controls_.Label(-1, QStringLiteral("Número mínimo"), QRect(24, 102, 100, 20));
    controls_.Edit(kMinTabs, QRect(126, 100, 50, 22));
    controls_.Spin(kMinSpin, QRect(178, 100, 16, 22), [this](bool up) { OnMinSpin(up); });
    controls_.Label(-1, QStringLiteral("Número máximo"), QRect(24, 126, 100, 20));
    controls_.Edit(kMaxTabs, QRect(126, 124, 50, 22));
    controls_.Spin(kMaxSpin, QRect(178, 124, 16, 22), [this](bool up) { OnMaxSpin(up); });
    controls_.Check(kFirstAtStart, QStringLiteral("Primera lengüeta en punto inicial"), QRect(8, 150, 236, 20));
    click(controls_.Button(kAddTabs, QStringLiteral("Agregar lengüetas"), QRect(8, 174, 150, 24)), &uiTabForm::OnAddTabs);

    controls_.BoldLabel(kInteractiveCaption, QStringLiteral("Colocar lengüetas a mano"),
                        QRect(8, 210, 236, 18));
    const std::pair<int, const char*> help[] = {
        {kAddHelp, "Agregar: haga clic en un vector seleccionado para poner una lengüeta donde está el cursor."},
        {kRemoveHelp, "Eliminar: haga clic en la lengüeta."},
        {kMoveHelp, "Mover: arrastre la lengüeta hasta su nuevo sitio sin soltar el botón."},
        {kSelectHelp, "Seleccionar un vector o quitarlo de la selección: haga clic en él con Mayús pulsada."}};
    // Each help text takes 46 pixels: four of them from 230 end at 414, where the remove button
    // starts, and the form becomes 482 high.
    int y = 230;
    for (const auto& [id, text] : help) {
        controls_.Label(id, QString::fromUtf8(text), QRect(8, y, 236, 44))->setWordWrap(true);
        y += 46;
    }
    click(controls_.Button(kRemoveAll, QStringLiteral("Eliminar todas las lengüetas"), QRect(8, y, 236, 24)),
          &uiTabForm::OnRemoveAllTabs);
    click(controls_.Button(IDCANCEL, QStringLiteral("Cerrar"), QRect(130, y + 34, 114, 26)), &uiTabForm::OnClose);
    resize(252, y + 68);
}

bool uiTabForm::OnInitDialog()
{
    // The stored settings come first and the profile's parameters second, so the latter win where
    // both hold a value.
    record_.LoadFromRegistry(kSectionName);
    if (data_)
        record_.ReadParameters(data_.get());
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    // Filling and reading back leaves record_ with the values as the controls give them, not as
    // they were loaded.
    Exchange(false);
    Exchange(true);
    controls_.SetText(kDistanceUnit, uiToolpathForm::UnitsWord());
    UpdateControls();
    if (KorvaneCadDoc* document = Document())
        document->SelectTool(QString::fromLatin1(kTabToolName));
    ToolpathFormHost().PostCommand(kShow2dView);
    return true;
}

// save true reads the controls into record_, save false fills them. Placement by number is what
// results unless the distance button is checked.
void uiTabForm::Exchange(bool save)
{
    const bool metric = IsMetricUnits();
    if (save) {
        record_.AutoType = controls_.IsChecked(kByDistance) ? mcTabsData::kByDistance : mcTabsData::kByNumber;
        record_.TabDistance = controls_.Number(kDistance);
        record_.NumTabs = controls_.Integer(kNumTabs);
        record_.MinNumTabs = controls_.Integer(kMinTabs);
        record_.MaxNumTabs = controls_.Integer(kMaxTabs);
        record_.TabAtStart = controls_.IsChecked(kFirstAtStart);
        return;
    }
    controls_.SetChecked(record_.AutoType == mcTabsData::kByDistance ? kByDistance : kByNumber, true);
    controls_.SetNumber(kDistance, record_.TabDistance, metric, metric ? 3 : 4);
    controls_.SetInteger(kNumTabs, record_.NumTabs);
    controls_.SetInteger(kMinTabs, record_.MinNumTabs);
    controls_.SetInteger(kMaxTabs, record_.MaxNumTabs);
    controls_.SetChecked(kFirstAtStart, record_.TabAtStart);
}

// Reads the controls, then enables the fields of the chosen way of placing. Returns false without
// a document, where there is nothing to add tabs to.
bool uiTabForm::UpdateControls()
{
    Exchange(true);
    if (Document() == nullptr) {
        controls_.Enable(kAddTabs, false);
        return false;
    }
    const bool byNumber = record_.AutoType == mcTabsData::kByNumber;
    // More than appearance: RefuseTypedValues looks at whether the count field is enabled to know
    // which fields to check.
    for (int id : {kNumTabs, kNumSpin})
        controls_.Enable(id, byNumber);
    for (int id : {kDistance, kDistanceUnit, kMinTabs, kMinSpin, kMaxTabs, kMaxSpin})
        controls_.Enable(id, !byNumber);
    controls_.Enable(kFirstAtStart, true);
    controls_.Enable(kAddTabs, true);
    return true;
}

// Steps from the typed number and holds it to 1 and the maximum, so automatic placing by number
// asks for at least one tab.
void uiTabForm::OnNumSpin(bool up)
{
    record_.NumTabs = std::clamp(controls_.Integer(kNumTabs) + (up ? 1 : -1), 1, mcTabsData::kMaxTabs);
    controls_.SetInteger(kNumTabs, record_.NumTabs);
}

// The minimum may go down to 0 but not above the maximum in the other field: with both at 5, a
// step up gives 6 and is held at 5.
void uiTabForm::OnMinSpin(bool up)
{
    const int maximum = controls_.Integer(kMaxTabs);
    record_.MinNumTabs =
        std::min(std::clamp(controls_.Integer(kMinTabs) + (up ? 1 : -1), 0, mcTabsData::kMaxTabs), maximum);
    controls_.SetInteger(kMinTabs, record_.MinNumTabs);
}

// The counterpart of OnMinSpin: the maximum starts at 1 and cannot fall below the minimum. With
// both at 3, a step down gives 2 and is held at 3.
void uiTabForm::OnMaxSpin(bool up)
{
    const int minimum = controls_.Integer(kMinTabs);
    record_.MaxNumTabs =
        std::max(std::clamp(controls_.Integer(kMaxTabs) + (up ? 1 : -1), 1, mcTabsData::kMaxTabs), minimum);
    controls_.SetInteger(kMaxTabs, record_.MaxNumTabs);
}

// Returns true once a field was refused, and the caller then stops. The spins keep minimum and
// maximum in order, but typed numbers can break it, so the pair is tested here again.
bool uiTabForm::RefuseTypedValues()
{
    if (RefuseUnreadableField(*this))
        return true;
    // The way of placing not chosen has its fields disabled.
    QWidget& count = *controls_.Find(kNumTabs);
    if (count.isEnabled())
        return RefuseFieldOutside(count, 1, mcTabsData::kMaxTabs);
    QWidget& least = *controls_.Find(kMinTabs);
    QWidget& most = *controls_.Find(kMaxTabs);
    // The pair is compared last, when both numbers are known to be in range: a minimum of 4 with a
    // maximum of 3 is refused at the maximum.
    return RefuseFieldNotAboveZero(*controls_.Find(kDistance)) || RefuseFieldOutside(least, 0, mcTabsData::kMaxTabs)
           || RefuseFieldOutside(most, 1, mcTabsData::kMaxTabs) || RefuseFieldBelow(most, FieldInteger(&least));
}

// The fields are checked before Exchange reads them, so refused numbers reach neither the stored
// settings nor the profile's parameters.
void uiTabForm::OnAddTabs()
{
    if (RefuseTypedValues())
        return;
    KorvaneCadDoc* document = Document();
    if (document == nullptr) {
        controls_.Enable(kAddTabs, false);
        return;
    }
    Exchange(true);
    record_.SaveToRegistry(kSectionName);
    // Written into data_ as well, so the profile form gets these numbers back when OnClose hands
    // it over.
    if (data_)
        record_.WriteParameters(data_.get());
    // Turns either way of placing into one set of spacing, counts and start flag, so the document
    // needs a single call.
    const mcTabPlacement placement = record_.Placement();
    document->AddTabsToSelectedVectors(placement.spacing, placement.minimumCount, placement.maximumCount,
                                       placement.firstAtStart);
    document->RedrawView();
}

// Uses the same document call as adding, with a spacing and counts of zero. record_ and the stored
// settings stay as they are, so the numbers in the form can be used again.
void uiTabForm::OnRemoveAllTabs()
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr) {
        controls_.Enable(kAddTabs, false);
        return;
    }
    document->AddTabsToSelectedVectors(0.0, 0, 0, false);
    document->RedrawView();
}

// Closes the form, or returns to the profile form it was opened from.
void uiTabForm::OnClose()
{
    if (!data_) {
        ToolpathFormHost().CloseToolpathForm();
        return;
    }
    // data_ is moved and is null from here on. openDocument_ is passed without a move, because
    // this form's destructor still calls it.
    auto profile = std::make_unique<uiProfileMachineForm>(openDocument_, std::move(data_));
    ToolpathFormHost().ReplaceToolpathForm(std::move(profile), uiProfileCalculation::kGroup,
                                           uiProfileCalculation::kCaption, uiProfileCalculation::kGroup);
}
