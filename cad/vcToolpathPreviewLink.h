#pragma once
// What the tools need of a drawing object that previews a toolpath in the
// 2D view: the toolpath it shows. The preview object kind implements it
// beside vcCadObject; box selection leaves such objects out and a double
// click on one opens its toolpath's form.

#include "platform/Export.h"
#include "platform/Guid.h"

class DZ_EXPORT vcToolpathPreviewLink {
public:
    virtual ~vcToolpathPreviewLink();
    virtual GUID GetPreviewToolpathId() const = 0;
};
