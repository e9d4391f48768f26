/*
 * Builds the simulation panel's controls and ties them to the shared settings, the simulated
 * material and the 3D view. Opening runs from settings to controls: the values fill the widgets,
 * the state pictures are placed and anchored, and a first simulation is asked for if no material
 * exists. After that, data runs back: a handler copies the controls into the settings first, then
 * refreshes whatever depends on them, because the pictures are drawn from the settings and not
 * from the widgets. The run, waste and reset buttons work on the one shared material and look up
 * the project at each press.
 */
#include "output/widgets/CSimulationForm.h"

#include "project/KorvaneCadDoc.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathServices.h"
#include "output/SimulationMaterial.h"
#include "output/SimulationSettings.h"
#include "output/SimulationTextureList.h"
#include "scene/k3dDrawableList.h"
#include "output/widgets/k3dViewHost.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiResourceImages.h"
#include "util/widgets/utColourButton.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dz::util;
using namespace dz::scene;
using namespace dz::machining;
using namespace dz::output;

namespace {

// The picker's extra colours.
const QColor kExtraColours[] = {QColor(150, 0, 0), QColor(0, 150, 0), QColor(0, 0, 150)};

// Red sits in the lowest byte, then green, then blue: 0x00009600 gives QColor(0, 150, 0). The top
// byte is ignored, and the result is opaque.
QColor FromColorRef(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// The inverse of FromColorRef; alpha is dropped. QColor(0, 0, 150) becomes 150 << 16, which is
// 0x00960000.
std::uint32_t ToColorRef(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8)
           | (static_cast<std::uint32_t>(colour.blue()) << 16);
}

std::optional<QColor> AskColour(const QColor& current)
{
    // Qt keeps the custom colours for the whole application, so the first three slots are set
    // again before each dialog. The bound must match the length of kExtraColours.
    for (int i = 0; i < 3; ++i)
        QColorDialog::setCustomColor(i, kExtraColours[i]);
    const QColor chosen = QColorDialog::getColor(current);
    // A cancelled dialog returns an invalid colour, which is passed on as "no choice".
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

QPushButton* Button(QWidget* parent, const char* text, int id)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetControlId(button, id);
    return button;
}

QCheckBox* Check(QWidget* parent, const char* text, int id)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    SetControlId(box, id);
    return box;
}

// The room left of a control for its state picture.
constexpr int kPictureRoom = 28;

// A row of the layout that leaves the picture's room before the widget.
QHBoxLayout* PictureRow(QWidget* widget)
{
    // The row is created without a parent; the layout it is added to takes ownership.
    auto* row = new QHBoxLayout;
    row->addSpacing(kPictureRoom);
    row->addWidget(widget, 1);
    return row;
}

// Each pair of state pictures and the control it stands beside.
struct PicturePair {
    int on;
    int off;
};
// The ids of a pair need not be neighbours (190 goes with 194, 191 with 195), so one cannot be
// computed from the other.
constexpr PicturePair kInlayPictures{CSimulationForm::kInlayOnPicture, CSimulationForm::kInlayOffPicture};
constexpr PicturePair kAnimationPictures{CSimulationForm::kAnimatedPicture, CSimulationForm::kStillPicture};
constexpr PicturePair kTexturePictures{CSimulationForm::kTexturePicture, CSimulationForm::kPlainColourPicture};
constexpr PicturePair kToolPictures{CSimulationForm::kToolDrawnPicture, CSimulationForm::kToolNotDrawnPicture};

} // namespace

CSimulationForm::CSimulationForm(std::function<KorvaneCadDoc*()> openDocument, QWidget* parent)
    : utTaskPanelDlg(parent), openDocument_(std::move(openDocument)), chooser_(&AskColour)
{
    TheSimulationSettings().Load();
}

// The widgets are not read here: the handlers have already copied each change into the settings,
// so those are what is saved.
CSimulationForm::~CSimulationForm()
{
    TheSimulationSettings().Save();
}

