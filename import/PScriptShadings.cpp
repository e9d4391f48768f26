#include "import/PScriptShadings.h"

namespace dz::import {

QByteArray ShadingProlog()
{
    return QByteArray("% Paints smooth shadings as nothing, and names each.\nuserdict begin\n/shfill { pop (") +
           kShadingReport + "\\n) print flush } bind def\nend\n";
}

} // namespace dz::import
