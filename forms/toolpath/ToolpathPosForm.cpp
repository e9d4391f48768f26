/*
 * Edits private copies of the job's Z zero, material thickness, clearance gap and home position,
 * and writes them out only on accept. The copies live in zeroAtBottom_, thickness_ and working_,
 * and Exchange moves them to or from the fields. A snapshot taken when the form opens is compared
 * with one taken on accept; the differences decide whether an existing simulation is dropped and
 * what the manager's depth check is told. Accept validates first, then stores, and only then sends
 * the pending command and closes the form.
 */
#include "forms/toolpath/ToolpathPosForm.h"

#include "project/KorvaneCadDoc.h"
#include "project/ProjectSimulation.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace dz::util;
using namespace dz::machining;
using namespace dz::forms;

namespace {

constexpr int kThicknessNotAboveZero = 160;
constexpr int kGapNotAboveZero = 159;
constexpr int kHomeBelowSafe = 149;
// Home Z is set this far above the safe height it was found below.
constexpr double kAboveSafe = 0.001;

} // namespace

ToolpathPosForm::ToolpathPosForm(std::function<KorvaneCadDoc*()> openDocument, int pendingCommand)
    : controls_(*this), openDocument_(std::move(openDocument)), pendingCommand_(pendingCommand)
{
    const mcMaterialBlock& block = ToolpathFormHost().MaterialBlock();
    zeroAtBottom_ = block.GetZOrigin() != mcMaterialBlock::kTopSurface ? 1 : 0;
    // An undefined block offers 0, which OnAccept refuses, so the user has to enter a thickness.
    thickness_ = block.IsDefined() ? block.GetThickness() : 0.0;
    working_.Copy(JobPositionData());
    SetNoToolpathList(true);
}

