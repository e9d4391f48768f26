#pragma once
// A side of a raster-hatch piece that lies on a band edge: a stretch of
// hatch line. Besides its line it knows the piece that holds it, the span
// of the neighbouring band's piece that covers the same stretch (its twin)
// and whether a traced path has used it.
//
// CONTRACT
// - Stored exactly as a plain line span under its own class name; twin,
//   block and used are never stored. Clone gives a plain line span.
// - twin and block are links, not owners.

#include "geometry/vdLineSpan.h"
#include "platform/Export.h"

class vrRasterBlock;

class DZ_EXPORT vrRasterSpan : public vdLineSpan {
    DECLARE_SERIAL(vrRasterSpan)
public:
    vrRasterSpan() = default;
    vrRasterSpan(const gePoint3& start, const gePoint3& end, vrRasterBlock* owner)
        : vdLineSpan(start, end), block(owner)
    {
    }

    void Serialize(CArchive& ar) override;

    vrRasterSpan* twin = nullptr;
    vrRasterBlock* block = nullptr;
    bool used = false;
};
