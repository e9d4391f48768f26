#include "output/widgets/SheetForm.h"

#include "project/KorvaneCadDoc.h"
#include "project/ProjectSimulation.h"
#include "project/umProjectChangeState.h"
#include "cad/vcDrawingReach.h"
#include "geometry/geDrawingReach.h"
#include "geometry/geMatrix3.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcOutputDirection.h"
#include "machining/mcToolpathManager.h"
#include "output/CylinderTurn.h"
#include "output/DeviceUserArea.h"
#include "output/widgets/SheetFormHost.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/utPrinterList.h"
#include "util/LocaleNumberFormat.h"
#include "util/StringFormat.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiNumberFields.h"
#include "util/widgets/uiResourceImages.h"
#include "util/UnitFactors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dz::util;
using namespace dz::geometry;

namespace {

const QString kSection = QStringLiteral("uiSheetForm");
const QString kPlateOrCylinder = QStringLiteral("PlateOrCylinder");
const QString kWrapDiameter = QStringLiteral("WrapDiameter");
const QString kOutputDirection = QStringLiteral("OutputDirection");

constexpr double kPi = 3.141592653589793;
// An origin point this far from (0, 0) means the offset is used.
constexpr double kOffsetTolerance = 0.0001;
// The drawing is moved when its centre is this far from where it belongs.
constexpr double kCentreTolerance = 0.00001;
constexpr int kOpeningTimerMs = 1000;
constexpr int kEditTimerMs = 500;
constexpr int kUnitsTimerMs = 100;
constexpr int kCloseFileCommand = 57602;
constexpr int kReadAreaQuestion = 530;
// "The selected machine keeps no engraving area to read."
constexpr int kNoEngravingArea = 3409;
// "The drawing was not centred: it would lie beyond the drawing's reach".
constexpr int kCentringBeyondReach = 3461;
const QString kPrinterDriverName = QStringLiteral("PrinterDriverName");
// "The wound side is longer than the circumference", said in the form and
// asked at OK.
constexpr int kWoundTooLongNote = 44130;
constexpr int kWoundTooLongQuestion = 44131;


// Output direction pictures, enabled and disabled, by direction.
constexpr int kDirectionImages[4] = {507, 500, 506, 505};
constexpr int kDirectionImagesOff[4] = {511, 508, 510, 509};

// The program-wide state of the form.
double& SharedDiameter()
{
    static double diameter = 0.0;
    return diameter;
}

int& OpenForms()
{
    static int count = 0;
    return count;
}

// The cylinder needs a machine with a rotary axis.
bool SelectedMachineSupportsRotary()
{
    const mcMachineData* machine = dz::machining::TheMachineCatalogue().GetSelectedMachine();
    return machine != nullptr && machine->Parameters().GetBool(QStringLiteral("SupportsRotary"), false);
}

// The job's X is wound about the cylinder (Y otherwise): the machine's
// rotary axis turns about Y.
bool WindsAlongX()
{
    const mcMachineData* machine = dz::machining::TheMachineCatalogue().GetSelectedMachine();
    return SelectedMachineSupportsRotary() && !machine->Parameters().GetBool(QStringLiteral("WrapYAxis"), true);
}

} // namespace

SheetForm::Options SheetForm::Options::ForNewProject()
{
    Options options;
    options.newProject = true;
    return options;
}

SheetForm::Options SheetForm::Options::ForOpenedFile()
{
    Options options;
    options.canCancel = false;
    options.centringAllowed = true;
    return options;
}

SheetForm::Options SheetForm::Options::ForMaterialSize()
{
    Options options;
    options.centringAllowed = true;
    return options;
}

bool SheetForm::IsOpen()
{
    return OpenForms() > 0;
}

double SheetForm::WrapDiameter()
{
    return SharedDiameter();
}

void SheetForm::SetWrapDiameter(double diameter)
{
    SharedDiameter() = diameter;
}

SheetForm::SheetForm(mcMaterialBlock* block, const Options& options, std::unique_ptr<SheetFormHost> host)
    : SheetForm(block, options, *host)
{
    ownedHost_ = std::move(host);
}

