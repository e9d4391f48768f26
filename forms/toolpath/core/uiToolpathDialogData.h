#pragma once
// The carrier with which one toolpath form hands its whole state to
// another and gets it back: the profile form gives it to the tab placement
// form and is built again from it when that form closes. The values travel
// in the carrier's parameter list under the keys the form writes into its
// toolpaths; the carrier owns the tool until a form takes it.

#include "platform/Export.h"
#include "platform/Guid.h"
#include "util/utParameterObject.h"

#include <QString>

#include <memory>

class mcTool;

class DZ_EXPORT uiToolpathDialogData : public utParameterObject {
public:
    uiToolpathDialogData(const GUID& toolpathId, const QString& name, std::unique_ptr<mcTool> tool);
    ~uiToolpathDialogData() override;

    const GUID& ToolpathId() const { return toolpathId_; }
    const QString& ToolpathName() const { return name_; }
    const mcTool* Tool() const { return tool_.get(); }
    // The tool, which the carrier no longer owns.
    std::unique_ptr<mcTool> DetachTool();

private:
    GUID toolpathId_;
    QString name_;
    std::unique_ptr<mcTool> tool_;
};
