#pragma once
// The imported toolpath form ("Trayectoria de herramienta importada") for
// toolpaths that were not calculated here: their moves cannot be made
// again, so the form changes only the tool (and with it the feed rates),
// the start depth (shifting every cutting move), the name and the position
// data. Opened by the toolpath manager's edit of such a toolpath (and of any
// toolpath with Shift and Ctrl held); Apply changes the toolpath in place.
//
// CONTRACT
// - Apply is enabled only when something would change: a new tool, an
//   edited start depth or name, or position data that differ from the
//   toolpath's.
// - The cut depth is shown, not edited.

#include "forms/toolpath/core/uiImportedToolpathEdit.h"
#include "forms/toolpath/uiToolpathFormBase.h"

class DZ_EXPORT uiImportedToolpathForm : public uiToolpathFormBase {
public:
    static const std::vector<int>& Kinds();

    explicit uiImportedToolpathForm(std::function<KorvaneCadDoc*()> openDocument);
    ~uiImportedToolpathForm() override;

    void LoadFromToolpath(mcToolpath& toolpath) override;
    bool UpdateControls() override;

    // Apply.
    void OnCalculate();
    void OnEditTool() override;
    void OnStartDepthChanged();
    void OnNameChanged();

    const uiImportedToolpathValues& Values() const { return values_; }
    bool Loaded() const { return loaded_; }

protected:
    bool OnInitDialog() override;
    void ReadControls() override { Exchange(true); }

private:
    void BuildControls();
    void Exchange(bool save);

    uiImportedToolpathValues values_;
    bool loaded_ = false;
    bool toolChanged_ = false;
    bool startEdited_ = false;
    bool nameEdited_ = false;
    bool positionDiffers_ = false;
};
