/*
 * Registers the span's class and stores its line part alone.
 */
#include "machining/vrRasterSpan.h"

IMPLEMENT_SERIAL(vrRasterSpan, vdLineSpan, 1)

void vrRasterSpan::Serialize(CArchive& ar)
{
    vdLineSpan::Serialize(ar);
}
