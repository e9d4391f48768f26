#pragma once

#include "platform/Export.h"
// The material form: a flat plate or a cylinder, its width, height and
// thickness, where Z zero lies, which point of the plate is the XY origin
// and where it lies, the job's units and, for the centre origin, the output
// direction. It edits the job's material block live while the user types
// (so the 2D view follows) and applies everything to the open project on OK:
// material, the drawing's units, cylinder wrapping, simulation and the
// toolpaths' depth check. For the second engraver model it reads the
// engraving area set on the machine.
//
// CONTRACT
// - Controls carry their template ids (uiControlId); tests find them so.
// - OK stays enabled: a width, height, thickness or (for a cylinder)
//   diameter that is no number, is 0 or less, or is a size the block cannot
//   hold (below 0,001 or beyond the drawing's reach), and an origin offset
//   that would put the sheet beyond the drawing's reach, is named when it is
//   pressed, with its text, and nothing is applied; a cylinder's engraving
//   area is read only with its diameter right.
// - The units radios convert every length of the form (sizes, thickness,
//   offsets, diameter); a length the conversion would take outside what the
//   form takes is named instead, and the form stays in its units. The
//   drawing keeps its units until OK: the live preview shows the material
//   in them, and only OK scales the drawing and converts the job.
// - Before OK nothing of the job changes but the previewed material block
//   and, with "Centrar vectores", where the drawing lies; Cancel (when the
//   form may cancel) puts both back exactly as they were. OK on an open
//   project is one undo step that takes material, units, cylinder, output
//   direction and drawing back together.
// - Read-outs show lengths as the user writes numbers, every length of a
//   form in inches with four decimals; until a field is typed over, the
//   form works with the length behind it, not with the rounded text.
// - The steps that close the form go through the host, which runs them once
//   the handler has returned.
// - While a form lives, IsOpen() is true (the drawing is not editable).
// - On an existing job the form opens on what the job is: Cilindro exactly
//   when the project is wrapped. A new project's form opens on the user's
//   last choice. OK wraps the job only when Cilindro is ticked.
// - A cylinder whose wound side (the job's Y, or X on a machine that winds
//   X) is longer than its circumference is said in the form while it is so,
//   and OK asks before it keeps such sizes: a drawing filling that side
//   would overlap itself once wound.
//
// IMPLEMENTATION DETAILS
// SheetForm.cpp: the controls, the exchange, the preview, the engraving
// area, OK and Cancel. SheetFormUnits.cpp: the read-outs, the lengths
// behind them and the units switch.

#include "output/widgets/SheetSettings.h"
#include "geometry/geBox2.h"
#include "machining/mcMaterialBlock.h"
#include "project/MemoryProjectStorage.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QTimer>

#include <map>
#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class SheetFormHost;

class DZ_EXPORT SheetForm : public utTaskPanelDlg {
public:
    static constexpr int kTemplateId = 489;
    static constexpr int kTitleString = 158;

    // Control ids of template 489.
    enum Control : int {
        IDOK = 1, IDCANCEL = 2,
        kPlate = 1576, kCylinder = 1579,
        kWidthLabel = 1076, kWidth = 1073, kWidthUnit = 1071,
        kHeightLabel = 1077, kHeight = 1074, kHeightUnit = 1072,
        kDiameterLabel = 1088, kDiameter = 1087, kDiameterUnit = 1080,
        kReadArea = 1578,
        kZOnSurface = 1048, kZOnBed = 1049, kZCaption = 1078,
        kThicknessLabel = 1079, kThickness = 1050, kThicknessUnit = 1069,
        kXYCaption = 1095, kBottomLeft = 1090, kBottomRight = 1091, kTopRight = 1092, kTopLeft = 1093, kCentre = 1094,
        kUseOffset = 1119, kOffsetXLabel = 1081, kOffsetX = 1082, kOffsetYLabel = 1083, kOffsetY = 1084,
        kCentreVectors = 1118,
        kUnitsCaption = 1085, kInches = 1075, kMillimetres = 1086,
        kDirectionCaption = 1588, kDirection0 = 1589, kDirection1 = 1590, kDirection2 = 1591, kDirection3 = 1592,
        kWoundWarning = 1595,
    };
    // Pictures.
    enum Image : int {
        kPlateImage = 490, kCylinderImage = 491, kSurfaceImage = 208, kBedImage = 209, kReadAreaBitmap = 493,
    };

    struct Options {
        // The form completes the making of a new project.
        bool newProject = false;
        // Posted to the main window after OK (zoom to the drawing).
        int commandAfterOK = 32800;
        bool canCancel = true;
        bool unitsChangeable = true;
        bool centringAllowed = false;

        // What the three creators give: a new project's form, the form of a
        // file opened without material (its vectors may be centred), and
        // the material-size command's.
        static Options ForNewProject();
        static Options ForOpenedFile();
        static Options ForMaterialSize();
    };

    SheetForm(mcMaterialBlock* block, const Options& options, SheetFormHost& host);
    // The form owns its host.
    SheetForm(mcMaterialBlock* block, const Options& options, std::unique_ptr<SheetFormHost> host);
    ~SheetForm() override;

