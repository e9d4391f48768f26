#pragma once
// The unit a DXF drawing is measured in, and the scale that brings it into
// the document's units. The file's $INSUNITS names the unit; when it is
// absent or says "unitless", $MEASUREMENT tells inches (0) from
// millimetres (1); a file that says neither is taken to be in the
// document's units, and the import says so.
//
// CONTRACT
// - Every unit $INSUNITS can name (1 to 21) has its length in millimetres
//   and a name for the import's message; a value outside that range counts
//   as unitless.
// - The scale is exactly 1 when the drawing's unit is the document's.

#include "platform/Export.h"

#include <QString>

enum class CadUnitSource {
    // $INSUNITS named the unit.
    insUnits,
    // $MEASUREMENT gave inches or millimetres.
    measurement,
    // Neither did: the document's units were taken.
    assumed,
};

struct DZ_EXPORT CadDrawingUnits {
    // Millimetres per drawing unit.
    double millimetres = 1.0;
    // String-table id of the unit's name (plural, lower case).
    int nameId = 0;
    CadUnitSource source = CadUnitSource::assumed;

    // The factor from drawing units to the document's units.
    double ScaleTo(bool metricDocument) const;
    // One line for the import's message: which unit was used and why.
    QString Describe() const;
};

namespace dz::import {

// The units of a file with these header values (-1 when the file has
// none), read into a document in millimetres or in inches.
DZ_EXPORT CadDrawingUnits DxfDrawingUnits(int insUnits, int measurement, bool metricDocument);

} // namespace dz::import