SheetForm::SheetForm(mcMaterialBlock* block, const Options& options, SheetFormHost& host)
    : block_(block), options_(options), host_(host)
{
    initial_.Copy(*block_);
    edited_.Copy(*block_);
    units_ = block_->InMM() ? 1 : 0;
    zZero_ = block_->GetZOrigin() == mcMaterialBlock::kTopSurface ? 0 : 1;
    mode_ = GetProfileIntValue(kSection, kPlateOrCylinder, 0) == 1 ? 1 : 0;
    if (KorvaneCadDoc* document = host_.Document()) {
        SharedDiameter() = document->GetDouble(kWrapDiameter, SharedDiameter());
        if (options_.newProject) {
            // A job still being made starts from the user's last choice.
            if (mode_ == 1) {
                xyOrigin_ = mcMaterialBlock::kCentre;
                edited_.SetXYOrigin(mcMaterialBlock::kCentre, gePoint2(0.0, 0.0));
            }
        } else {
            // A job that exists opens on what it is. Neither the profile nor
            // the project's "PlateOrCylinder" is trusted for that: a project
            // unwrapped by an earlier version kept saying cylinder, and one
            // without the key is flat unless it is wrapped.
            mode_ = document->IsWrapped() ? 1 : 0;
            if (mode_ == 1)
                xyOrigin_ = mcMaterialBlock::kCentre;
        }
        direction_ = document->GetInt(kOutputDirection, 0);
    } else {
        if (mode_ == 1) {
            xyOrigin_ = mcMaterialBlock::kCentre;
            edited_.SetXYOrigin(mcMaterialBlock::kCentre, gePoint2(0.0, 0.0));
        }
        SharedDiameter() = GetProfileDouble(kSection, kWrapDiameter, SharedDiameter());
    }
    if (direction_ < 0 || direction_ > 3)
        direction_ = 0;
    diameter_ = SharedDiameter();
    // The block holds the turned sizes; the form shows the plate unturned.
    ApplyOutputDirection(edited_, direction_);
    ++OpenForms();
    if (options_.newProject)
        host_.SetStartupPanelDrawing(false);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { OnPreviewTimer(); });
}

SheetForm::~SheetForm()
{
    timer_.stop();
    // Closed by its tool box rather than by its buttons (Salir, Abrir or
    // Cerrar, which close the drawing form before asking about the job,
    // or another form taking its place): the preview is no choice the
    // user made, and must be neither saved nor kept.
    if (!settled_) {
        TakeBackPreview();
        if (options_.newProject)
            block_->Clear();
    }
    --OpenForms();
    if (options_.newProject)
        host_.SetStartupPanelDrawing(true);
    else
        host_.FocusView();
}

void SheetForm::ApplyOutputDirection(mcMaterialBlock& block, int direction)
{
    dz::machining::SwapBlockSides(block, direction);
}

// ---- Controls ---------------------------------------------------------------------

QWidget* SheetForm::Control(int id) const
{
    for (QWidget* child : findChildren<QWidget*>()) {
        if (ControlId(child) == id)
            return child;
    }
    return nullptr;
}

void SheetForm::EnableControl(int id, bool on)
{
    if (QWidget* control = Control(id))
        control->setEnabled(on);
}

void SheetForm::Check(int id, bool on)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Control(id)))
        button->setChecked(on);
}

bool SheetForm::IsChecked(int id) const
{
    const auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button != nullptr && button->isChecked();
}

double SheetForm::Number(int id) const
{
    return LengthIn(id, units_ == 1);
}

void SheetForm::SetNumber(int id, double value)
{
    QWidget* field = Control(id);
    if (field == nullptr)
        return;
    MarkNumberField(field, NumberKind::Real);
    const bool millimetres = units_ == 1;
    const QString text = LengthReadOut(value, millimetres);
    SetWindowText(field, text);
    shown_[id] = {value, millimetres, text};
}

