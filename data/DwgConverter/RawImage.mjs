// An image's or wipeout's clip boundary as the drawing stores it: a count,
// then that many points in the image's pixel plane (two numbers each). The
// library's database reads an image's as points in space, three numbers
// each, so that its points run shifted and past the end of the list into
// memory the drawing does not hold; the raw record's list is read here as
// the pairs it is.
//
// A polygon goes out closed, its first point again at its end, as a DXF
// file holds it; a rectangle is its two corners.

import { rawEntity, rawValue } from './RawEntities.mjs';

export const kRectangularClip = 1;
export const kPolygonalClip = 2;

function samePlanePoint(a, b) {
  return a.x === b.x && a.y === b.y;
}

// { type, points } of the entity of the handle, or null where its raw
// record cannot be read.
export function rawClipBoundary(context, handle) {
  const lib = context.lib;
  const raw = handle ? rawEntity(context, handle) : 0;
  if (!raw)
    return null;
  const count = rawValue(lib, raw, 'num_clip_verts') ?? 0;
  const list = rawValue(lib, raw, 'clip_verts');
  if (!Number.isInteger(count) || count < 0 || (count > 0 && !list))
    return null;
  const type = rawValue(lib, raw, 'clip_boundary_type') || kRectangularClip;
  const points = count > 0 ? lib.dwg_ptr_to_point2d_array(list, count).map(p => ({ x: p.x, y: p.y })) : [];
  if (type === kPolygonalClip && points.length > 1 && !samePlanePoint(points[0], points.at(-1)))
    points.push({ ...points[0] });
  return { type, points };
}
