#pragma once
// The V-bit carving form ("Tallado en V (Kerfex)"): start depth, an
// optional flat depth with an optional second tool that clears the flat
// areas, the V-bit tool, the toolpath name, and Calculate, which carves the
// selected vectors (uiKerfexCalculation) under the Voronoi progress display
// and hands the result to the toolpath manager. Opened by command 32894 and
// by the toolpath manager to edit a carving toolpath.
//
// CONTRACT
// - A new form proposes "Kerfex %d" with a number of its own; after a
//   successful Calculate it keeps the toolpath's GUID, so that Calculate
//   again replaces that toolpath instead of adding another.
// - Settings (section "uiKerfexForm"), the position data ("Material") and the
//   default tools ("Kerfex.default", two tools) are loaded by a new form and
//   saved after each successful Calculate.

#include "machining/mcKerfexParameterData.h"
#include "machining/mcToolpathPosData.h"
#include "machining/mcToolpathServices.h"
#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <functional>
#include <memory>
#include <vector>

class KorvaneCadDoc;
class mcTool;

class DZ_EXPORT uiKerfexForm : public utTaskPanelDlg, public mcToolpathEditForm {
public:
    enum Control : int {
        IDOK = 1, IDCANCEL = 2,
        kDepthsCaption = 1185, kStartDepth = 1182, kStartUnit = 1085, kFlatBottom = 1181, kFlatDepth = 1183,
        kFlatUnit = 1184, kFlatLabel = 1186, kVBitCaption = 1187, kVBitName = 1188, kSelectVBit = 1177,
        kEditVBit = 1178, kUseAreaClear = 1000, kFlatToolName = 1189, kSelectFlatTool = 1179, kEditFlatTool = 1180,
        kSafeZ = 1058, kHome = 1054, kName = 1047,
    };
    enum Image : int { kCutImage = 277, kFlatCutImage = 276, kVBitImage = 279, kFlatToolImage = 278 };

    // The kinds each tool may be.
    static const std::vector<int>& VBitKinds();
    static const std::vector<int>& FlatToolKinds();

    // openDocument: answers the project whose selection is carved (null:
    // none open).
    explicit uiKerfexForm(std::function<KorvaneCadDoc*()> openDocument);
    ~uiKerfexForm() override;

    void LoadFromToolpath(mcToolpath& toolpath) override;
    bool UpdateControls() override;

    // Handlers.
    void OnCalculate();
    void OnClose();
    void OnFlatBottom();
    void OnUseAreaClearTool();
    void OnSelectVBitTool();
    void OnEditVBitTool();
    void OnSelectAreaClearTool();
    void OnEditAreaClearTool();

    const mcKerfexParameterData& Record() const { return record_; }
    const mcTool* VBitTool() const { return vbit_.get(); }
    const mcTool* FlatTool() const { return flat_.get(); }
    void SetVBitTool(std::unique_ptr<mcTool> tool);
    void SetFlatTool(std::unique_ptr<mcTool> tool);
    const uiFormControls& Controls() const { return controls_; }

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void Exchange(bool save);
    void LoadSettings(bool withTools);
    void SaveSettings() const;
    bool Validate();

    KorvaneCadDoc* Document() const;

    uiFormControls controls_;
    std::function<KorvaneCadDoc*()> openDocument_;
    mcToolpathPosData posData_;
    mcKerfexParameterData record_;
    std::unique_ptr<mcTool> vbit_;
    std::unique_ptr<mcTool> flat_;
};