void SheetForm::BuildControls()
{
    // Length fields are wide enough for a negative length of six digits
    // and three decimals in the form's font (the field's own fitting takes
    // care of the rest); the offsets, two on a line, are as wide.
    constexpr int kFieldWidth = 92;
    constexpr int kUnitX = 96 + kFieldWidth + 4;
    const auto label = [this](int id, const QString& text, int x, int y, int w) {
        auto* widget = new QLabel(text, this);
        widget->setGeometry(x, y, w, 20);
        SetControlId(widget, id);
        return widget;
    };
    const auto edit = [this](int id, int x, int y) {
        auto* widget = new QLineEdit(this);
        widget->setGeometry(x, y, kFieldWidth, 22);
        SetControlId(widget, id);
        MarkNumberField(widget, NumberKind::Real);
        QObject::connect(widget, &QLineEdit::textEdited, this, [this] { OnEditChanged(); });
        return widget;
    };
    const auto radio = [this](int id, const QString& text, int x, int y, int w, QButtonGroup* group) {
        auto* widget = new QRadioButton(text, this);
        widget->setGeometry(x, y, w, 20);
        SetControlId(widget, id);
        group->addButton(widget, id);
        return widget;
    };
    const auto check = [this](int id, const QString& text, int x, int y) {
        auto* widget = new QCheckBox(text, this);
        widget->setGeometry(x, y, 200, 20);
        SetControlId(widget, id);
        return widget;
    };
    const auto picture = [this](int id, int x, int y, bool shown) {
        const QPixmap pixmap = LoadResourceBitmap(id);
        if (pixmap.isNull())
            return;
        auto* widget = new QLabel(this);
        widget->setPixmap(pixmap);
        widget->setGeometry(QRect(QPoint(x, y), pixmap.size()));
        SetControlId(widget, id);
        if (!shown)
            widget->hide();
    };

    modeGroup_ = new QButtonGroup(this);
    zGroup_ = new QButtonGroup(this);
    xyGroup_ = new QButtonGroup(this);
    unitsGroup_ = new QButtonGroup(this);
    directionGroup_ = new QButtonGroup(this);

    radio(kPlate, QStringLiteral("Placa"), 8, 8, 80, modeGroup_);
    radio(kCylinder, QStringLiteral("Cilindro"), 8, 30, 80, modeGroup_);
    picture(kPlateImage, 130, 6, true);
    picture(kCylinderImage, 130, 6, false);

    label(kWidthLabel, QStringLiteral("Ancho (x):"), 8, 60, 84);
    edit(kWidth, 96, 59);
    label(kWidthUnit, QString(), kUnitX, 60, 30);
    label(kHeightLabel, QStringLiteral("Alto (y):"), 8, 86, 84);
    edit(kHeight, 96, 85);
    label(kHeightUnit, QString(), kUnitX, 86, 30);
    label(kDiameterLabel, QStringLiteral("Diámetro (d):"), 8, 112, 84);
    edit(kDiameter, 96, 111);
    label(kDiameterUnit, QString(), kUnitX, 112, 30);
    auto* read = new QPushButton(this);
    read->setGeometry(96, 138, 36, 28);
    read->setIcon(QIcon(LoadResourceBitmap(kReadAreaBitmap)));
    read->setIconSize(QSize(24, 20));
    read->setToolTip(QStringLiteral("Leer el área de grabado de la máquina"));
    SetControlId(read, kReadArea);
    QObject::connect(read, &QPushButton::clicked, this, [this] { ReadDeviceWorkArea(); });

    // Said while a cylinder's wound side is longer than its circumference.
    QLabel* wound = label(kWoundWarning, QString(), 8, 168, 196);
    wound->setGeometry(8, 168, 196, 76);
    wound->setWordWrap(true);
    wound->setStyleSheet(QStringLiteral("color: #a00000;"));
    wound->hide();

    label(kZCaption, QStringLiteral("Cero Z"), 8, 246, 84);
    // Each choice says what it is; the picture beside it shows the chosen
    // one.
    radio(kZOnSurface, QStringLiteral("En la superficie"), 8, 268, 116, zGroup_)
        ->setToolTip(QStringLiteral("Cero Z en la superficie del material"));
    radio(kZOnBed, QStringLiteral("En la bancada"), 8, 296, 116, zGroup_)
        ->setToolTip(QStringLiteral("Cero Z en la bancada de la máquina"));
    picture(kSurfaceImage, 130, 266, true);
    picture(kBedImage, 130, 294, true);
    label(kThicknessLabel, QStringLiteral("Grosor (z):"), 8, 328, 84);
    edit(kThickness, 96, 327);
    label(kThicknessUnit, QString(), kUnitX, 328, 30);

    label(kXYCaption, QStringLiteral("Posición origen XY"), 8, 360, 200);
    auto* plate = new QFrame(this);
    plate->setFrameShape(QFrame::Box);
    plate->setGeometry(60, 390, 110, 60);
    radio(kTopLeft, QString(), 50, 380, 20, xyGroup_);
    radio(kTopRight, QString(), 160, 380, 20, xyGroup_);
    radio(kCentre, QString(), 105, 410, 20, xyGroup_);
    radio(kBottomLeft, QString(), 50, 440, 20, xyGroup_);
    radio(kBottomRight, QString(), 160, 440, 20, xyGroup_);

    check(kUseOffset, QStringLiteral("Usar compensación origen"), 8, 466);
    label(kOffsetXLabel, QStringLiteral("X:"), 8, 492, 16);
    edit(kOffsetX, 24, 491);
    label(kOffsetYLabel, QStringLiteral("Y:"), 24 + kFieldWidth + 6, 492, 16);
    edit(kOffsetY, 24 + kFieldWidth + 22, 491);
    // Messages name which X or Y.
    SetFieldName(Control(kOffsetX), QStringLiteral("Compensación origen X"));
    SetFieldName(Control(kOffsetY), QStringLiteral("Compensación origen Y"));
    check(kCentreVectors, QStringLiteral("Centrar vectores en el material"), 8, 520);

    label(kUnitsCaption, QStringLiteral("Unidad de medida"), 8, 546, 110);
    radio(kInches, QStringLiteral("pulgadas"), 8, 566, 90, unitsGroup_);
    radio(kMillimetres, QStringLiteral("mm"), 110, 566, 60, unitsGroup_);

    label(kDirectionCaption, QStringLiteral("Dirección de salida"), 8, 592, 200);
    for (int i = 0; i < 4; ++i) {
        radio(kDirection0 + i, QString(), 6 + 50 * i, 616, 20, directionGroup_);
        picture(kDirectionImages[i], 26 + 50 * i, 612, true);
        picture(kDirectionImagesOff[i], 26 + 50 * i, 612, false);
    }

    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setGeometry(16, 652, 84, 26);
    SetControlId(ok, IDOK);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setGeometry(108, 652, 84, 26);
    SetControlId(cancel, IDCANCEL);
    resize(24 + 2 * kFieldWidth + 22 + 8, 688);

    QObject::connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    QObject::connect(modeGroup_, &QButtonGroup::idClicked, this,
                     [this](int id) { id == kPlate ? OnPlate() : OnCylinder(); });
    QObject::connect(xyGroup_, &QButtonGroup::idClicked, this, [this](int) { OnXYOrigin(); });
    QObject::connect(directionGroup_, &QButtonGroup::idClicked, this, [this](int) { OnOutputDirection(); });
    QObject::connect(zGroup_, &QButtonGroup::idClicked, this, [this](int) { OnZZero(); });
    QObject::connect(unitsGroup_, &QButtonGroup::idClicked, this, [this](int id) { OnUnits(id == kMillimetres); });
    QObject::connect(static_cast<QCheckBox*>(Control(kUseOffset)), &QCheckBox::clicked, this,
                     [this] { UpdateControls(); });
    QObject::connect(static_cast<QCheckBox*>(Control(kCentreVectors)), &QCheckBox::clicked, this,
                     [this] { CentreDrawing(true); });
}

