#pragma once
// The toolpath list a drawing object that stands for toolpaths reads (a
// toolpath preview, a toolpath outline): the list of the document whose
// drawing holds the object, linked when the object enters that drawing.
// The link is weak: an object that outlives its document, or was never
// placed in one, finds no list, and then shows, hits and moves nothing.

#include "platform/Export.h"

#include <memory>

class mcToolpathManager;

class DZ_EXPORT mcLinkedToolpaths {
public:
    virtual ~mcLinkedToolpaths();

    void LinkToolpaths(std::weak_ptr<mcToolpathManager> toolpaths) { toolpaths_ = std::move(toolpaths); }
    // The linked list while its document lives; null otherwise.
    std::shared_ptr<mcToolpathManager> LinkedToolpaths() const { return toolpaths_.lock(); }

private:
    std::weak_ptr<mcToolpathManager> toolpaths_;
};