void CSimulationForm::Build()
{
    auto* layout = new QVBoxLayout(this);
    textures_ = new QComboBox(this);
    SetControlId(textures_, kTextureList);
    layout->addLayout(PictureRow(textures_));

    auto* inlayRow = new QGridLayout;
    useInlay_ = Check(this, "Usar relleno", kUseInlay);
    inlayRow->addLayout(PictureRow(useInlay_), 0, 0);
    inlayRow->addWidget(new QLabel(QStringLiteral("Color de relleno"), this), 0, 1);
    inlayColour_ = new utColourButton(this);
    SetControlId(inlayColour_, kInlayColour);
    inlayColour_->setFixedSize(36, 20);
    inlayRow->addWidget(inlayColour_, 0, 2);
    layout->addLayout(inlayRow);

    animate_ = Check(this, "Vista previa animada", kAnimate);
    drawTool_ = Check(this, "Herramienta de dibujo", kDrawTool);
    layout->addLayout(PictureRow(animate_));
    layout->addLayout(PictureRow(drawTool_));
    // The picture labels belong to the form but to no layout. PlacePictures positions them by hand
    // in the room PictureRow leaves free.
    for (const PicturePair& pair : {kInlayPictures, kAnimationPictures, kTexturePictures, kToolPictures}) {
        for (int id : {pair.on, pair.off}) {
            auto* picture = new QLabel(this);
            picture->setPixmap(LoadResourceBitmap(id));
            SetControlId(picture, id);
        }
    }

    QPushButton* current = Button(this, "Vista previa trayectoria", kSimulateCurrent);
    QPushButton* all = Button(this, "Vista previa de todas", kSimulateAll);
    QPushButton* waste = Button(this, "Quitar el material sobrante", kRemoveWaste);
    QPushButton* reset = Button(this, "Reiniciar vista previa", kReset);
    QPushButton* save = Button(this, "Guardar imagen", kSaveImage);
    QPushButton* close = Button(this, "Cerrar", kClose);
    for (QPushButton* b : {current, all, waste, reset, save, close})
        layout->addWidget(b);

    // A check box emits clicked for a click but not for setChecked, so filling the form does not
    // run these handlers.
    connect(useInlay_, &QCheckBox::clicked, this, [this] { OnUseInlayClicked(); });
    connect(inlayColour_, &QPushButton::clicked, this, [this] {
        // An empty chooser or a dismissed dialog leaves both the button and the settings as they
        // were.
        if (const std::optional<QColor> colour = chooser_ ? chooser_(inlayColour_->GetColour()) : std::nullopt)
            OnInlayColourChosen(*colour);
    });
    // Unlike clicked, currentIndexChanged also fires when code changes the index, hence the
    // updating_ guard.
    connect(textures_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!updating_)
            OnTextureChanged(index);
    });
    connect(animate_, &QCheckBox::clicked, this, [this] { OnAnimationClicked(); });
    connect(drawTool_, &QCheckBox::clicked, this, [this] { OnAnimationClicked(); });
    connect(current, &QPushButton::clicked, this, [this] { Simulate(false); });
    connect(all, &QPushButton::clicked, this, [this] { Simulate(true); });
    connect(waste, &QPushButton::clicked, this, [this] { OnRemoveWaste(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSaveImage(); });
    connect(close, &QPushButton::clicked, this, [this] { OnClose(); });
}

bool CSimulationForm::OnInitDialog()
{
    Build();
    SimulationSettings& settings = TheSimulationSettings();
    const SimulationTextureList& list = TheTextureList();
    // Adding the first entry moves the combo box from -1 to 0. Unguarded, that would run
    // OnTextureChanged, and ReadControls would overwrite the loaded settings with the values of
    // widgets not yet filled.
    updating_ = true;
    for (int i = 0; i < list.Count(); ++i)
        textures_->addItem(list.Name(i));
    // The corrected index is stored as well as shown, so that UpdatePictures judges by the entry
    // the list displays.
    settings.textureIndex = list.ValidIndex(settings.textureIndex);
    textures_->setCurrentIndex(settings.textureIndex);
    useInlay_->setChecked(settings.useInlayColour);
    inlayColour_->SetColour(FromColorRef(settings.inlayColour));
    settings.LoadAnimation();
    animate_->setChecked(settings.animate);
    drawTool_->setChecked(settings.drawTool);
    updating_ = false;
    // No handler ran while the boxes were being set, so the dependent controls are enabled or
    // disabled here.
    UpdateEnabling();
    PlacePictures();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    const std::pair<PicturePair, QWidget*> anchors[] = {
        {kInlayPictures, useInlay_}, {kAnimationPictures, animate_}, {kTexturePictures, textures_},
        {kToolPictures, drawTool_}};
    for (const auto& [pair, anchor] : anchors) {
        AnchorImage(pair.on, anchor, kAnchorLeft);
        AnchorImage(pair.off, anchor, kAnchorLeft);
    }
    UpdatePictures();
    // Without a view host the form still opens. An existing material is kept and not simulated
    // anew.
    if (k3dViewHost* host = Get3dViewHost()) {
        if (!TheSimulationMaterial().Exists())
            host->SimulateToolpath();
        if (!host->Is3dViewActive())
            host->Show3dView();
    }
    return true;
}

void CSimulationForm::PlacePictures()
{
    // Forces the layout to compute its geometry now; the control positions read below would
    // otherwise be out of date.
    layout()->activate();
    const std::pair<PicturePair, QWidget*> places[] = {
        {kInlayPictures, useInlay_}, {kAnimationPictures, animate_}, {kTexturePictures, textures_},
        {kToolPictures, drawTool_}};
    for (const auto& [pair, control] : places) {
        const QPoint at = control->mapTo(this, QPoint(0, 0));
        for (int id : {pair.on, pair.off}) {
            for (QLabel* picture : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (ControlId(picture) != id)
                    continue;
                // The size is in logical pixels: a 32-pixel bitmap with a device ratio of 2 counts
                // as 16.
                const QSize size = picture->pixmap().deviceIndependentSize().toSize();
                // Centres the picture vertically on its control. For a control at (40, 10) that is
                // 24 high and a picture 16 high, the corner is (12, 14).
                picture->setGeometry(QRect(QPoint(at.x() - kPictureRoom, at.y() + (control->height() - size.height()) / 2),
                                           size));
            }
        }
    }
}