// ---- Data exchange --------------------------------------------------------------------

void SheetForm::Exchange(bool toControls)
{
    if (toControls) {
        units_ = edited_.InMM() ? 1 : 0;
        xyOrigin_ = edited_.GetXYOrigin();
        zZero_ = edited_.GetZOrigin() == mcMaterialBlock::kTopSurface ? 0 : 1;
        SetNumber(kThickness, edited_.IsDefined() ? edited_.GetThickness() : 0.0);
        SetNumber(kWidth, edited_.GetWidth());
        SetNumber(kHeight, edited_.GetHeight());
        const gePoint2 origin = edited_.IsDefined() ? edited_.GetXYOriginPoint() : gePoint2(0.0, 0.0);
        SetNumber(kOffsetX, origin.x);
        SetNumber(kOffsetY, origin.y);
        if (mode_ == 1)
            SetNumber(kDiameter, diameter_);
        else
            SetWindowText(Control(kDiameter), QStringLiteral(" "));
    } else {
        // The units radios change the units through OnUnits alone: the
        // numbers read here are in the units the form had.
        zZero_ = IsChecked(kZOnBed) ? 1 : 0;
        mode_ = IsChecked(kCylinder) ? 1 : 0;
        for (int i = 0; i < 5; ++i)
            if (IsChecked(kBottomLeft + i))
                xyOrigin_ = i;
        for (int i = 0; i < 4; ++i)
            if (IsChecked(kDirection0 + i))
                direction_ = i;
        // Sizes of 0 or less leave the block as it was.
        SetBlockFromFields(edited_, units_ == 1);
        if (mode_ == 1)
            diameter_ = Number(kDiameter);
        return;
    }
    Check(kZOnSurface, zZero_ == 0);
    Check(kZOnBed, zZero_ == 1);
    Check(kInches, units_ == 0);
    Check(kMillimetres, units_ == 1);
    Check(kPlate, mode_ == 0);
    Check(kCylinder, mode_ == 1);
    Check(kBottomLeft + std::clamp(xyOrigin_, 0, 4), true);
    Check(kDirection0 + direction_, true);
    UpdateImages();
}

bool SheetForm::SetBlockFromFields(mcMaterialBlock& block, bool millimetres) const
{
    return block.SetBlock(millimetres, LengthIn(kWidth, millimetres), LengthIn(kHeight, millimetres),
                          LengthIn(kThickness, millimetres), xyOrigin_,
                          gePoint2(LengthIn(kOffsetX, millimetres), LengthIn(kOffsetY, millimetres)),
                          zZero_ == 1 ? mcMaterialBlock::kBottom : mcMaterialBlock::kTopSurface);
}

void SheetForm::UpdateImages()
{
    SetImageState(kSurfaceImage, IsChecked(kZOnSurface) ? 1 : 0, true);
    SetImageState(kBedImage, IsChecked(kZOnBed) ? 1 : 0, true);
    SetImageState(kPlateImage, IsChecked(kCylinder) ? 0 : 1, true);
    SetImageState(kCylinderImage, IsChecked(kCylinder) ? 1 : 0, true);
    const bool directions = IsChecked(kCentre) && !IsChecked(kCylinder);
    for (int i = 0; i < 4; ++i) {
        SetImageState(kDirectionImages[i], directions ? 1 : 0, true);
        SetImageState(kDirectionImagesOff[i], directions ? 0 : 1, true);
    }
}

SheetSettings SheetForm::CurrentSettings() const
{
    SheetSettings settings;
    settings.width = Number(kWidth);
    settings.height = Number(kHeight);
    settings.zZeroOnSurface = IsChecked(kZOnSurface);
    settings.thickness = Number(kThickness);
    settings.xyOrigin = xyOrigin_;
    settings.useOriginOffset = IsChecked(kUseOffset);
    settings.originX = Number(kOffsetX);
    settings.originY = Number(kOffsetY);
    settings.millimetres = units_ == 1;
    settings.mode = mode_;
    settings.diameter = mode_ == 1 ? Number(kDiameter) : diameter_;
    // A turn acts on a plate about its centre; a cylinder's toolpaths wind
    // round it, where no turn can act.
    settings.outputDirection = xyOrigin_ == mcMaterialBlock::kCentre && mode_ == 0 ? direction_ : 0;
    if (settings.outputDirection > 0)
        settings.useOriginOffset = false;
    return settings;
}

