#include "import/CadTextShaper.h"

namespace {

CadTextShaper*& TheShaper()
{
    static CadTextShaper* shaper = nullptr;
    return shaper;
}

} // namespace

CadTextShaper::~CadTextShaper() = default;

CadTextShaper* SetCadTextShaper(CadTextShaper* shaper)
{
    CadTextShaper* previous = TheShaper();
    TheShaper() = shaper;
    return previous;
}

CadTextShaper* GetCadTextShaper()
{
    return TheShaper();
}