void ToolpathPosForm::BuildControls()
{
    zGroup_ = new QButtonGroup(this);
    controls_.BoldLabel(kZCaption, QStringLiteral("Cero Z"), QRect(8, 8, 190, 18));
    // Each choice says what it is; the picture beside it shows the chosen
    // one.
    controls_.Radio(kOnSurface, QStringLiteral("En la superficie"), QRect(8, 34, 118, 20), zGroup_)
        ->setToolTip(QStringLiteral("Cero Z en la superficie del material"));
    controls_.Radio(kOnBed, QStringLiteral("En la bancada"), QRect(8, 74, 118, 20), zGroup_)
        ->setToolTip(QStringLiteral("Cero Z en la bancada de la máquina"));
    controls_.Picture(kSurfaceImage, 130, 32, true);
    controls_.Picture(kBedImage, 130, 72, false);
    controls_.BoldLabel(kThicknessCaption, QStringLiteral("Grosor"), QRect(8, 112, 190, 18));
    controls_.Edit(kThickness, QRect(8, 132, 80, 22));
    controls_.Label(kThicknessUnit, QString(), QRect(94, 134, 60, 20));
    controls_.BoldLabel(kGapCaption, QStringLiteral("Distancia de despegue rápido"), QRect(8, 162, 236, 18));
    controls_.Edit(kGap, QRect(8, 182, 80, 22));
    controls_.Label(kGapUnit, QString(), QRect(94, 184, 60, 20));
    controls_.BoldLabel(kHomeCaption, QStringLiteral("Posición inicial de regreso"), QRect(8, 212, 200, 18));
    int x = 8;
    // Each pair takes 80 pixels: the labels start at 8, 88 and 168, and the last field ends at
    // 246, inside the form's width of 252.
    for (const auto& [id, name] : {std::pair{kHomeX, "X"}, std::pair{kHomeY, "Y"}, std::pair{kHomeZ, "Z"}}) {
        controls_.Label(-1, QString::fromLatin1(name), QRect(x, 234, 12, 20));
        controls_.Edit(id, QRect(x + 12, 232, 66, 22));
        x += 80;
    }
    QPushButton* accept = controls_.Button(IDOK, QStringLiteral("Aceptar"), QRect(8, 266, 84, 26));
    QPushButton* cancel = controls_.Button(IDCANCEL, QStringLiteral("Cancelar"), QRect(100, 266, 84, 26));
    resize(252, 300);
    QObject::connect(accept, &QPushButton::clicked, this, [this] { OnAccept(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnClose(); });
    // The signal comes from clicks, not from SetChecked, so filling the form in Exchange(false)
    // does not read back fields that are not filled yet.
    QObject::connect(zGroup_, &QButtonGroup::idClicked, this, [this](int) {
        Exchange(true);
        update();
    });
}

bool ToolpathPosForm::OnInitDialog()
{
    const mcMaterialBlock& block = ToolpathFormHost().MaterialBlock();
    // Read again although the constructor did so, because the block and the job data may have
    // changed before the form was opened.
    zeroAtBottom_ = block.GetZOrigin() != mcMaterialBlock::kTopSurface ? 1 : 0;
    thickness_ = block.IsDefined() ? block.GetThickness() : 0.0;
    GetJobPositionData(working_);
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    const QString units = dz::resources::ResourceString(IsMetricUnits() ? 125 : 126);
    controls_.SetText(kThicknessUnit, units);
    controls_.SetText(kGapUnit, units);
    Exchange(false);
    // Taken by reading the fields back, not from the values that filled them. Both snapshots thus
    // pass through the same text and float rounding, and a field the user never touched does not
    // count as changed.
    opening_ = ReadPositionValues();
    return true;
}

void ToolpathPosForm::UpdatePictures()
{
    // Called at the end of Exchange in both directions, so the pictures follow a click as well as
    // the first filling.
    SetImageState(kSurfaceImage, zeroAtBottom_ == 0 ? 1 : 0, true);
    SetImageState(kBedImage, zeroAtBottom_ == 1 ? 1 : 0, true);
}

void ToolpathPosForm::Exchange(bool save)
{
    const bool metric = IsMetricUnits();
    if (save) {
        zeroAtBottom_ = controls_.IsChecked(kOnBed) ? 1 : 0;
        thickness_ = controls_.Number(kThickness);
        working_.InMM = metric;
        // One field sets both gaps, while only SafeZGap is shown when the form is filled. A
        // different StartZGap is therefore replaced in the working copy as soon as the form opens,
        // and in the job on accept.
        working_.SafeZGap = working_.StartZGap = controls_.Number(kGap);
        working_.HomeX = static_cast<float>(controls_.Number(kHomeX));
        working_.HomeY = static_cast<float>(controls_.Number(kHomeY));
        working_.HomeZ = static_cast<float>(controls_.Number(kHomeZ));
    } else {
        controls_.SetChecked(zeroAtBottom_ == 0 ? kOnSurface : kOnBed, true);
        controls_.SetNumber(kThickness, thickness_, metric);
        controls_.SetNumber(kGap, working_.SafeZGap, metric);
        controls_.SetNumber(kHomeX, working_.HomeX, metric);
        controls_.SetNumber(kHomeY, working_.HomeY, metric);
        controls_.SetNumber(kHomeZ, working_.HomeZ, metric);
    }
    UpdatePictures();
}

ToolpathPosForm::Snapshot ToolpathPosForm::ReadPositionValues()
{
    // Overwrites the members with the fields' contents, so the checks in OnAccept that use
    // thickness_ and working_ see the same values as the snapshot.
    Exchange(true);
    Snapshot snapshot;
    snapshot.zeroOnTop = zeroAtBottom_ == 0;
    snapshot.thickness = thickness_;
    const KorvaneCadDoc* document = openDocument_ ? openDocument_() : nullptr;
    // Worked out from the manager's material, not from the thickness just typed, which is stored
    // only later; an edited thickness is noticed through its own comparison.
    snapshot.safeZ = working_.GetSafeZ(dz::project::ToolpathManagerOf(document).Material());
    snapshot.homeX = working_.HomeX;
    snapshot.homeY = working_.HomeY;
    snapshot.homeZ = working_.HomeZ;
    return snapshot;
}

void ToolpathPosForm::OnAccept()
{
    // Comes before the fields are read, so text that is no number stops the accept with nothing
    // changed.
    if (dz::util::RefuseUnreadableField(*this))
        return;
    const Snapshot now = ReadPositionValues();
    const bool positionsChanged = now.safeZ != opening_.safeZ || now.homeX != opening_.homeX
                                  || now.homeY != opening_.homeY || now.homeZ != opening_.homeZ;
    const bool zeroChanged = now.zeroOnTop != opening_.zeroOnTop;
    const bool thicknessChanged = now.thickness != opening_.thickness;
    const bool materialChanged = zeroChanged || thicknessChanged;
    // Thickness alone matters only with zero on the bed: going from 10 to 12 then lifts the
    // material's surface from Z 10 to Z 12, while with zero on the surface it stays at Z 0. The
    // simulation is dropped in both cases, as it depends on materialChanged.
    const bool recalculate = zeroChanged || (!now.zeroOnTop && thicknessChanged) || positionsChanged;
    // The negated comparison also refuses NaN, which a test for <= 0 would let through.
    if (!(thickness_ > 0.0)) {
        MessageBoxById(kThicknessNotAboveZero, MB_USERICON);
        return;
    }
    if (!(working_.SafeZGap > 0.0)) {
        MessageBoxById(kGapNotAboveZero, MB_USERICON);
        return;
    }
    // The lowest home Z allowed, measured from Z zero. With a gap of 5 and a thickness of 18 it is
    // 23 on the bed and 5 on the surface; a home Z of 20 on the bed is raised to 23.001, while
    // exactly 23 is accepted. Unlike the checks above, this one corrects the value and goes on.
    const double required = working_.SafeZGap + (zeroAtBottom_ == 1 ? thickness_ : 0.0);
    if (required > working_.HomeZ) {
        MessageBoxById(kHomeBelowSafe, MB_USERICON);
        working_.HomeZ = static_cast<float>(required + kAboveSafe);
        controls_.SetNumber(kHomeZ, working_.HomeZ, IsMetricUnits());
    }
    // From here on the values are stored, ahead of the pending command, the new simulation and the
    // depth check, which all come after the material has changed.
    CommitJobPositionData(working_);
    uiToolpathFormHost& host = ToolpathFormHost();
    mcMaterialBlock& block = host.MaterialBlock();
    block.SetThickness(thickness_);
    block.SetZOrigin(zeroAtBottom_ == 1 ? mcMaterialBlock::kBottom : mcMaterialBlock::kTopSurface);
    host.InvalidateMainFrame();
    bool reliefDeleted = false;
    if (materialChanged) {
        // The answer is kept so that the simulation is run again below only when one was deleted
        // here.
        if (ProjectSimulation* simulation = dz::project::GetProjectSimulation())
            reliefDeleted = simulation->DeleteSimulation();
    }
    if (pendingCommand_ != 0)
        host.PostCommand(pendingCommand_);
    host.CloseToolpathForm();
    KorvaneCadDoc* document = openDocument_ ? openDocument_() : nullptr;
    if (reliefDeleted && document != nullptr)
        document->SimulateToolpath();
    if (document != nullptr)
        document->SetModifiedFlag(true);
    // Runs on every accept that gets this far, even with nothing edited; the flag carries the
    // result of the comparison.
    dz::project::ToolpathManagerOf(document).CheckMaterialDepth(recalculate);
}

void ToolpathPosForm::OnClose()
{
    // Drops the edits simply by not storing them, since they were made on the form's own copies.
    ToolpathFormHost().CloseToolpathForm();
}