void SheetForm::SetUnitLabels()
{
    const QString unit = units_ == 1 ? dz::resources::ResourceString(125) : QStringLiteral("\"");
    for (int id : {kThicknessUnit, kWidthUnit, kHeightUnit, kDiameterUnit})
        SetWindowText(Control(id), unit);
}

// ---- Initialisation and updates -----------------------------------------------------

bool SheetForm::OnInitDialog()
{
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    Exchange(true);
    SetUnitLabels();
    if (!options_.unitsChangeable) {
        for (int id : {kUnitsCaption, kInches, kMillimetres})
            EnableControl(id, false);
    }
    if (!options_.canCancel)
        EnableControl(IDCANCEL, false);
    if (!edited_.IsDefined()) {
        Check(kBottomLeft, true);
        xyOrigin_ = 0;
        Check(kUseOffset, false);
    } else {
        const gePoint2 origin = edited_.GetXYOriginPoint();
        if (std::abs(origin.x) > kOffsetTolerance || std::abs(origin.y) > kOffsetTolerance)
            Check(kUseOffset, true);
    }
    UpdateControls();
    if (KorvaneCadDoc* document = host_.Document()) {
        document->ClearSelection();
        RestartTimer(kOpeningTimerMs);
        initialBounds_ = document->GetVectorBounds();
    }
    opening_ = CurrentSettings();
    return true;
}

bool SheetForm::UpdateControls()
{
    if (updating_ || Control(IDOK) == nullptr)
        return true;
    updating_ = true;
    EnableControl(kCentreVectors, options_.centringAllowed);
    const bool offset = IsChecked(kUseOffset);
    if (!offset) {
        SetNumber(kOffsetX, 0.0);
        SetNumber(kOffsetY, 0.0);
    }
    for (int id : {kOffsetXLabel, kOffsetX, kOffsetYLabel, kOffsetY})
        EnableControl(id, offset);
    // OK stays enabled whatever the sizes hold: pressed, it names a size the
    // block cannot take, where a greyed button would not say what is wrong.
    EnableControl(IDOK, true);

    const bool rotary = SelectedMachineSupportsRotary();
    EnableControl(kCylinder, rotary);
    EnableControl(kReadArea, rotary);
    if (!rotary && IsChecked(kCylinder)) {
        Check(kPlate, true);
        mode_ = 0;
    }
    const bool cylinder = IsChecked(kCylinder);
    // A turn acts only on a plate about its centre: a cylinder's toolpaths
    // wind round it.
    if (cylinder && !IsChecked(kDirection0)) {
        Check(kDirection0, true);
        direction_ = 0;
    }
    for (int id : {kZOnSurface, kZOnBed, kBottomLeft, kBottomRight, kTopRight, kTopLeft, kCentre})
        EnableControl(id, !cylinder);
    for (int id : {kDiameterLabel, kDiameter, kDiameterUnit})
        EnableControl(id, cylinder);
    const std::optional<WoundSide> wound = WoundTooLong();
    if (QWidget* note = Control(kWoundWarning)) {
        note->setVisible(wound.has_value());
        if (wound)
            SetWindowText(note, FillResourceFormat(kWoundTooLongNote, {LengthText(wound->length), LengthText(wound->circumference)}));
    }
    const bool centre = IsChecked(kCentre);
    for (int id : {kDirectionCaption, kDirection0, kDirection1, kDirection2, kDirection3})
        EnableControl(id, centre && !cylinder);
    const bool offsetAllowed = !(centre && !IsChecked(kDirection0));
    EnableControl(kUseOffset, offsetAllowed);
    if (offset && !offsetAllowed) {
        for (int id : {kOffsetXLabel, kOffsetX, kOffsetYLabel, kOffsetY})
            EnableControl(id, false);
    }
    UpdateImages();
    updating_ = false;
    return true;
}

void SheetForm::RestartTimer(int milliseconds)
{
    timer_.start(milliseconds);
}

void SheetForm::OnEditChanged()
{
    UpdateControls();
    RestartTimer(kEditTimerMs);
}

void SheetForm::OnPreviewTimer()
{
    timer_.stop();
    if (firstTimer_) {
        firstTimer_ = false;
        if (QWidget* width = Control(kWidth))
            width->setFocus();
    }
    if (!(Number(kWidth) > 0.0) || Number(kHeight) < 0.0)
        return;
    Exchange(false);
    PreviewMaterial();
    CentreDrawing(true);
    if (KorvaneCadDoc* document = host_.Document())
        document->ZoomToMaterial(0.1);
}