// Reads the settings only, so ReadControls must run first after a change. Of each of the three
// pairs in the table, one picture gets state 1 and the other 0.
void CSimulationForm::UpdatePictures()
{
    const SimulationSettings& settings = TheSimulationSettings();
    const std::pair<PicturePair, bool> states[] = {
        {kInlayPictures, settings.useInlayColour},
        {kAnimationPictures, settings.animate},
        {kTexturePictures, settings.textureIndex != 0},
    };
    for (const auto& [pair, on] : states) {
        SetImageState(pair.on, on ? 1 : 0, true);
        SetImageState(pair.off, on ? 0 : 1, true);
    }
    SetImageState(kToolPictures.on, 0, true);
    SetImageState(kToolPictures.off, 0, true);
}

// Copies all five values whichever control changed, disabled ones included, so the widgets must be
// filled before the first call.
void CSimulationForm::ReadControls()
{
    SimulationSettings& settings = TheSimulationSettings();
    settings.textureIndex = textures_->currentIndex();
    settings.useInlayColour = useInlay_->isChecked();
    settings.inlayColour = ToColorRef(inlayColour_->GetColour());
    settings.animate = animate_->isChecked();
    settings.drawTool = drawTool_->isChecked();
}

// Disabling a control keeps its value: the tool box stays ticked while animation is off and is
// still stored that way.
void CSimulationForm::UpdateEnabling()
{
    inlayColour_->setEnabled(useInlay_->isChecked());
    drawTool_->setEnabled(animate_->isChecked());
}

// For changes to how the material looks; call it after ReadControls. It refreshes the panel and
// the 3D scene and marks the document modified.
void CSimulationForm::ChangedLook()
{
    UpdatePictures();
    update();
    TheDrawableList().Redraw();
    ToolpathHost().SetDocumentModified();
}

void CSimulationForm::OnUseInlayClicked()
{
    ReadControls();
    UpdateEnabling();
    ChangedLook();
}

void CSimulationForm::OnInlayColourChosen(const QColor& colour)
{
    // The button holds the colour that ReadControls reads, so it is set first. No state picture
    // depends on the colour, so none is refreshed.
    inlayColour_->SetColour(colour);
    ReadControls();
    TheDrawableList().Redraw();
    ToolpathHost().SetDocumentModified();
}

void CSimulationForm::OnTextureChanged(int index)
{
    const SimulationTextureList& list = TheTextureList();
    if (index > 0 && list.IsHeader(index)) {
        // In a list of 6 entries, a header at 2 moves the choice to 3, while a header at 5 has no
        // entry after it and falls back to 0.
        const int next = index + 1 < list.Count() ? index + 1 : 0;
        // Stops the corrected choice from re-entering this handler through the signal.
        updating_ = true;
        textures_->setCurrentIndex(next);
        updating_ = false;
        index = next;
    }
    ReadControls();
    if (index == 0 && !useInlay_->isChecked()) {
        // setChecked emits no clicked signal, so the handler is called directly. It reads the
        // controls and refreshes everything itself, hence the return.
        useInlay_->setChecked(true);
        OnUseInlayClicked();
        return;
    }
    ChangedLook();
}

// Unlike ChangedLook, this neither redraws the scene nor marks the document modified.
void CSimulationForm::OnAnimationClicked()
{
    ReadControls();
    UpdateEnabling();
    UpdatePictures();
    update();
}

bool CSimulationForm::Simulate(bool all)
{
    k3dViewHost* host = Get3dViewHost();
    k3dDrawableList& list = TheDrawableList();
    if (list.GetView() == nullptr && host)
        host->Show3dView();
    // The view is asked for again because Show3dView may just have provided one. If there is still
    // none, the run is given up with a beep.
    if (list.GetView() == nullptr) {
        if (host)
            host->Beep(kNoViewBeepMs);
        return false;
    }
    SimulationMaterial& material = TheSimulationMaterial();
    if (!material.Exists())
        return false;
    // The project is looked up at the moment of the run, so the form holds no document pointer
    // between presses.
    return material.Simulate(all, dz::project::ToolpathManagerOf(openDocument_()), list.GetView());
}

void CSimulationForm::OnRemoveWaste()
{
    TheSimulationMaterial().RemoveWaste(dz::project::ToolpathManagerOf(openDocument_()).Material());
}

void CSimulationForm::OnReset()
{
    TheSimulationMaterial().Reset(dz::project::ToolpathManagerOf(openDocument_()).Material());
}

void CSimulationForm::OnSaveImage()
{
    // Does nothing unless both a host and a view exist.
    if (k3dViewHost* host = Get3dViewHost(); host && TheDrawableList().GetView())
        host->RunViewCommand(kSaveImageCommand);
}

void CSimulationForm::OnClose()
{
    // The form does not close itself; it asks the toolpath host to do so.
    ToolpathHost().CloseToolpathForm();
}
