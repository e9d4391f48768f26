/*
 * Turns every entity into contours by two routes, the record readers for polylines and arcs and
 * the path reader for all types, and drops the results.
 */
#include "fuzz/FuzzCadEntities.h"

#include "geometry/vdContour.h"
#include "import/CadDrawing.h"
#include "import/CadEntityReaders.h"

using namespace dz::import;

void ReadCadEntities(CadDrawing& drawing)
{
    for (int i = 0; i < drawing.EntityCount(); ++i) {
        const CadEntity& entity = drawing.EntityAt(i);
        std::unique_ptr<veContourData> record = entity.type == CadEntityType::Polyline ? ReadCadPolyline(entity)
                                                : entity.type == CadEntityType::Arc    ? ReadCadArc(entity)
                                                                                       : nullptr;
        if (record)
            record->ToContour(0.001);
        int count = 0, offset = 0;
        // The first pass runs while count is still 0 and passes its address; a count of 3 then
        // adds paths 1 and 2.
        for (int p = 0; p == 0 || p < count; ++p)
            if (auto path = ReadCadEntityPath(entity, p, p == 0 ? &count : nullptr, &offset))
                path->ToContour(0.001);
    }
}