    static int GetTemplateID() { return kTemplateId; }
    // A material form exists.
    static bool IsOpen();
    // The cylinder diameter the whole program shares, in document units.
    static double WrapDiameter();
    static void SetWrapDiameter(double diameter);

    bool UpdateControls() override;

    // The handlers, also for tests.
    void OnOK();
    void OnCancel();
    void ReadDeviceWorkArea();
    void OnPreviewTimer();

    // The control of an id (nullptr for none).
    QWidget* Control(int id) const;
    const mcMaterialBlock& EditedBlock() const { return edited_; }
    int OutputDirection() const { return direction_; }
    int Mode() const { return mode_; }
    bool IsPreviewTimerRunning() const { return timer_.isActive(); }

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    // Into the controls (true) or from them into the edited block.
    void Exchange(bool toControls);
    // The block set from the fields' lengths in those units; false, the
    // block unchanged, for sizes it cannot hold.
    bool SetBlockFromFields(mcMaterialBlock& block, bool millimetres) const;
    static void ApplyOutputDirection(mcMaterialBlock& block, int direction);
    // The cylinder's wound side and circumference when the side is the
    // longer; nothing for a plate or a side that fits.
    struct WoundSide {
        double length = 0.0;
        double circumference = 0.0;
    };
    std::optional<WoundSide> WoundTooLong() const;
    // Names the first field OK cannot take (a size, the diameter, an
    // offset that puts the sheet beyond the drawing's reach); true when one
    // was named.
    bool RefuseValues();
    // The least and greatest origin offset along X (or Y) that keeps a
    // sheet of that side within the drawing's reach.
    std::pair<double, double> OffsetLimits(bool alongX, double side) const;
    // A length as the read-outs show it in the form's units, and with its
    // units word.
    QString LengthReadOut(double value, bool millimetres) const;
    QString LengthText(double value) const;
    // The units switch (SheetFormUnits.cpp): every length converted into
    // the other units, or the first one the conversion would take outside
    // what the form takes named (false, nothing changed).
    bool ConvertLengths(bool millimetres);
    // The length a field holds, in the given units.
    double LengthIn(int id, bool millimetres) const;
    void RefuseConversion(int id, double converted, std::pair<double, double> limits, bool millimetres);
    // Whether the drawing, scaled into the units at OK, would lie beyond
    // what the project can store: then said, and true.
    bool RefuseDrawingBeyondReach(bool millimetres);
    // The material as the preview shows it: the edited block in the
    // drawing's units, turned by the output direction.
    void PreviewMaterial();
    // The job as it was when the form opened, kept once (before the drawing
    // first moves, or at OK); nothing when it could not be written.
    const ProjectSnapshot* JobAsOpened();
    // Takes back what the live preview did: the drawing and the material
    // as the form found them.
    void TakeBackPreview();
    SheetSettings CurrentSettings() const;
    void SetUnitLabels();
    void UpdateImages();
    void EnableControl(int id, bool on);
    void Check(int id, bool on);
    bool IsChecked(int id) const;
    double Number(int id) const;
    void SetNumber(int id, double value);
    void RestartTimer(int milliseconds);
    // Moves the drawing so that its centre lies on the material's centre
    // (with the check box) or back on its first centre.
    void CentreDrawing(bool useCheckBox);

    void OnPlate();
    void OnCylinder();
    void OnXYOrigin();
    void OnOutputDirection();
    void OnZZero();
    void OnUnits(bool millimetres);
    void OnEditChanged();

    std::unique_ptr<SheetFormHost> ownedHost_;
    mcMaterialBlock* block_;
    // Set once Aceptar applies the form or Cancelar takes it back; a form
    // closed otherwise takes its preview back as it goes.
    bool settled_ = false;
    Options options_;
    SheetFormHost& host_;
    // 0 inches, 1 millimetres; 0 surface, 1 bed; 0 plate, 1 cylinder.
    int units_ = 1;
    int zZero_ = 0;
    int xyOrigin_ = 0;
    int mode_ = 0;
    int direction_ = 0;
    // The cylinder's diameter in the form's units, given to the whole
    // program at OK.
    double diameter_ = 0.0;
    // A length field's value behind its read-out: the value as written or
    // as the field last read before a units switch, in the units of that
    // moment, and the text shown for it. While the field shows that text,
    // the form reads the value: a read-out's rounding never changes a
    // length, and switching the units back gives the lengths back exactly.
    struct ShownLength {
        double value = 0.0;
        bool millimetres = true;
        QString text;
    };
    std::map<int, ShownLength> shown_;
    std::optional<ProjectSnapshot> asOpened_;
    mcMaterialBlock initial_;
    mcMaterialBlock edited_;
    geBox2 initialBounds_;
    SheetSettings opening_;
    bool firstTimer_ = true;
    bool updating_ = false;
    QTimer timer_;
    QButtonGroup* modeGroup_ = nullptr;
    QButtonGroup* zGroup_ = nullptr;
    QButtonGroup* xyGroup_ = nullptr;
    QButtonGroup* unitsGroup_ = nullptr;
    QButtonGroup* directionGroup_ = nullptr;
};