void SheetForm::PreviewMaterial()
{
    mcMaterialBlock shown;
    shown.Copy(edited_);
    // The drawing keeps the units it had until OK: the material is shown in
    // them, over it, from the lengths the form holds. Sizes those units
    // cannot hold are not shown.
    if (units_ != (initial_.InMM() ? 1 : 0) && !SetBlockFromFields(shown, initial_.InMM()))
        return;
    ApplyOutputDirection(shown, CurrentSettings().outputDirection);
    block_->Copy(shown);
}

const ProjectSnapshot* SheetForm::JobAsOpened()
{
    KorvaneCadDoc* document = host_.Document();
    if (asOpened_ || document == nullptr)
        return asOpened_ ? &*asOpened_ : nullptr;
    // The preview changed the material block alone: the job as it opened
    // has the block the form opened on.
    mcMaterialBlock previewed;
    previewed.Copy(*block_);
    block_->Copy(initial_);
    ProjectSnapshot snapshot;
    const bool taken = document->TakeSnapshot(snapshot);
    block_->Copy(previewed);
    if (!taken)
        return nullptr;
    asOpened_ = std::move(snapshot);
    return &*asOpened_;
}

std::optional<SheetForm::WoundSide> SheetForm::WoundTooLong() const
{
    if (!IsChecked(kCylinder))
        return std::nullopt;
    const double diameter = Number(kDiameter);
    if (!(diameter > 0.0))
        return std::nullopt;
    // The form shows the plate unturned; directions 2 and 3 turn it.
    const bool turned = direction_ == 2 || direction_ == 3;
    const double jobX = turned ? Number(kHeight) : Number(kWidth);
    const double jobY = turned ? Number(kWidth) : Number(kHeight);
    WoundSide side;
    side.length = WindsAlongX() ? jobX : jobY;
    side.circumference = dz::output::Circumference(diameter);
    if (dz::output::FitsOneTurn(side.length, diameter, units_ == 1))
        return std::nullopt;
    return side;
}

QString SheetForm::LengthText(double value) const
{
    return LengthReadOut(value, units_ == 1) + u' ' + dz::resources::ResourceString(units_ == 1 ? 125 : 126);
}

// ---- Radios and check boxes ---------------------------------------------------------------

void SheetForm::OnPlate()
{
    SetWindowText(Control(kDiameter), QStringLiteral(" "));
    UpdateControls();
}

void SheetForm::OnCylinder()
{
    Check(kZOnSurface, true);
    Check(kZOnBed, false);
    Check(kCentre, true);
    SetNumber(kDiameter, diameter_);
    UpdateControls();
}

void SheetForm::OnXYOrigin()
{
    if (!IsChecked(kCentre) && !IsChecked(kDirection0))
        Check(kDirection0, true);
    OnPreviewTimer();
    Exchange(false);
    UpdateControls();
}

void SheetForm::OnOutputDirection()
{
    Exchange(false);
    if (IsChecked(kCentre) && direction_ != 0) {
        SetNumber(kOffsetX, 0.0);
        SetNumber(kOffsetY, 0.0);
        Check(kUseOffset, false);
    }
    UpdateControls();
}

void SheetForm::OnZZero()
{
    Exchange(false);
    UpdateImages();
    update();
}

void SheetForm::OnUnits(bool millimetres)
{
    if ((units_ == 1) == millimetres)
        return;
    // The radios show the form's units until its lengths are converted, so
    // that a refusal is read beside the units the form keeps.
    Check(kInches, units_ == 0);
    Check(kMillimetres, units_ == 1);
    if (RefuseDrawingBeyondReach(millimetres) || !ConvertLengths(millimetres))
        return;
    Check(kInches, !millimetres);
    Check(kMillimetres, millimetres);
    SetUnitLabels();
    UpdateControls();
    RestartTimer(kUnitsTimerMs);
}

