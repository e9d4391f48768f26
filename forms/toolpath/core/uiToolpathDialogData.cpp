/*
 * Takes over a tool and gives it up on request; after DetachTool, Tool() returns null.
 */
#include "forms/toolpath/core/uiToolpathDialogData.h"

#include "machining/mcTool.h"

uiToolpathDialogData::uiToolpathDialogData(const GUID& toolpathId, const QString& name, std::unique_ptr<mcTool> tool)
    : toolpathId_(toolpathId), name_(name), tool_(std::move(tool))
{
}

// Defined here because deleting the tool needs the complete mcTool.
uiToolpathDialogData::~uiToolpathDialogData() = default;

std::unique_ptr<mcTool> uiToolpathDialogData::DetachTool()
{
    return std::move(tool_);
}
