#pragma once
// The quick engrave form ("Grabado rápido"): one engraving toolpath from
// the selected vectors, an outline on the vectors or a fill of the closed
// ones by offsets or raster lines (optionally cross-hatched), optionally in
// nose-cone passes, and Send in the same panel. It is the saver panel with
// the post-processor fixed by the selected machine ("PP_QuickEngrave_Plate"
// or "PP_QuickEngrave_Rotary"), and it sends only the toolpath it made.
//
// CONTRACT
// - Send follows the saver's rules (output chosen by the post's flags); a
//   machine without "PrinterDriverName" counts as installed, so Send writes
//   a file; with a driver named, the machine's printer must be installed.
// - Send sends what the form shows: when any of its values or its tool
//   changed since the last calculation (or there was none), it calculates
//   again first. Other toolpaths keep their visibility.
// - Send with another toolpath current shows message 498 and sends
//   nothing.
// - While the form is open the 3D view draws no rapid, plunge or retract
//   moves; closing it puts the three switches back.
// - The nose-cone pass count is held to 1 to 100, typed or spun.

#include "machining/mcPocketParameterData.h"
#include "machining/mcToolpathPosData.h"
#include "machining/mcToolpathServices.h"
#include "output/widgets/mcToolpathSaver.h"
#include "platform/Export.h"

#include <array>
#include <memory>
#include <optional>

class mcTool;

class DZ_EXPORT uiQuickEngraveDialog : public mcToolpathSaver, public mcToolpathEditForm {
public:
    enum Control : int {
        IDOK = 1, IDCANCEL = 2,
        kToolCaption = 1499, kToolName = 1498, kSelectTool = 1496, kEditTool = 1497, kDepthCaption = 1501,
        kDepth = 1500, kDepthUnit = 1184, kStepoverUnit = 1086, kNoseUnit = 1190, kOutline = 1486, kFill = 1487,
        kStepoverCaption = 1502, kStepover = 1131, kOffsetFill = 1454, kRasterFill = 1455, kAngleCaption = 1456,
        kAngle = 1457, kDegrees = 1458, kCrossHatch = 1000, kUnidirectional = 1594, kUseNoseCone = 1490,
        kNoseDepthCaption = 1493, kNoseDepth = 1491, kPassesCaption = 1492, kPasses = 1494, kPassesSpin = 1495,
        kSafeZ = 1058, kHome = 1054, kName = 1047,
    };
    enum Picture : int { kFillCrossHatch = 448, kFillRaster = 449, kOutlinePicture = 450, kFillOffset = 452 };
    static constexpr int kEditImage = 277;
    static constexpr int kMaxPasses = 100;

    static const std::vector<int>& Kinds();

    uiQuickEngraveDialog(std::function<KorvaneCadDoc*()> openDocument, const QString& installFolder);
    ~uiQuickEngraveDialog() override;

    void LoadFromToolpath(mcToolpath& toolpath) override;
    bool UpdateControls() override;

    void OnCalculate();
    void OnSend();
    void OnClose();
    void OnSelectTool();
    void OnEditTool();
    void OnPassesSpin(bool up);
    void SetTool(std::unique_ptr<mcTool> tool);

    // The saver's choices.
    bool CanOutput() override;
    bool SetUpRotaryOutput(bool wrapX, mcToolpathOutputData& data) override;
    const mcPostPInfo* GetSelectedPost(bool interactive) override;
    bool IsPostFixed() const override { return true; }

    const mcPocketParameterData& Record() const { return record_; }
    bool DoOutline() const { return doOutline_; }
    const mcTool* Tool() const { return tool_.get(); }
    int ShownPicture() const;

protected:
    bool OnInitDialog() override;

private:
    // The values a calculation used; the tool by its generation (each tool
    // chosen or edited is a new one).
    struct Inputs {
        bool outline = true;
        double depth = 0.0;
        double stepover = 0.0;
        bool raster = false;
        double rasterAngle = 0.0;
        bool crossHatch = false;
        bool unidirectional = false;
        bool noseCone = false;
        double noseConeDepth = 0.0;
        int noseConePasses = 1;
        QString name;
        int toolGeneration = 0;
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs() const;
    // Names a typed value the form cannot take; nothing is calculated.
    bool RefuseTypedValues();

    void BuildControls(int top);
    void Exchange(bool save);
    void LoadSettings();
    void SaveSettings() const;

    bool doOutline_ = true;
    mcPocketParameterData record_;
    mcToolpathPosData posData_;
    std::unique_ptr<mcTool> tool_;
    std::array<bool, 3> movesDrawn_{};
    bool printerFound_ = false;
    int toolGeneration_ = 0;
    std::optional<Inputs> calculated_;
};
