/*
 * Turns one selected bitmap, or one object readable as an outline picture, into vector contours in
 * the drawing. A selection change starts a timer; when it fires, the bitmap's saved settings are
 * loaded and UpdateControls reads the sliders, refreshes the preview and writes the settings back
 * to the bitmap. OnTrace builds an image from the same values, traces it and adds the contours as
 * an undoable step. The values live in one static that outlasts the form, while sliderReady_ keeps
 * slider moves made by the code from being taken for the user's.
 */
#include "forms/edit/widgets/uiFitVectorsForm.h"

#include "util/widgets/CFontCtrl.h"
#include "project/KorvaneCadDoc.h"
#include "cad/vcCadBitmap.h"
#include "cad/vcSelectionList.h"
#include "cad/vcDrawingReach.h"
#include "forms/edit/FitVectorsTrace.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "forms/edit/widgets/uiModalRunner.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourReach.h"
#include "import/FitBoundaryCurve.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/widgets/CSkinProgress.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/utColourButton.h"
#include "util/widgets/uiNumberFields.h"
#include "util/LocaleNumberFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

using namespace dz::util;
using namespace dz::import;
using namespace dz::forms;

namespace {

const QString kSection = QStringLiteral("uiFitVectorsForm");

// The corner limit's range and how the slider shows it: the left end
// ("Poco") is the highest limit, the right end ("Mucho") the lowest.
constexpr double kLeastCornerLimit = 0.1;
constexpr double kCornerLimitSpan = 4.9;
// The noise filter's range in pixels, and its default.
constexpr int kLeastNoise = 1;
constexpr int kMostNoise = 10;
constexpr double kDefaultNoise = 2.0;
// The threshold slider counts hundredths.
constexpr int kLeastThreshold = 1;
// 1 and 99 hundredths match the 0.01 and 0.99 to which the threshold is clamped elsewhere.
constexpr int kMostThreshold = 99;
constexpr int kLeastColours = 2;
// The grey in which the black-and-white preview shows what is traced.
constexpr int kPreviewGrey = 100;
// The busy bar advances a step every 50 ms.
constexpr unsigned kBusySweepMilliseconds = 5000;
// "The trace left out: ...", with the line that counts contours with a
// point that is no finite number.
constexpr int kLeftOutContours = 3417;
constexpr int kNonFiniteContours = 3096;
// "The curves of the trace would lie beyond the drawing's reach."
constexpr int kTraceBeyondReach = 3418;

QString Key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

// One set of values for the whole run, so a reopened form starts from what the last one left, with
// the profile read over it.
uiFitVectorsForm::Values& uiFitVectorsForm::Shared()
{
    static Values values;
    return values;
}

uiFitVectorsForm::uiFitVectorsForm()
{
    // Single shot, and restarted by each selection change: a burst of changes leads to one update
    // after the last.
    timer_.setSingleShot(true);
    timer_.setInterval(kTimerMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    LoadTraceSettings();
    if (KorvaneCadDoc* document = Document()) {
        document->SelectTool(QString::fromLatin1(kToolName));
        Attach(&document->GetSelection());
    }
    // This fills the shared values alone; the controls do not exist yet and get them in
    // OnInitDialog.
    LoadSettings();
}

uiFitVectorsForm::~uiFitVectorsForm()
{
    SaveTraceSettings();
    // Detached before the selection is cleared below, so that clearing it does not start the timer
    // of a form being destroyed.
    Detach();
    if (bitmapId_ != GUID{})
        ForgetBitmap();
    if (KorvaneCadDoc* document = Document()) {
        document->SetSelectToolMode(0, 0);
        if (document->GetSelection().Count() > 0) {
            document->ClearSelection();
            document->RedrawView();
        }
    }
    SaveSettings();
}

// ---- Values and settings ----------------------------------------------------------------

void uiFitVectorsForm::LoadSettings()
{
    // The current shared values are the fallbacks for missing entries, except for the colour count
    // and the threshold, which fall back on 16 and 0.5. Integers are clamped because the profile
    // may hold numbers outside the ranges of the controls.
    Values& v = Shared();
    v.useColours = GetProfileBool(kSection, Key("fvfUseColours"), v.useColours);
    v.numColours = std::clamp(GetProfileIntValue(kSection, Key("fvfNumColours"), 16), kLeastColours,
                              kMostTraceColours);
    const double threshold = GetProfileDouble(kSection, Key("fvfThresholdValue"), 0.5);
    // std::clamp lets a NaN through, since its comparisons are false, so the finite test has to
    // come first.
    v.threshold = std::isfinite(threshold) ? std::clamp(threshold, 0.01, 0.99) : 0.5;
    GetProfileBool(kSection, Key("fvfLinkColours"), true);
    v.linkColours = true;
    v.linkRed = std::clamp(GetProfileIntValue(kSection, Key("fvfLinkColourRed"), v.linkRed), 0, 255);
    v.linkGreen = std::clamp(GetProfileIntValue(kSection, Key("fvfLinkColourGreen"), v.linkGreen), 0, 255);
    v.linkBlue = std::clamp(GetProfileIntValue(kSection, Key("fvfLinkColourBlue"), v.linkBlue), 0, 255);
    const double noise = GetProfileDouble(kSection, Key("fvfMinBoundaryArea"), v.minBoundaryArea);
    v.minBoundaryArea = std::isfinite(noise) ? std::clamp(noise, double(kLeastNoise), double(kMostNoise))
                                             : v.minBoundaryArea;
}

void uiFitVectorsForm::SaveSettings() const
{
    const Values& v = Shared();
    WriteProfileBool(kSection, Key("fvfUseColours"), v.useColours);
    WriteProfileIntValue(kSection, Key("fvfNumColours"), v.numColours);
    WriteProfileDouble(kSection, Key("fvfThresholdValue"), v.threshold);
    WriteProfileBool(kSection, Key("fvfLinkColours"), v.linkColours);
    WriteProfileIntValue(kSection, Key("fvfLinkColourRed"), v.linkRed);
    WriteProfileIntValue(kSection, Key("fvfLinkColourGreen"), v.linkGreen);
    WriteProfileIntValue(kSection, Key("fvfLinkColourBlue"), v.linkBlue);
    WriteProfileDouble(kSection, Key("fvfMinBoundaryArea"), v.minBoundaryArea);
    SaveTraceSettings();
}

void uiFitVectorsForm::ReadBitmapSettings(vcCadBitmap& bitmap)
{
    // Settings kept on the bitmap replace the shared ones. The link colour and the noise filter
    // fall back on the shared values, the count and the threshold on 16 and 0.5, as in
    // LoadSettings.
    Values& v = Shared();
    v.useColours = bitmap.GetAttributeBool(Key("fvfUseColours"), v.useColours, true);
    v.numColours = std::clamp(bitmap.GetAttributeInt(Key("fvfNumColours"), 16, true), kLeastColours,
                              kMostTraceColours);
    const double threshold = bitmap.GetAttributeDouble(Key("fvfThresholdValue"), 0.5, true);
    v.threshold = std::isfinite(threshold) ? std::clamp(threshold, 0.01, 0.99) : 0.5;
    bitmap.GetAttributeBool(Key("fvfLinkColours"), true, true);
    v.linkColours = true;
    v.linkRed = std::clamp(bitmap.GetAttributeInt(Key("fvfLinkColourRed"), v.linkRed, true), 0, 255);
    v.linkGreen = std::clamp(bitmap.GetAttributeInt(Key("fvfLinkColourGreen"), v.linkGreen, true), 0, 255);
    v.linkBlue = std::clamp(bitmap.GetAttributeInt(Key("fvfLinkColourBlue"), v.linkBlue, true), 0, 255);
    const double noise = bitmap.GetAttributeDouble(Key("fvfMinBoundaryArea"), v.minBoundaryArea, true);
    if (std::isfinite(noise))
        v.minBoundaryArea = std::clamp(noise, double(kLeastNoise), double(kMostNoise));
    // Bit i stands for tick box i: a stored 9 means boxes 0 and 3. Boxes at or past the colour
    // count are unticked, so with 2 colours the same 9 ticks box 0 alone. The count must therefore
    // be read before this.
    const auto checked = static_cast<unsigned>(bitmap.GetAttributeInt(Key("fvfCheckedColours"), 0, true));
    for (int i = 0; i < kMostTraceColours; ++i)
        if (QCheckBox* box = Box(i))
            box->setChecked(i < v.numColours && (checked & (1u << i)) != 0);
    // The corner limit and the tolerance belong to the trace settings, not to Shared; without an
    // attribute the present setting is set again.
    SetTraceCornerLimit(bitmap.GetAttributeDouble(Key("fvfCornerLimit"), GetTraceCornerLimit(), true));
    SetTracePixelTolerance(bitmap.GetAttributeDouble(QStringLiteral("fvfTolerance"), GetTracePixelTolerance(), true));
}

void uiFitVectorsForm::WriteBitmapSettings(vcCadBitmap& bitmap) const
{
    const Values& v = Shared();
    bitmap.SetAttributeBool(Key("fvfUseColours"), v.useColours);
    bitmap.SetAttributeInt(Key("fvfNumColours"), v.numColours);
    bitmap.SetAttributeDouble(Key("fvfThresholdValue"), v.threshold);
    bitmap.SetAttributeBool(Key("fvfLinkColours"), v.linkColours);
    bitmap.SetAttributeInt(Key("fvfLinkColourRed"), v.linkRed);
    bitmap.SetAttributeInt(Key("fvfLinkColourGreen"), v.linkGreen);
    bitmap.SetAttributeInt(Key("fvfLinkColourBlue"), v.linkBlue);
    bitmap.SetAttributeDouble(Key("fvfMinBoundaryArea"), v.minBoundaryArea);
    // The mask ReadBitmapSettings takes apart. It runs over the number of colours asked for, while
    // TickedColours stops at the number really found in the picture.
    unsigned checked = 0;
    for (int i = 0; i < std::min(v.numColours, kMostTraceColours); ++i)
        if (QCheckBox* box = Box(i); box != nullptr && box->isChecked())
            checked |= 1u << i;
    bitmap.SetAttributeInt(Key("fvfCheckedColours"), static_cast<int>(checked));
    bitmap.SetAttributeDouble(Key("fvfCornerLimit"), GetTraceCornerLimit());
    bitmap.SetAttributeDouble(QStringLiteral("fvfTolerance"), GetTracePixelTolerance());
}

// ---- Controls ----------------------------------------------------------------------------

QSlider* uiFitVectorsForm::Slider(int id) const
{
    return qobject_cast<QSlider*>(Control(id));
}

// Null until BuildControls has made the box, which is why callers test the result.
QCheckBox* uiFitVectorsForm::Box(int i) const
{
    return qobject_cast<QCheckBox*>(Control(BoxId(i)));
}

unsigned uiFitVectorsForm::TickedColours() const
{
    // Bit i refers to colours_[i]. A colourCount_ of 0, as ForgetBitmap leaves it, gives 0
    // whatever the boxes show. One bit per box in an unsigned limits kMostTraceColours to 32.
    unsigned ticked = 0;
    for (int i = 0; i < std::min(colourCount_, kMostTraceColours); ++i)
        if (QCheckBox* box = Box(i); box != nullptr && box->isChecked())
            ticked |= 1u << i;
    return ticked;
}

void uiFitVectorsForm::BuildControls()
{
    auto* modes = new QButtonGroup(this);
    AddLabel(kModeLabel, QStringLiteral("Tipo de trazado para usar"), {8, 6, 220, 18}, true);
    AddPicture(kColourPicture, {8, 26}, true);
    AddRadio(kColourMode, QStringLiteral("Color"), {36, 28, 190, 20}, modes);
    AddPicture(kGreyPicture, {8, 52}, true);
    AddRadio(kGreyMode, QStringLiteral("Blanco y negro"), {36, 54, 190, 20}, modes);

    AddLabel(kCountLabel, QStringLiteral("Número de colores / Umbral"), {8, 84, 220, 18}, true);
    AddLabel(kMinLabel, QStringLiteral("Menos"), {8, 106, 40, 18});
    auto* count = new QSlider(Qt::Horizontal, this);
    count->setGeometry(48, 104, 116, 22);
    SetControlId(count, kCountSlider);
    AddLabel(kMaxLabel, QStringLiteral("Más"), {168, 106, 28, 18});
    AddLabel(kCountValue, QString(), {198, 106, 38, 18});
    AddButton(kReset, QStringLiteral("Reiniciar"), {8, 130, 80, 24});

    AddLabel(kColoursLabel, QStringLiteral("Ajustar vectores a colores..."), {8, 160, 220, 18}, true);
    for (int i = 0; i < kMostTraceColours; ++i) {
        // Four swatches to a row, 56 pixels apart, with rows 24 pixels apart: swatch 5 lands at x
        // = 8 + 56 = 64 and y = 182 + 24 = 206.
        const int x = 8 + (i % 4) * 56;
        const int y = 182 + (i / 4) * 24;
        auto* swatch = new utColourButton(this);
        swatch->setGeometry(x, y, 24, 20);
        // Swatch ids run on from kFirstSwatch, so UpdateControls can reach swatch i by adding i;
        // the ids after it must stay free up to kMostTraceColours.
        SetControlId(swatch, kFirstSwatch + i);
        // A click on the swatch toggles its box. setChecked does not emit clicked, so the handler
        // of the box stays quiet and the update has to be called here.
        connect(swatch, &QPushButton::clicked, this, [this, i] {
            if (QCheckBox* box = Box(i))
                box->setChecked(!box->isChecked());
            ReadControls();
            UpdateControls();
        });
        auto* box = new QCheckBox(this);
        box->setGeometry(x + 28, y + 1, 20, 18);
        SetControlId(box, BoxId(i));
        connect(box, &QCheckBox::clicked, this, [this] {
            ReadControls();
            UpdateControls();
        });
    }
    QLabel* nothing = AddLabel(kNothingText,
                               QStringLiteral("Ningún mapa de bits seleccionado.\r\n\r\nElija un mapa de bits para "
                                              "ajustar vectores a él."),
                               {8, 182, 220, 90});
    nothing->setWordWrap(true);
    nothing->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* link = new CBoldCtrl<QCheckBox>(QStringLiteral("Vincular los colores elegidos"), this);
    link->setGeometry(8, 278, 220, 20);
    SetControlId(link, kLinkBox);
    connect(link, &QCheckBox::clicked, this, [this] {
        ReadControls();
        UpdateControls();
    });
    AddLabel(kLinkLabel, QStringLiteral("Color trazo"), {8, 284, 90, 18});
    auto* picker = new utColourButton(this);
    picker->setGeometry(100, 280, 60, 24);
    picker->setToolTip(QStringLiteral("Color incrustación..."));
    SetControlId(picker, kLinkColour);
    connect(picker, &QPushButton::clicked, this, [this, picker] {
        // A cancelled dialog gives no colour and changes nothing. The button takes the colour
        // first because ReadControls reads it back from there.
        if (const auto chosen = ChooseColour(picker->GetColour(), this)) {
            picker->SetColour(*chosen);
            ReadControls();
            UpdateControls();
        }
    });

    AddLabel(kCornerLabel, QStringLiteral("Ajustar esquina"), {8, 314, 220, 18}, true);
    AddLabel(kNoControlId, QStringLiteral("Poco"), {8, 336, 40, 18});
    auto* corner = new QSlider(Qt::Horizontal, this);
    corner->setGeometry(48, 334, 120, 22);
    corner->setRange(0, 100);
    SetControlId(corner, kCornerSlider);
    AddLabel(kNoControlId, QStringLiteral("Mucho"), {172, 336, 44, 18});
    AddLabel(kCornerValue, QString(), {8, 358, 60, 18});
    AddButton(kCornerDefault, QStringLiteral("Ajuste esquina predet"), {72, 356, 156, 24});

    AddLabel(kNoiseLabel, QStringLiteral("Filtro de ruido"), {8, 390, 220, 18}, true);
    AddLabel(kNoControlId, QStringLiteral("1 píxel"), {8, 412, 46, 18});
    auto* noise = new QSlider(Qt::Horizontal, this);
    noise->setGeometry(56, 410, 100, 22);
    noise->setRange(kLeastNoise, kMostNoise);
    SetControlId(noise, kNoiseSlider);
    AddLabel(kNoControlId, QStringLiteral("10 píxeles"), {160, 412, 70, 18});
    AddLabel(kNoiseValue, QString(), {8, 434, 60, 18});
    AddButton(kNoiseDefault, QStringLiteral("Ruido predeterminado"), {72, 432, 156, 24});

    // The label is long for the tool box: it takes two lines.
    auto* replace = new CBoldCtrl<QCheckBox>(QStringLiteral("Reemplazar vectores\nexistentes"), this);
    replace->setGeometry(8, 462, 228, 36);
    SetControlId(replace, kReplace);
    AddButton(IDOK, QStringLiteral("Ajustar vectores"), {8, 504, 120, 26});
    AddButton(IDCANCEL, QStringLiteral("Cerrar"), {134, 504, 94, 26});
    resize(240, 540);

    connect(qobject_cast<QRadioButton*>(Control(kColourMode)), &QRadioButton::clicked, this, [this] {
        // SetUpCountSlider has to change the range before UpdateControls reads the position.
        // Otherwise a threshold position of 50 would be taken as a number of colours and clamped
        // to the maximum, losing the user's count.
        Shared().useColours = true;
        SetUpCountSlider();
        ShowValues();
        UpdateControls();
    });
    connect(qobject_cast<QRadioButton*>(Control(kGreyMode)), &QRadioButton::clicked, this, [this] {
        Shared().useColours = false;
        SetUpCountSlider();
        ShowValues();
        UpdateControls();
    });
    // UpdateControls takes the value from the slider itself, so the handler passes nothing on; the
    // flag holds it back while the range and position are being set.
    connect(count, &QSlider::valueChanged, this, [this] {
        if (sliderReady_)
            UpdateControls();
    });
    connect(corner, &QSlider::valueChanged, this, [this](int position) {
        if (!sliderReady_)
            return;
        // The scale runs backwards: position 0 gives 5.0, 50 gives 2.55 and 100 gives 0.1. The
        // preview does not depend on the limit, so UpdateControls is not called; the bitmap gets
        // the value with the next update or trace.
        SetTraceCornerLimit((100 - position) / 100.0 * kCornerLimitSpan + kLeastCornerLimit);
        SetText(kCornerValue, QString::asprintf("%d%%", position));
    });
    connect(noise, &QSlider::valueChanged, this, [this](int position) {
        if (!sliderReady_)
            return;
        // Like the corner limit, the filter leaves the preview alone and shows its effect in the
        // next trace.
        Shared().minBoundaryArea = std::clamp(position, kLeastNoise, kMostNoise);
        SetText(kNoiseValue, QString::number(position));
    });
    connect(qobject_cast<QPushButton*>(Control(kReset)), &QPushButton::clicked, this, [this] {
        // The boxes are cleared silently, then one update redraws the preview without linked
        // colours.
        for (int i = 0; i < kMostTraceColours; ++i)
            if (QCheckBox* box = Box(i))
                box->setChecked(false);
        ReadControls();
        UpdateControls();
    });
    connect(qobject_cast<QPushButton*>(Control(kCornerDefault)), &QPushButton::clicked, this, [this] {
        // ShowCornerSlider moves the slider with its handler held back, so the exact default stays
        // set and is not replaced by the value of a whole slider position.
        SetTraceCornerLimit(kDefaultTraceCornerLimit);
        ShowCornerSlider();
    });
    connect(qobject_cast<QPushButton*>(Control(kNoiseDefault)), &QPushButton::clicked, this, [this] {
        Shared().minBoundaryArea = kDefaultNoise;
        ShowNoiseSlider();
    });
    connect(qobject_cast<QPushButton*>(Control(IDOK)), &QPushButton::clicked, this, [this] { OnTrace(); });
    connect(qobject_cast<QPushButton*>(Control(IDCANCEL)), &QPushButton::clicked, this, [this] { OnClose(); });
}

bool uiFitVectorsForm::OnInitDialog()
{
    // The controls have to exist before anything below fills them. The sliders first show the
    // shared values; a bitmap already selected then puts its own settings over them.
    BuildControls();
    if (!uiEditForm::OnInitDialog())
        return false;
    sliderReady_ = true;
    SetUpCountSlider();
    ShowCornerSlider();
    ShowNoiseSlider();
    // The tick counts once a trace has been made; UpdateControls keeps the box disabled until
    // then.
    Check(kReplace, true);
    ShowControl(kLinkBox, false);
    // The user colours every colour dialog offers.
    QColorDialog::setCustomColor(0, QColor(150, 0, 0));
    QColorDialog::setCustomColor(1, QColor(0, 150, 0));
    QColorDialog::setCustomColor(2, QColor(0, 0, 150));
    EnableControl(kLinkColour, Shared().linkColours);
    if (vcCadBitmap* bitmap = GetSelectedBitmap()) {
        ReadBitmapSettings(*bitmap);
        SetUpCountSlider();
        ShowCornerSlider();
        ShowNoiseSlider();
    }
    ShowValues();
    // Comes last because it reads mode and position back from the controls. It also records the
    // bitmap's id, so a later timer for the same bitmap does not load its settings again.
    UpdateControls();
    return true;
}

void uiFitVectorsForm::SetUpCountSlider()
{
    QSlider* slider = Slider(kCountSlider);
    if (slider == nullptr)
        return;
    // setRange moves a position that falls outside the new range and emits valueChanged. Without
    // the flag UpdateControls would store that position as the user's value. The former state is
    // put back rather than true, so a call made before the form is ready does not enable the
    // handlers.
    const bool ready = sliderReady_;
    sliderReady_ = false;
    const Values& v = Shared();
    if (v.useColours) {
        slider->setRange(kLeastColours, kMostTraceColours);
        slider->setValue(v.numColours);
        SetText(kCountValue, QString::number(v.numColours));
    } else {
        slider->setRange(kLeastThreshold, kMostThreshold);
        // Rounded, not cut: 0.29 * 100 is slightly below 29 in floating point and would show as
        // 28.
        slider->setValue(static_cast<int>(std::lround(v.threshold * 100)));
        SetText(kCountValue, dz::util::FormatUserFixed(v.threshold, 2));
    }
    sliderReady_ = ready;
}

void uiFitVectorsForm::ShowCornerSlider()
{
    QSlider* slider = Slider(kCornerSlider);
    if (slider == nullptr)
        return;
    // The inverse of the slider's formula, cut to a whole percent: a limit of 1.0 gives 0.9 / 4.9
    // * 100 = 18.4, so a is 18 and the slider stands at 82. The clamp catches limits outside 0.1
    // to 5.
    const int a = std::clamp(static_cast<int>((GetTraceCornerLimit() - kLeastCornerLimit) / kCornerLimitSpan * 100),
                             0, 100);
    const bool ready = sliderReady_;
    // Held back because position 82 means 0.982, which the handler would otherwise write over the
    // limit of 1.0.
    sliderReady_ = false;
    slider->setValue(100 - a);
    sliderReady_ = ready;
    SetText(kCornerValue, QString::asprintf("%d%%", 100 - a));
}

void uiFitVectorsForm::ShowNoiseSlider()
{
    QSlider* slider = Slider(kNoiseSlider);
    if (slider == nullptr)
        return;
    // The slider has whole pixels, but the stored filter may have a fraction: 2.7 shows as 2 and
    // stays 2.7 for the trace until the user moves the slider.
    const int position = static_cast<int>(Shared().minBoundaryArea);
    const bool ready = sliderReady_;
    sliderReady_ = false;
    slider->setValue(position);
    sliderReady_ = ready;
    SetText(kNoiseValue, QString::number(position));
}

void uiFitVectorsForm::ShowValues()
{
    const Values& v = Shared();
    Check(kColourMode, v.useColours);
    Check(kGreyMode, !v.useColours);
    // The slider's range depends on the mode, so it is set up again with the values.
    SetUpCountSlider();
    if (auto* picker = dynamic_cast<utColourButton*>(Control(kLinkColour)))
        picker->SetColour(QColor(v.linkRed, v.linkGreen, v.linkBlue));
    if (auto* link = qobject_cast<QCheckBox*>(Control(kLinkBox)))
        link->setChecked(v.linkColours);
}

void uiFitVectorsForm::ReadControls()
{
    // Takes the mode and the link colour; the colour count and the threshold are read by
    // UpdateControls. Handlers call this first because the preview made there uses the link
    // colour.
    Values& v = Shared();
    v.useColours = IsChecked(kColourMode);
    if (auto* picker = dynamic_cast<utColourButton*>(Control(kLinkColour))) {
        const QColor colour = picker->GetColour();
        v.linkRed = colour.red();
        v.linkGreen = colour.green();
        v.linkBlue = colour.blue();
    }
    // The link box is never shown: linking is always on.
    v.linkColours = true;
}

// ---- Selection -----------------------------------------------------------------------------

vcCadBitmap* uiFitVectorsForm::GetSelectedBitmap() const
{
    KorvaneCadDoc* document = Document();
    // Exactly one object has to be selected: none or several give null, as does a single object of
    // another kind.
    if (document == nullptr || document->GetSelection().Count() != 1)
        return nullptr;
    return dynamic_cast<vcCadBitmap*>(document->GetSelection().GetHead());
}

std::optional<FitOutlinePicture> uiFitVectorsForm::GetSelectedOutline() const
{
    KorvaneCadDoc* document = Document();
    if (document == nullptr || document->GetSelection().Count() != 1 || document->GetSelection().GetHead() == nullptr)
        return std::nullopt;
    // The second source of a trace: OnTrace and UpdateControls turn to it when the selection is no
    // bitmap.
    return ReadFitOutline(*document->GetSelection().GetHead());
}

void uiFitVectorsForm::OnSelectionChanged()
{
    // With a new selection the next trace is a new one, so it must not take back the trace of the
    // earlier picture.
    traced_ = false;
    timer_.start();
}

void uiFitVectorsForm::OnTimer()
{
    timer_.stop();
    vcCadBitmap* bitmap = GetSelectedBitmap();
    if (bitmap == nullptr)
        return;
    // The settings are loaded just for a bitmap other than the one last shown; selecting the same
    // one again keeps the current values.
    if (bitmapId_ == GUID{} || bitmap->GetId() != bitmapId_) {
        // Has to run before the settings are read, as it would otherwise clear the ticks just
        // taken from the new bitmap.
        if (bitmapId_ != GUID{})
            ForgetBitmap();
        ReadBitmapSettings(*bitmap);
        SetUpCountSlider();
        ShowCornerSlider();
        ShowNoiseSlider();
    }
    ShowValues();
    UpdateControls();
}

void uiFitVectorsForm::ForgetBitmap()
{
    // The null id makes OnTimer load the settings of the next bitmap, even if it is the same one.
    bitmapId_ = GUID{};
    colourCount_ = 0;
    for (int i = 0; i < kMostTraceColours; ++i)
        if (QCheckBox* box = Box(i))
            box->setChecked(false);
}

// ---- The state of the controls --------------------------------------------------------

bool uiFitVectorsForm::UpdateControls()
{
    // The central refresh, run after changes of mode, count, ticks or link colour. It gives false
    // when there is no project or the controls are not built yet, and then changes nothing.
    KorvaneCadDoc* document = Document();
    if (document == nullptr || Control(kCountSlider) == nullptr)
        return false;
    Values& v = Shared();
    v.useColours = IsChecked(kColourMode);
    // The position means a number of colours or hundredths of a threshold, depending on the mode,
    // so the slider must already be set up for the mode that is checked.
    const int position = Slider(kCountSlider)->value();
    if (v.useColours) {
        v.numColours = std::clamp(position, kLeastColours, kMostTraceColours);
        SetText(kCountValue, QString::number(v.numColours));
    } else {
        v.threshold = std::clamp(position / 100.0, 0.01, 0.99);
        SetText(kCountValue, dz::util::FormatUserFixed(v.threshold, 2));
    }

    const auto showColourControls = [this](bool on, int count) {
        for (int i = 0; i < kMostTraceColours; ++i) {
            ShowControl(kFirstSwatch + i, on && i < count);
            ShowControl(BoxId(i), on && i < count);
        }
    };
    vcCadBitmap* bitmap = GetSelectedBitmap();
    if (bitmap == nullptr) {
        for (int id : {int(kColourMode), int(kGreyMode), int(kCountLabel), int(kMinLabel), int(kMaxLabel),
                       int(kCountSlider), int(kColoursLabel)})
            EnableControl(id, false);
        showColourControls(false, 0);
        for (int id : {int(kLinkBox), int(kLinkLabel), int(kLinkColour), int(kReset)})
            ShowControl(id, false);
        // Without a bitmap there is no preview and no colour choice, but an object readable as an
        // outline can still be traced, so the trace button follows that test.
        const bool outline = GetSelectedOutline().has_value();
        ShowControl(kNothingText, !outline);
        EnableControl(IDOK, outline);
        return true;
    }
    for (int id : {int(kColourMode), int(kGreyMode), int(kCountLabel), int(kMinLabel), int(kMaxLabel),
                   int(kCountSlider), int(kColoursLabel)})
        EnableControl(id, true);
    ShowControl(kNothingText, false);

    if (v.useColours) {
        for (int id : {int(kLinkLabel), int(kLinkColour), int(kReset), int(kColoursLabel)})
            ShowControl(id, true);
        // The reduction has to come before GetPalette, so that the swatches show the reduced
        // colours.
        const int reduced = bitmap->ReduceColours(v.numColours);
        const std::optional<vcColourTable> palette = bitmap->GetPalette();
        colours_ = palette ? CollectColours(*palette) : std::vector<FitVectorsColour>{};
        // The smaller number counts: if 12 colours are reported but 10 collected, 10 swatches
        // appear. This also keeps the indexes into colours_ within the list, here and in
        // ShowLinkPreview.
        colourCount_ = std::min<int>(reduced, static_cast<int>(colours_.size()));
        for (int i = 0; i < colourCount_; ++i)
            if (auto* swatch = dynamic_cast<utColourButton*>(Control(kFirstSwatch + i)))
                swatch->SetColour(QColor(colours_[i].red, colours_[i].green, colours_[i].blue));
        showColourControls(true, colourCount_);
        EnableControl(kLinkColour, v.linkColours);
        if (palette) {
            // Kept before the preview recolours the bitmap's palette. In the recoloured one the
            // ticked entries would hold the link colour and no longer match colours_, on which
            // both the preview and the trace rely.
            reducedTable_ = *palette;
            if (v.linkColours)
                ShowLinkPreview(*bitmap);
        }
    } else {
        for (int id : {int(kLinkBox), int(kLinkLabel), int(kLinkColour), int(kReset), int(kColoursLabel)})
            ShowControl(id, false);
        showColourControls(false, 0);
        bitmap->ApplyThresholdPreview(v.threshold, kPreviewGrey);
    }

    EnableControl(kReplace, traced_);
    // Marks this bitmap as the one on show for OnTimer, then stores the values on it, so they
    // return when it is selected again after another.
    bitmapId_ = bitmap->GetId();
    WriteBitmapSettings(*bitmap);
    EnableControl(IDOK, true);
    // The reduction, the link colour or the threshold may have changed the bitmap's look, so the
    // view is drawn again.
    if (vcDrawingView* view = document->GetCadView())
        document->DrawDocument(*view);
    return true;
}

void uiFitVectorsForm::ShowLinkPreview(vcCadBitmap& bitmap)
{
    const Values& v = Shared();
    // Works on a copy: reducedTable_ must keep the unlinked colours, so that unticking a box
    // brings its colour back.
    vcColourTable table = reducedTable_;
    bool changed = false;
    const unsigned ticked = TickedColours();
    for (int i = 0; i < colourCount_; ++i) {
        if (!(ticked & (1u << i)))
            continue;
        const FitVectorsColour& colour = colours_[static_cast<std::size_t>(i)];
        // The loop goes on after a match, since several palette entries may hold the same colour.
        // An entry that already has the link colour may match a later ticked colour too; it is
        // then given the same value again.
        for (utPaletteEntry& entry : table) {
            if (entry.red == colour.red && entry.green == colour.green && entry.blue == colour.blue) {
                // The entry is filled blue first, then green and red, unlike the order used for
                // QColor.
                entry = utPaletteEntry{static_cast<std::uint8_t>(v.linkBlue), static_cast<std::uint8_t>(v.linkGreen),
                                       static_cast<std::uint8_t>(v.linkRed), 0};
                changed = true;
            }
        }
    }
    if (changed)
        bitmap.SetPalette(table);
}

// ---- Tracing and closing --------------------------------------------------------------

void uiFitVectorsForm::OnTrace()
{
    // Refused before anything is read or saved, so a field with unreadable text leaves settings
    // and drawing as they were.
    if (dz::util::RefuseUnreadableField(*this))
        return;
    KorvaneCadDoc* document = Document();
    vcCadBitmap* bitmap = GetSelectedBitmap();
    // Lives as long as the whole method because picture below refers into it during the trace.
    std::optional<FitOutlinePicture> outline;
    if (bitmap == nullptr) {
        outline = GetSelectedOutline();
        if (!outline)
            return;
    }
    const QImage& picture = bitmap != nullptr ? bitmap->Image() : outline->picture;
    const geBox2 box = bitmap != nullptr ? bitmap->GetBoundingBox() : outline->box;

    const Values& v = Shared();
    // Three ways to an image: an outline is used as it is drawn, the colour mode picks the ticked
    // colours from the unlinked table, and the black-and-white mode splits the picture at the
    // threshold.
    std::optional<FitVectorsImage> image;
    if (bitmap == nullptr)
        image = MakeOutlineImage(picture);
    else if (v.useColours)
        image = MakeColourImage(picture, reducedTable_, colours_, TickedColours(), v.linkColours);
    else
        image = MakeThresholdImage(picture, bitmap->GetColourTable(), v.threshold, colours_);
    if (!image) {
        MessageBoxById(kNoColourMessage, 0x80);
        return;
    }
    // Saved once there is an image to trace and before the long work starts, so the values are
    // kept even if the trace brings nothing.
    SaveSettings();
    if (bitmap != nullptr)
        WriteBitmapSettings(*bitmap);

    std::unique_ptr<vdContourGroup> group;
    bool cancelled = false;
    int nonFinite = 0;
    {
        // The inner block destroys the progress window before a message box can appear below.
        CSkinProgress progress(dz::resources::ResourceString(kProgressText), true, SkinBusyOptions{true, kBusySweepMilliseconds});
        group = TraceFitVectorsImage(std::move(*image), v.minBoundaryArea, box, picture.width(), picture.height(),
                                     &progress, cancelled, &nonFinite);
    }
    // Told before the result is tested, so the user learns of left-out contours even when no
    // others remain.
    if (nonFinite > 0)
        MessageBoxText(dz::resources::ResourceString(kLeftOutContours)
                           .arg(dz::resources::ResourceString(kNonFiniteContours).arg(nonFinite)),
                       MB_OK | MB_ICONEXCLAMATION);
    // Leaving here keeps the earlier trace: the undo further down must not run unless there is
    // something to put in its place.
    if (!group || group->IsEmpty() || document == nullptr)
        return;
    // Curves of a picture lying far out: nothing the project could not save.
    if (!dz::geometry::IsWithinDrawingReach(*group)) {
        MessageBoxText(dz::resources::ResourceString(kTraceBeyondReach).arg(dz::cad::DrawingReachText()),
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    bool redrawn = false;
    // The tests that can refuse the new trace lie above, so the old one is taken back just when
    // its replacement is ready.
    if (traced_ && IsChecked(kReplace)) {
        // Only the trace itself is taken back: a step taken since stays.
        GUID newest;
        // The newest undo step must be the trace itself. If the user has moved an object since,
        // the ids differ, nothing is undone, and the new contours are added beside the old ones.
        if (traceUndoId_ != GUID{} && document->GetLastUndoStateId(newest) && newest == traceUndoId_) {
            document->OnEditUndo();
            redrawn = true;
        }
    }
    // The group is handed over here and must not be used afterwards.
    document->AddContourGroupToDrawing(std::move(group), {.descriptionId = kUndoText});
    // Cleared first, so that if no id can be read the next replacement finds a null one and undoes
    // nothing.
    traceUndoId_ = GUID{};
    document->GetLastUndoStateId(traceUndoId_);
    // Set after the contours are added, so a selection change caused by adding them cannot leave
    // the flag false.
    traced_ = true;
    EnableControl(kReplace, true);
    if (!redrawn)
        document->RedrawView();
}

void uiFitVectorsForm::OnClose()
{
    if (bitmapId_ != GUID{})
        ForgetBitmap();
    // Saving the settings and returning to the select tool are left to the destructor, so they
    // also happen when the form goes without this button.
    PostCloseEditingForm(this);
}
