#pragma once
// The simulation form of the toolpath tool box: the material's texture or
// inlay colour, whether the run is animated and draws the tool, and the
// buttons that simulate the current or every toolpath into the material,
// remove the waste around pieces cut free, reset the material, save the
// shaded picture and close the form. The settings live for the whole run
// (SimulationSettings); the form loads them when made and saves them when
// it goes.
//
// CONTRACT
// - Controls carry their template ids (uiControlId); tests find them so.
// - A folder header chosen in the texture list moves the choice to the
//   entry after it; choosing entry 0 (the inlay colour) switches the inlay
//   colour on.
// - While a simulation runs, input other than the progress bar's Cancel is
//   discarded (the busy rule), so the form's own buttons cannot reset or
//   delete the material in use.

#include "platform/Export.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QColor>

#include <functional>
#include <optional>

class KorvaneCadDoc;
class QCheckBox;
class QComboBox;
class QPushButton;
class utColourButton;

class DZ_EXPORT CSimulationForm : public utTaskPanelDlg {
public:
    static constexpr int kTemplateId = 185;
    static constexpr int kCaptionString = 137;
    static constexpr int kImageId = 185;

    enum Control : int {
        kTextureList = 1019,
        kUseInlay = 1017,
        kInlayColour = 1015,
        kAnimate = 1021,
        kDrawTool = 1030,
        kSimulateCurrent = 1027,
        kSimulateAll = 1029,
        kRemoveWaste = 1031,
        kReset = 1025,
        kSaveImage = 1026,
        kClose = 2,
    };
    // The state pictures, in pairs beside their controls: inlay colour
    // unused and used, animated and not, a texture and the plain colour;
    // the drawn-tool pair stays off.
    enum Picture : int {
        kInlayOffPicture = 188,
        kInlayOnPicture = 189,
        kAnimatedPicture = 190,
        kTexturePicture = 191,
        kToolDrawnPicture = 192,
        kToolNotDrawnPicture = 193,
        kStillPicture = 194,
        kPlainColourPicture = 195,
    };
    // The view's command that saves the shaded picture.
    static constexpr int kSaveImageCommand = 33122;
    // How long the beep of a view that cannot be shown lasts.
    static constexpr int kNoViewBeepMs = 500;

    // Loads the settings. The form simulates the toolpaths of the project
    // the lookup answers when a simulation is asked for.
    explicit CSimulationForm(std::function<KorvaneCadDoc*()> openDocument, QWidget* parent = nullptr);
    // Saves them.
    ~CSimulationForm() override;

    // The colour dialog of the picker; tests answer it. Null keeps the
    // colour.
    using ColourChooser = std::function<std::optional<QColor>(const QColor& current)>;
    void SetColourChooser(ColourChooser chooser) { chooser_ = std::move(chooser); }

    // The handlers, as the controls call them.
    void OnUseInlayClicked();
    void OnInlayColourChosen(const QColor& colour);
    void OnTextureChanged(int index);
    void OnAnimationClicked();
    // False when nothing was simulated.
    bool Simulate(bool all);
    void OnRemoveWaste();
    void OnReset();
    void OnSaveImage();
    void OnClose();

protected:
    bool OnInitDialog() override;

private:
    void Build();
    // Places the state pictures left of their controls and anchors them
    // there; the form's layout has been laid out.
    void PlacePictures();
    void ReadControls();
    void UpdateEnabling();
    void UpdatePictures();
    void ChangedLook();

    QComboBox* textures_ = nullptr;
    QCheckBox* useInlay_ = nullptr;
    utColourButton* inlayColour_ = nullptr;
    QCheckBox* animate_ = nullptr;
    QCheckBox* drawTool_ = nullptr;
    std::function<KorvaneCadDoc*()> openDocument_;
    ColourChooser chooser_;
    bool updating_ = false;
};
