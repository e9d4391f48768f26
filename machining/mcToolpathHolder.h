#pragma once
// What the drawing's tools need of a document that keeps toolpaths: its
// list. The project document is one; a drawing without toolpaths (a plain
// drawing document) is none, and tools then find no toolpath.

#include "platform/Export.h"

class mcToolpathManager;
class vcDrawingDocument;

class DZ_EXPORT mcToolpathHolder {
public:
    virtual ~mcToolpathHolder();
    virtual mcToolpathManager& ToolpathManager() const = 0;
};

namespace dz::machining {

// The document's toolpath list; null for null or a document that keeps
// no toolpaths.
DZ_EXPORT mcToolpathManager* FindToolpathManager(vcDrawingDocument* document);

} // namespace dz::machining