void SheetForm::CentreDrawing(bool useCheckBox)
{
    KorvaneCadDoc* document = host_.Document();
    if (document == nullptr || initialBounds_.IsEmpty())
        return;
    const geBox2 current = document->GetVectorBounds();
    if (current.IsEmpty())
        return;
    gePoint2 target;
    if (useCheckBox && IsChecked(kCentreVectors)) {
        if (!(Number(kWidth) > 0.0) || Number(kHeight) < 0.0)
            return;
        Exchange(false);
        const geBox3& box = block_->GetBox();
        if (!block_->IsDefined())
            return;
        target = gePoint2((box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0);
    } else {
        target = gePoint2((initialBounds_.minX + initialBounds_.maxX) / 2.0,
                          (initialBounds_.minY + initialBounds_.maxY) / 2.0);
    }
    const gePoint2 centre((current.minX + current.maxX) / 2.0, (current.minY + current.maxY) / 2.0);
    const double dx = target.x - centre.x;
    const double dy = target.y - centre.y;
    if (std::abs(dx) <= kCentreTolerance && std::abs(dy) <= kCentreTolerance)
        return;
    // Centred, the drawing could not be stored: it stays where it is and
    // the box goes off, with a word when the box asked for the move.
    if (!document->AllObjectsStayWithinReach(TranslationMatrix2D(geVector2(dx, dy)))) {
        if (useCheckBox && IsChecked(kCentreVectors)) {
            Check(kCentreVectors, false);
            MessageBoxText(FillResourceFormat(kCentringBeyondReach, {dz::cad::DrawingReachText(),
                                                                     WindowText(Control(kCentreVectors)).toHtmlEscaped()}),
                           MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }
    // Moved back by the difference, the drawing would not lie exactly where
    // it did: Cancel puts back the job as it was before the first move.
    if (!options_.newProject)
        JobAsOpened();
    document->TransformAllObjects(TranslationMatrix2D(geVector2(dx, dy)));
    document->RedrawView();
}

// ---- The engraving area ---------------------------------------------------------------------

bool SheetForm::RefuseValues()
{
    if (dz::util::RefuseUnreadableField(*this))
        return true;
    // In reading order; the diameter only where it is used.
    std::vector<int> sizes = {kWidth, kHeight};
    if (IsChecked(kCylinder))
        sizes.push_back(kDiameter);
    sizes.push_back(kThickness);
    for (int id : sizes) {
        QWidget& field = *Control(id);
        if (RefuseFieldNotAboveZero(field))
            return true;
        if (id != kDiameter && RefuseFieldOutside(field, mcMaterialBlock::kSmallestMaterialSide, kDrawingReach))
            return true;
    }
    // An offset the sheet cannot follow would leave the material as it was
    // without a word.
    for (const auto& [id, alongX] : {std::pair{kOffsetX, true}, std::pair{kOffsetY, false}}) {
        QWidget& field = *Control(id);
        if (!field.isEnabled())
            continue;
        const auto [least, greatest] = OffsetLimits(alongX, Number(alongX ? kWidth : kHeight));
        if (RefuseFieldOutside(field, least, greatest))
            return true;
    }
    return false;
}

std::pair<double, double> SheetForm::OffsetLimits(bool alongX, double side) const
{
    // How far the origin lies from the sheet's lower (left or bottom) edge,
    // by the origin the radios show.
    double fromLowerEdge = 0.0;
    if (IsChecked(kCentre))
        fromLowerEdge = side / 2.0;
    else if (alongX && (IsChecked(kBottomRight) || IsChecked(kTopRight)))
        fromLowerEdge = side;
    else if (!alongX && (IsChecked(kTopRight) || IsChecked(kTopLeft)))
        fromLowerEdge = side;
    return {-kDrawingReach + fromLowerEdge, kDrawingReach - side + fromLowerEdge};
}

void SheetForm::ReadDeviceWorkArea()
{
    // Only the second engraver model keeps an engraving area; another
    // machine is said by its name, and nothing is tried.
    const mcMachineData* machine = dz::machining::TheMachineCatalogue().GetSelectedMachine();
    const QString driver = machine != nullptr ? machine->Parameters().GetString(kPrinterDriverName, QString()) : QString();
    if (!dz::output::KeepsEngravingArea(driver)) {
        const QString name = machine != nullptr ? machine->GetName() : QString();
        MessageBoxText(FillResourceFormat(kNoEngravingArea, {name.toHtmlEscaped()}), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A cylinder's height comes from its diameter: it must be right. The
    // width and height are what the reading fills in.
    if (IsChecked(kCylinder)
        && (RefuseFieldNotANumber(*Control(kDiameter)) || RefuseFieldNotAboveZero(*Control(kDiameter))))
        return;
    if (MessageBoxById(kReadAreaQuestion, MB_OKCANCEL) != IDOK)
        return;
    const Qt::KeyboardModifiers held = host_.KeyboardModifiers();
    const bool showPrinters = (held & Qt::ShiftModifier) && (held & Qt::ControlModifier);
    const utPrinterList printers;
    const std::optional<DeviceUserArea> area =
        dz::output::ReadDeviceUserArea(dz::output::TavikBLibraryPath(host_.InstallFolder()), printers,
                                       {.showPrinters = showPrinters, .machineName = machine->GetName()});
    if (!area)
        return;
    const bool metric = units_ == 1;
    double width = area->width / 100.0;
    if (!metric)
        width *= kInchPerMm;
    double height = 0.0;
    if (IsChecked(kCylinder)) {
        diameter_ = Number(kDiameter);
        height = diameter_ * kPi * (area->rotaryRange / 1000.0 / 360.0);
        if (metric)
            height = std::trunc(height * 100.0) / 100.0;
    } else {
        height = area->height / 100.0;
        if (!metric)
            height *= kInchPerMm;
    }
    SetNumber(kWidth, width);
    SetNumber(kHeight, height);
    Exchange(false);
    UpdateControls();
}

// ---- OK and Cancel ------------------------------------------------------------------------------

void SheetForm::OnOK()
{
    if (RefuseValues())
        return;
    timer_.stop();
    Exchange(false);
    if (!mcMaterialBlock::IsStorableSize(Number(kWidth), Number(kHeight), Number(kThickness)))
        return;
    // A drawing that fills a side longer than the circumference overlaps
    // itself once wound: the user keeps such sizes only knowingly.
    if (const std::optional<WoundSide> wound = WoundTooLong()) {
        const QString question = FillResourceFormat(
            kWoundTooLongQuestion, {LengthText(wound->length), LengthText(Number(kDiameter)), LengthText(wound->circumference)});
        if (MessageBoxText(question, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
    }
    const SheetSettings current = CurrentSettings();
    const bool changed = current.DiffersFrom(opening_);
    const bool zChanged = current.zZeroOnSurface != opening_.zZeroOnSurface;
    const bool thicknessChanged = current.thickness != opening_.thickness;
    const bool modeChanged = current.mode != opening_.mode;
    const bool heightChange =
        zChanged || thicknessChanged || modeChanged || (current.mode == 1 && current.diameter != opening_.diameter);
    const bool depthChange = zChanged || (!current.zZeroOnSurface && thicknessChanged) || modeChanged;

    KorvaneCadDoc* document = host_.Document();
    // What OK changes is one undo step; a new project's material is part of
    // making it, not a step to undo.
    const bool drawingMoved = asOpened_.has_value();
    const bool recorded = document != nullptr && !options_.newProject && (changed || heightChange || drawingMoved);
    const ProjectSnapshot* before = recorded ? JobAsOpened() : nullptr;
    settled_ = true;
    SharedDiameter() = diameter_;
    block_->Copy(edited_);
    ApplyOutputDirection(*block_, current.outputDirection);

    bool simulateAgain = false;
    if (document != nullptr) {
        // Setting up a new project's material is part of making it: an
        // untouched new project has nothing to save.
        document->SetModifiedFlag(!options_.newProject);
        if (changed || heightChange) {
            if (ProjectSimulation* simulation = dz::project::GetProjectSimulation())
                simulateAgain = simulation->DeleteSimulation();
        }
        // The drawing kept its units until now: it follows the job's.
        if (block_->InMM() != initial_.InMM()) {
            const double factor = block_->InMM() ? kMmPerInch : kInchPerMm;
            document->TransformAllObjects(ScalingMatrix2D(geVector2(factor, factor)));
            document->RedrawView();
        }
        if (mode_ == 1) {
            const mcMachineData* machine = dz::machining::TheMachineCatalogue().GetSelectedMachine();
            const bool alongX = SelectedMachineSupportsRotary()
                                && !machine->Parameters().GetBool(QStringLiteral("WrapYAxis"), true);
            document->SetWrapParameters(
                {.diameter = SharedDiameter(), .zOnSurface = zZero_ == 0, .axisIsX = alongX, .userCanChange = false});
        } else {
            document->ClearWrapParameters();
        }
    }
    if (mode_ == 1)
        WriteProfileDouble(kSection, kWrapDiameter, SharedDiameter());
    if (document != nullptr)
        document->ToolpathManager().CheckMaterialDepth(changed || depthChange);
    WriteProfileIntValue(kSection, kPlateOrCylinder, mode_);
    WriteProfileIntValue(kSection, kOutputDirection, current.outputDirection);
    if (document != nullptr) {
        document->SetInt(kPlateOrCylinder, mode_);
        document->SetInt(kOutputDirection, current.outputDirection);
        if (simulateAgain)
            document->SimulateToolpath();
        ProjectSnapshot after;
        if (before != nullptr && document->TakeSnapshot(after) && after != *before)
            document->AddUndoState(std::make_unique<umMaterialChangeState>(*before, std::move(after)));
    }
    host_.UpdateSelectionStatus();
    if (options_.newProject) {
        block_->SaveToRegistry(QStringLiteral("NewFileMaterialBlock"));
        host_.CloseForm();
        host_.SetStartupMode(false);
        host_.ShowDrawingTab();
        // The view fits the sheet the user has just set, in its new size.
        host_.PostCommand(options_.commandAfterOK);
    } else {
        host_.CloseForm();
        host_.ShowDrawingToolbox();
        host_.PostCommand(options_.commandAfterOK);
    }
}

void SheetForm::TakeBackPreview()
{
    KorvaneCadDoc* document = host_.Document();
    // Only the preview's moves of the drawing are to take back: the job as
    // it was before the first one, or, when it could not be kept, a move
    // back to the drawing's first centre.
    if (document != nullptr && asOpened_ && document->RestoreSnapshot(*asOpened_))
        document->RedrawView();
    else
        CentreDrawing(false);
    block_->Copy(initial_);
}

void SheetForm::OnCancel()
{
    if (!options_.canCancel)
        return;
    timer_.stop();
    settled_ = true;
    TakeBackPreview();
    KorvaneCadDoc* document = host_.Document();
    if (options_.newProject) {
        block_->Clear();
        if (document != nullptr)
            document->SetModifiedFlag(false);
        host_.CloseForm();
        host_.SetStartupMode(true);
        host_.PostCommand(kCloseFileCommand);
    } else {
        if (document != nullptr)
            document->ZoomToMaterial(0.1);
        host_.CloseForm();
        host_.ShowDrawingToolbox();
    }
}
