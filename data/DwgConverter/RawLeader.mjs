// A leader's fields after its vertices, read from the drawing's own bits.
// The library reads them from the wrong place from 2010 on: there the
// drawing keeps the end point's projection and no longer stores a box
// size, while the library skips the one and reads the other, so its box
// size holds that point and its flags the bits of a coordinate. Its
// vertices, read before the slip, are right and show where in the object
// the fields start.
//
// The object's bits are found by the address and size the library keeps
// in its object record; the vertex list (the annotation and path kinds,
// the count, the points) is looked for in them, and must be found exactly
// once. Then, in the drawing's order: origin, extrusion, x direction,
// offset to the block's insertion point, the end point's projection (from
// R14 on), the dimension gap (R13 and R14), box height and width (before
// 2010), hookline on the x direction, arrowhead on, and from R2000 on the
// arrowhead type and two switches. From 2010 on the object's data ends
// there but for one bit (whether it holds texts): a reading that does not
// end so is not taken.

import { DwgBits } from './DwgBits.mjs';
import { drawingVersion, objectSpan, samePoint } from './RawObjectSpan.mjs';
import { rawObject, rawValue } from './RawEntities.mjs';

// The bit that ends an object's data from 2007 on.
const kTextsFlagBits = 1;

function bitsOf(version) {
  return {
    endProjection: version >= 'AC1014',
    dimensionGap: version <= 'AC1014',
    handleStreamSize: version >= 'AC1024',
    boxSize: version < 'AC1024',
    trailingFields: version >= 'AC1015',
  };
}

// The bit just after the vertex list, where it is found once; else -1.
function afterVertices(bytes, span, known) {
  let found = -1;
  for (let at = span.from; at < span.to; ++at) {
    const bits = new DwgBits(bytes, at, span.to);
    try {
      bits.b();
      if (bits.bs() !== known.annotationType || bits.bs() !== known.pathType || bits.bl() !== known.points.length)
        continue;
      if (!known.points.every(point => samePoint(bits, point)))
        continue;
    } catch {
      continue;
    }
    if (found >= 0)
      return -1;
    found = bits.at;
  }
  return found;
}

function fieldsAfter(bits, layout) {
  const fields = {
    origin: bits.point3(),
    extrusion: bits.point3(),
    xDirection: bits.point3(),
    blockOffset: bits.point3(),
  };
  fields.annotationOffset = layout.endProjection ? bits.point3() : { x: 0, y: 0, z: 0 };
  if (layout.dimensionGap)
    bits.bd();
  if (layout.boxSize) {
    fields.boxHeight = bits.bd();
    fields.boxWidth = bits.bd();
  }
  fields.hooklineOnXDirection = bits.b();
  fields.arrowheadOn = bits.b();
  if (layout.trailingFields) {
    bits.bs();
    bits.b();
    bits.b();
  }
  if (layout.handleStreamSize && bits.end - bits.at !== kTextsFlagBits)
    return null;
  return fields;
}

// The fields, or null where the drawing's layout is not one read here or
// the vertices the library gives are not found once in the object's bits.
// known: { pathType, annotationType, points } as the library read them.
export function rawLeaderFields(context, object, known) {
  if (!known.points?.length)
    return null;
  const span = objectSpan(context, object);
  if (!span)
    return null;
  const from = afterVertices(span.bytes, span, known);
  if (from < 0)
    return null;
  try {
    return fieldsAfter(new DwgBits(span.bytes, from, span.to), bitsOf(drawingVersion(context)));
  } catch {
    return null;
  }
}

// The fields of the leader of a handle written as hexadecimal text, or null.
export function rawLeader(context, handle) {
  const lib = context.lib;
  try {
    const object = rawObject(context, handle);
    const tio = object ? lib.dwg_object_to_entity_tio(object) : 0;
    if (!tio)
      return null;
    const field = name => rawValue(lib, tio, name);
    const count = field('num_points') ?? 0;
    const list = field('points');
    const points = count > 0 && list ? lib.dwg_ptr_to_point3d_array(list, count) : [];
    return rawLeaderFields(context, object, { annotationType: field('annot_type'), pathType: field('path_type'), points });
  } catch {
    return null;
  }
}
