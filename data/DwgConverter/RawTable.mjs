// A table's own fields before 2010, read from the drawing's bits. From 2004
// on the library reads the count of the table's owned attributes whether
// or not the table says it has any; the drawing holds the count only when
// it has, so that every field after it slips: the table's direction comes
// back as (-2, 1, 1e-303) and its row and column counts as nonsense.
//
// The table's insertion point, which the library reads before the slip, is
// looked for in the object's bits and must be found exactly once (in 2007
// the bits of its data alone, without the strings that follow them). Then, in
// the drawing's order: the scale (R13 and R14 three doubles; from R2000 a
// two-bit code and as many doubles as it asks for), rotation, extrusion,
// whether it has attributes, from 2004 on their count where it has, the
// table's flags, its direction, the column and row counts, each column's
// width and each row's height. A reading whose direction is not a unit
// vector in the plane is not taken.

import { DwgBits } from './DwgBits.mjs';
import { drawingVersion, objectSpan, samePoint } from './RawObjectSpan.mjs';
import { rawObject, rawValue } from './RawEntities.mjs';

// From this version the scale is coded by its data flags.
const kScaleFlagsFrom = 'AC1015';
// From this version a block reference stores its attribute count.
const kOwnedCountFrom = 'AC1018';
// From this version the table's fields are stored otherwise, and the
// library reads none of them.
const kNewTablesFrom = 'AC1024';
// How far a direction may stray from unit length and from the plane: the
// drawing stores it as doubles normalised by the CAD program.
const kDirectionTolerance = 1e-9;
// More rows or columns than the object's bits could hold widths for.
const kMostCells = 1 << 20;

export function isPlaneDirection(v) {
  return !!v && [v.x, v.y, v.z ?? 0].every(Number.isFinite) && Math.abs(v.z ?? 0) <= kDirectionTolerance &&
         Math.abs(Math.hypot(v.x, v.y) - 1) <= kDirectionTolerance;
}

function skipScale(bits, version) {
  if (version < kScaleFlagsFrom) {
    bits.point3();
    return;
  }
  switch (bits.bb()) {
    case 0: bits.rd(); bits.bd(); bits.bd(); break;
    case 1: bits.bd(); bits.bd(); break;
    case 2: bits.rd(); break;
    default: break;
  }
}

function fieldsAfterInsertion(bits, version) {
  skipScale(bits, version);
  bits.bd();
  bits.point3();
  if (bits.b() && version >= kOwnedCountFrom)
    bits.bl();
  const fields = { tableValue: bits.bs(), direction: bits.point3(), columnCount: bits.bl(), rowCount: bits.bl() };
  if (!isPlaneDirection(fields.direction) || fields.columnCount > kMostCells || fields.rowCount > kMostCells)
    return null;
  fields.columnWidthArr = Array.from({ length: fields.columnCount }, () => bits.bd());
  fields.rowHeightArr = Array.from({ length: fields.rowCount }, () => bits.bd());
  return fields;
}

// The fields of the table of a handle written as hexadecimal text, or null
// where the drawing's layout is not one read here or the insertion point is
// not found once.
export function rawTable(context, handle) {
  const version = drawingVersion(context);
  if (!version || version >= kNewTablesFrom)
    return null;
  try {
    const object = rawObject(context, handle);
    const tio = object ? context.lib.dwg_object_to_entity_tio(object) : 0;
    const insertion = tio ? rawValue(context.lib, tio, 'ins_pt') : null;
    const span = insertion ? objectSpan(context, object) : null;
    if (!span)
      return null;
    let found = null;
    for (let at = span.from; at < span.to; ++at) {
      const bits = new DwgBits(span.bytes, at, span.to);
      let fields;
      try {
        if (!samePoint(bits, insertion))
          continue;
        fields = fieldsAfterInsertion(bits, version);
      } catch {
        continue;
      }
      if (!fields)
        continue;
      if (found)
        return null;
      found = fields;
    }
    return found;
  } catch {
    return null;
  }
}
