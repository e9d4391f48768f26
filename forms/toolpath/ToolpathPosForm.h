#pragma once
// The material position form ("Configuración del material"): the material
// thickness, where Z zero lies (on the material surface or on the machine
// bed), the rapid clearance gap above the material and the home position.
// Accept stores the values in the job's position data and material block;
// a toolpath command that found no material hosts this form first and is
// sent again once the material is set.
//
// CONTRACT
// - Nothing is stored while the thickness or the gap is not above 0
//   (messages 160, 159); a home Z below the safe height is raised to just
//   above it (message 149).
// - Accept and Cancel close the form through the form host.

#include "machining/mcToolpathPosData.h"
#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <functional>

class KorvaneCadDoc;
class QButtonGroup;

class DZ_EXPORT ToolpathPosForm : public utTaskPanelDlg {
public:
    static constexpr int kTemplateId = 205;
    static constexpr int kTitleString = 123;

    enum Control : int {
        IDOK = 1, IDCANCEL = 2,
        kOnSurface = 1048, kOnBed = 1049, kSurfaceImage = 208, kBedImage = 209,
        kZCaption = 1051, kThicknessCaption = 1052, kThickness = 1050, kThicknessUnit = 1069,
        kGapCaption = 1053, kGap = 1046, kGapUnit = 1070, kHomeCaption = 1054,
        kHomeX = 1043, kHomeY = 1044, kHomeZ = 1045,
    };

    // openDocument: answers the project the material belongs to (null: none
    // open). pendingCommand: sent to the main window after Accept (0 for none).
    explicit ToolpathPosForm(std::function<KorvaneCadDoc*()> openDocument, int pendingCommand = 0);

    void OnAccept();
    void OnClose();

    const uiFormControls& Controls() const { return controls_; }
    int PendingCommand() const { return pendingCommand_; }

protected:
    bool OnInitDialog() override;

private:
    struct Snapshot {
        bool zeroOnTop = true;
        double thickness = 0.0;
        double safeZ = 0.0;
        double homeX = 0.0;
        double homeY = 0.0;
        double homeZ = 0.0;
    };

    void BuildControls();
    void Exchange(bool save);
    Snapshot ReadPositionValues();
    void UpdatePictures();

    uiFormControls controls_;
    std::function<KorvaneCadDoc*()> openDocument_;
    QButtonGroup* zGroup_ = nullptr;
    // 0 Z zero on the surface, 1 on the bed.
    int zeroAtBottom_ = 0;
    double thickness_ = 0.0;
    mcToolpathPosData working_;
    int pendingCommand_ = 0;
    Snapshot opening_;
};
