#pragma once
// Text blocks as the drawing model's commands and tools see them: which
// objects are texts, how many lines a text has and how it splits into one
// text per line. The text engine lives above the drawing model and
// registers its implementation at start-up; without one no object is a
// text.

#include "platform/Export.h"

#include <memory>

class vcCadObject;
class vcCadObjectList;

class DZ_EXPORT vcTextObjects {
public:
    virtual ~vcTextObjects() = default;

    virtual bool IsText(const vcCadObject& object) const = 0;
    // Only asked of texts.
    virtual int LineCount(const vcCadObject& object) const = 0;
    // One new text per line that holds a word (an owning list), or null
    // when there is none. Only asked of texts.
    virtual std::unique_ptr<vcCadObjectList> SplitIntoLines(vcCadObject& object) = 0;
};

namespace dz::cad {

// Returns the previous one; nullptr unregisters.
DZ_EXPORT vcTextObjects* SetTextObjects(vcTextObjects* texts);
DZ_EXPORT vcTextObjects* TextObjects();
// False for null and without a text engine.
DZ_EXPORT bool vcIsTextObject(const vcCadObject* object);

} // namespace dz::cad
