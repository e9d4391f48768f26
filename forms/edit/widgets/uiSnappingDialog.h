#pragma once
// "Ajustes de Pinzamientos": the drawing aids of the 2D view. It shows and
// sets the cursor text, snapping to guide lines, to geometry (object
// centres, end points, mid points, arc centres), the snap grid with its
// spacing, and direction and distance snapping. Every click writes into the
// program's snap manager and the open document's guides and grid at once;
// "Aceptar" also stores them all in the profile, with a decimal point.
//
// CONTRACT
// - The dialog keeps no values of its own.
// - Opening it with a snap grid makes grid snapping follow the grid's shown
//   state, even when the dialog is then closed without "Aceptar".
// - Typed numbers are taken at the next click or at "Aceptar": the spacing
//   as its absolute value, the angle step only within 0 to 90 degrees
//   (otherwise the edit shows the stored step again).

#include "platform/Export.h"

#include <QDialog>

class KorvaneCadDoc;
class QCheckBox;
class vcDrawingDocument;
class vcSnapManager;

class DZ_EXPORT uiSnappingDialog : public QDialog {
public:
    static constexpr int kTemplateId = 477;
    // A spacing change larger than this repaints the grid.
    static constexpr double kSpacingRedrawMM = 0.02;
    static constexpr double kSpacingRedrawInches = 0.002;

    enum Id : int {
        kCursorText = 1000, kGuides = 1547, kGeometry = 1564, kObjectCentres = 1548, kEnds = 1549,
        kMidPoints = 1550, kArcCentres = 1551, kGrid = 1554, kSpacingLabel = 1555, kSpacing = 1556,
        kSpacingUnits = 1061, kConstraints = 1565, kHorizontalVertical = 1558, kAngular = 1559,
        kAngleLabel = 1560, kAngle = 1561, kDegrees = 1562, kLengths = 1563, IDOK = 1,
    };

    // The document (may be null) gives the guides and the grid.
    uiSnappingDialog(vcSnapManager& manager, vcDrawingDocument* document, QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    void ReadControls();
    // Names a value OK cannot take (a grid spacing of 0 or less or beyond
    // the drawing's reach, an angle outside 0 to 90); true when one was
    // named.
    bool RefuseValues();
    void FillControls();
    void UpdateEnables();
    void OnOK();

private:
    void BuildControls();
    void ShowUnits();
    QCheckBox* Box(int id) const;

    vcSnapManager& manager_;
    vcDrawingDocument* document_;
};

namespace dz::forms {

// Command 33151: the dialog for the project, run modally; false without
// one (the caller beeps).
DZ_EXPORT bool ShowSnappingDialog(KorvaneCadDoc* document);

} // namespace dz::forms
