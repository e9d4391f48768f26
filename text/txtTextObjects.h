#pragma once
// The text blocks as the drawing model's commands and tools see them
// (vcTextObjects): which objects are texts, their lines, and one text per
// line. The text engine's hooks register it while the program runs.

#include "cad/vcTextObjects.h"

class DZ_EXPORT txtTextObjects : public vcTextObjects {
public:
    bool IsText(const vcCadObject& object) const override;
    int LineCount(const vcCadObject& object) const override;
    std::unique_ptr<vcCadObjectList> SplitIntoLines(vcCadObject& object) override;
};
