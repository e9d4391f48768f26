/*
 * Holds the one registered outline link, null at first and not owned; the setter hands back the
 * earlier link so that it can be restored.
 */
#include "app/ToolpathOutlineLink.h"

namespace {

ToolpathOutlineLink*& Slot()
{
    static ToolpathOutlineLink* link = nullptr;
    return link;
}

} // namespace

ToolpathOutlineLink::~ToolpathOutlineLink() = default;

ToolpathOutlineLink* SetToolpathOutlineLink(ToolpathOutlineLink* link)
{
    ToolpathOutlineLink* previous = Slot();
    Slot() = link;
    return previous;
}

ToolpathOutlineLink* GetToolpathOutlineLink()
{
    return Slot();
}
