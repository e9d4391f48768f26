/*
 * Holds the one shaper pointer the whole process shares, null until one is set.
 */
#include "import/CadTextShaper.h"

namespace {

// Returns a reference, so the setter can assign through it.
CadTextShaper*& TheShaper()
{
    static CadTextShaper* shaper = nullptr;
    return shaper;
}

} // namespace

CadTextShaper::~CadTextShaper() = default;

CadTextShaper* dz::import::SetCadTextShaper(CadTextShaper* shaper)
{
    CadTextShaper* previous = TheShaper();
    TheShaper() = shaper;
    return previous;
}

CadTextShaper* dz::import::GetCadTextShaper()
{
    return TheShaper();
}
