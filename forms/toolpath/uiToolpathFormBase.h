#pragma once
// The base of the toolpath forms that hold one tool: the form's controls by
// id, its position data (the job's, checked and copied when the form is
// made), its owned tool with the Select and Edit commands of the tool
// database for the kinds the form accepts, the shared close command, and
// the rows every such form shows (the tool, the safe Z and home position,
// the name, Calculate and Close).
//
// CONTRACT
// - A tool chosen or edited replaces the form's tool; the controls are read
//   back first (ReadControls) and refreshed after (UpdateControls).
// - Close asks the host to close the form once the handler has returned.

#include "forms/toolpath/uiToolpathFormParts.h"
#include "machining/mcToolpathPosData.h"
#include "machining/mcToolpathServices.h"
#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <functional>
#include <memory>
#include <vector>

class KorvaneCadDoc;
class QAbstractButton;
class mcTool;

class DZ_EXPORT uiToolpathFormBase : public utTaskPanelDlg, public mcToolpathEditForm {
public:
    // The controls every such form has.
    static constexpr int kOk = uiToolpathForm::kOk;
    static constexpr int kCancel = uiToolpathForm::kCancel;
    static constexpr int kToolName = uiToolpathForm::kToolName;
    static constexpr int kSelectTool = uiToolpathForm::kSelectTool;
    static constexpr int kEditTool = uiToolpathForm::kEditTool;
    static constexpr int kSafeZ = uiToolpathForm::kSafeZ;
    static constexpr int kHome = uiToolpathForm::kHome;
    static constexpr int kName = uiToolpathForm::kName;
    static constexpr int kDepthsCaption = uiToolpathForm::kDepthsCaption;
    static constexpr int kStartDepth = uiToolpathForm::kStartDepth;
    static constexpr int kCutDepth = uiToolpathForm::kCutDepth;
    static constexpr int kStartUnit = uiToolpathForm::kStartUnit;
    static constexpr int kCutUnit = uiToolpathForm::kCutUnit;

    ~uiToolpathFormBase() override;

    const uiFormControls& Controls() const { return controls_; }
    const mcTool* Tool() const { return tool_.get(); }
    void SetTool(std::unique_ptr<mcTool> tool);
    const mcToolpathPosData& PositionData() const { return posData_; }
    const std::vector<int>& ToolKinds() const { return kinds_; }
    // The project the form works on, as its opener answers it now (null:
    // none open). Asked each time: a form stays in its tool box while
    // projects close and open.
    KorvaneCadDoc* Document() const;
    const std::function<KorvaneCadDoc*()>& DocumentSource() const { return openDocument_; }

    virtual void OnSelectTool();
    virtual void OnEditTool();
    virtual void OnClose();

protected:
    uiToolpathFormBase(std::function<KorvaneCadDoc*()> openDocument, std::vector<int> toolKinds);

    // The controls into the values.
    virtual void ReadControls() {}

    // Rows of controls at the given height; each returns the height below.
    // The depths caption over the start and cut depth rows, from the top.
    int AddDepthRows(const QString& caption);
    // The tool rows; a picture beside them leaves the name label narrower.
    int AddToolRows(int y, int nameWidth = 236);
    int AddFooter(int y, const QString& okText, const QString& cancelText, std::function<void()> onOk);
    // Runs the handler when the button is clicked.
    void OnClick(QAbstractButton* button, std::function<void()> handler);
    // The units word into each label.
    void SetUnitsLabels(std::initializer_list<int> ids);

    uiFormControls controls_;
    mcToolpathPosData posData_;
    std::unique_ptr<mcTool> tool_;

private:
    std::vector<int> kinds_;
    std::function<KorvaneCadDoc*()> openDocument_;
};
