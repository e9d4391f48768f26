// The library's raw data: fields its database drops or misreads, and the
// entities it does not convert at all.

import { oldObjectByHandle } from './OldHandles.mjs';

// Sub-entities written with their owners, and the block brackets.
// A jump of an old drawing only links its sections.
const kOwned = new Set(['VERTEX_2D', 'VERTEX_3D', 'VERTEX_MESH', 'VERTEX_PFACE', 'VERTEX_PFACE_FACE', 'SEQEND',
                        'ATTRIB', 'BLOCK', 'ENDBLK', 'VIEWPORT', 'JUMP']);

// Kinds the database leaves out whose DXF name differs from the library's.
const kDxfNames = new Map([
  ['POLYLINE_PFACE', 'POLYLINE'], ['POLYLINE_MESH', 'POLYLINE'], ['PROXY_ENTITY', 'ACAD_PROXY_ENTITY'],
  ['ARCALIGNEDTEXT', 'ARCALIGNEDTEXT'], ['UNKNOWN_ENT', ''],
]);

// The library's fixed type of an entity whose kind another program added.
const kUnknownEntity = 65534;

// The kinds the library knows that are entities, by its names. The rest of
// what it knows are objects (a layout's print settings, a section's
// settings), which some drawings' class tables mark as entities; they are
// not written. A kind the library does not know is an entity where the
// drawing says so (the library then gives it the unknown entity's type).
const kEntityKinds = new Set([
  'TEXT', 'ATTRIB', 'ATTDEF', 'BLOCK', 'ENDBLK', 'SEQEND', 'INSERT', 'MINSERT', 'VERTEX_2D', 'VERTEX_3D',
  'VERTEX_MESH', 'VERTEX_PFACE', 'VERTEX_PFACE_FACE', 'POLYLINE_2D', 'POLYLINE_3D', 'ARC', 'CIRCLE', 'LINE',
  'DIMENSION_ORDINATE', 'DIMENSION_LINEAR', 'DIMENSION_ALIGNED', 'DIMENSION_ANG3PT', 'DIMENSION_ANG2LN',
  'DIMENSION_RADIUS', 'DIMENSION_DIAMETER', 'POINT', '3DFACE', 'POLYLINE_PFACE', 'POLYLINE_MESH', 'SOLID', 'TRACE',
  'SHAPE', 'VIEWPORT', 'ELLIPSE', 'SPLINE', 'REGION', '3DSOLID', 'BODY', 'RAY', 'XLINE', 'OLEFRAME', 'MTEXT',
  'LEADER', 'TOLERANCE', 'MLINE', 'OLE2FRAME', 'LWPOLYLINE', 'HATCH', 'PROXY_ENTITY', 'UNKNOWN_ENT',
  'ALIGNMENTPARAMETERENTITY', 'ARCALIGNEDTEXT', 'ARC_DIMENSION', 'BASEPOINTPARAMETERENTITY', 'CAMERA',
  'DGNUNDERLAY', 'DWFUNDERLAY', 'EXTRUDEDSURFACE', 'FLIPACTIONENTITY', 'FLIPGRIPENTITY', 'FLIPPARAMETERENTITY',
  'GEOPOSITIONMARKER', 'HELIX', 'IMAGE', 'LARGE_RADIAL_DIMENSION', 'LIGHT', 'LINEARGRIPENTITY',
  'LINEARPARAMETERENTITY', 'LOFTEDSURFACE', 'MESH', 'MOVEACTIONENTITY', 'MPOLYGON', 'MULTILEADER',
  'NAVISWORKSMODEL', 'NURBSURFACE', 'PDFUNDERLAY', 'PLANESURFACE', 'POINTCLOUD', 'POINTCLOUDEX',
  'POINTPARAMETERENTITY', 'POLARGRIPENTITY', 'REVOLVEDSURFACE', 'ROTATEACTIONENTITY', 'ROTATIONGRIPENTITY',
  'ROTATIONPARAMETERENTITY', 'RTEXT', 'SCALEACTIONENTITY', 'SECTIONOBJECT', 'STRETCHACTIONENTITY', 'SWEPTSURFACE',
  'TABLE', 'VISIBILITYGRIPENTITY', 'VISIBILITYPARAMETERENTITY', 'WIPEOUT', 'XYGRIPENTITY', 'XYPARAMETERENTITY',
  '3DLINE', 'REPEAT', 'ENDREP', 'JUMP', 'LOAD',
]);

// A DXF polyline's kind flag for the meshes the database leaves out.
const kMeshFlags = new Map([['POLYLINE_PFACE', 64], ['POLYLINE_MESH', 16]]);

export function rawValue(lib, tio, field) {
  try {
    const result = lib.dwg_dynapi_entity_value(tio, field);
    return result && result.success ? result.data : undefined;
  } catch {
    return undefined;
  }
}

export function rawCommonValue(lib, tio, field) {
  try {
    const result = lib.dwg_dynapi_common_value(tio, field);
    return result && result.success ? result.data : undefined;
  } catch {
    return undefined;
  }
}

// The library's object record of a handle written as hexadecimal text, or 0.
export function rawObject(context, handle) {
  if (context.oldEntities)
    return oldObjectByHandle(context, handle);
  try {
    return context.lib.dwg_resolve_handle(context.data, BigInt(`0x${handle}`)) || 0;
  } catch {
    return 0;
  }
}

// The raw entity record (its TIO) of a handle written as hexadecimal text.
export function rawEntity(context, handle) {
  try {
    const object = rawObject(context, handle);
    return object ? context.lib.dwg_object_to_entity_tio(object) : 0;
  } catch {
    return 0;
  }
}

// The library's database reads some texts of drawings before 2007 (whose
// texts are 8-bit) as UTF-16, two bytes a character: such a text is made
// of characters above 0xFF only. Its bytes are taken back as 8-bit text.
export function fixText(text, legacy) {
  if (!legacy || typeof text !== 'string' || text.length === 0)
    return text ?? '';
  for (const c of text)
    if (c.charCodeAt(0) <= 0xff)
      return text;
  let fixed = '';
  for (const c of text) {
    const code = c.charCodeAt(0);
    fixed += String.fromCharCode(code & 0xff);
    if (code >> 8)
      fixed += String.fromCharCode(code >> 8);
  }
  return fixed.replace(/\0+$/, '');
}

function handleOf(lib, object) {
  try {
    return lib.dwg_object_get_handle_object(object).value.toString(16).toUpperCase();
  } catch {
    return '';
  }
}

// An entity the database did not convert, as a record DxfEntities writes:
// traces with their corners; old lines in space as lines; meshes, regions, bodies, lights and the rest
// by kind (the DXF reader counts them); null for what belongs to another
// entity. A kind the library cannot name becomes an "OTHER", which is
// counted and not written.
export function rawEntityRecord(lib, object) {
  const name = lib.dwg_object_get_name(object)?.data ?? '';
  if (kOwned.has(name) || !(kEntityKinds.has(name) || lib.dwg_object_get_fixedtype(object) === kUnknownEntity))
    return null;
  const tio = lib.dwg_object_to_entity_tio(object);
  const record = { handle: handleOf(lib, object), layer: layerName(lib, object), raw: true };
  // The old drawings' line in space: a line, in world coordinates.
  if (name === '3DLINE')
    return { ...record, type: 'LINE', startPoint: rawValue(lib, tio, 'start'), endPoint: rawValue(lib, tio, 'end') };
  if (name === 'TRACE') {
    const elevation = rawValue(lib, tio, 'elevation') ?? 0;
    const corner = field => ({ ...(rawValue(lib, tio, field) ?? { x: 0, y: 0 }), z: elevation });
    return { ...record, type: 'TRACE', corner1: corner('corner1'), corner2: corner('corner2'),
             corner3: corner('corner3'), corner4: corner('corner4'),
             extrusionDirection: rawValue(lib, tio, 'extrusion') };
  }
  const given = lib.dwg_object_get_dxfname(object);
  const dxfName = kDxfNames.has(name) ? kDxfNames.get(name) : ((typeof given === 'string' ? given : given?.data) || name);
  if (!dxfName)
    return { ...record, type: 'OTHER' };
  return { ...record, type: 'RAW', dxfName, meshFlag: kMeshFlags.get(name) ?? 0 };
}

// The drawing that another program's entity carries of itself (its proxy
// graphics), which a CAD program without that program draws, and writes to
// DXF as a proxy entity: null for the DWG format's own kinds, and where
// the bytes are not a graphics stream (its first word is its size).
export function proxyGraphics(context, handle) {
  const lib = context.lib;
  try {
    const object = lib.dwg_resolve_handle(context.data, BigInt(`0x${handle}`));
    if (!object || lib.dwg_object_get_fixedtype(object) !== kUnknownEntity)
      return null;
    const bytes = lib.dwg_entity_get_preview(object);
    if (!bytes || bytes.length < 8)
      return null;
    const size = (bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) + bytes[3] * 0x1000000;
    return size === bytes.length ? Uint8Array.from(bytes) : null;
  } catch {
    return null;
  }
}

// The handle of the block whose record lists the entity among its inserts
// (from 2004 on): how a table whose fields the library cannot read names
// its block.
export function blockInserting(context, handle) {
  const lib = context.lib;
  if (!context.insertedBy) {
    context.insertedBy = new Map();
    const count = lib.dwg_get_num_objects(context.data);
    for (let i = 0; i < count; ++i) {
      const object = lib.dwg_get_object(context.data, i);
      if (!object || lib.dwg_object_get_name(object)?.data !== 'BLOCK_HEADER')
        continue;
      const tio = lib.dwg_object_to_object_tio(object);
      const inserts = rawValue(lib, tio, 'num_inserts') ?? 0;
      const list = rawValue(lib, tio, 'inserts');
      if (!(inserts > 0) || !list)
        continue;
      const block = handleOf(lib, object);
      for (const ref of lib.dwg_ptr_to_object_ref_ptr_array(list, inserts)) {
        const insert = lib.dwg_ref_get_object(ref);
        if (insert)
          context.insertedBy.set(handleOf(lib, insert), block);
      }
    }
  }
  return context.insertedBy.get(String(handle).toUpperCase()) ?? '';
}

// Where an entity's proxy graphics put it: their first command, when it
// pushes a model transform (a 4 x 4 matrix by rows), gives its origin and
// x direction. A table draws itself so; null where the graphics do not.
const kPushModelTransform = 29;

export function proxyPlacement(context, handle) {
  const lib = context.lib;
  try {
    const object = lib.dwg_resolve_handle(context.data, BigInt(`0x${handle}`));
    const bytes = object ? lib.dwg_entity_get_preview(object) : null;
    if (!bytes || bytes.length < 8 + 8 + 16 * 8)
      return null;
    const view = new DataView(Uint8Array.from(bytes).buffer);
    if (view.getInt32(0, true) !== bytes.length || view.getInt32(12, true) !== kPushModelTransform ||
        view.getInt32(8, true) < 8 + 16 * 8)
      return null;
    const m = Array.from({ length: 16 }, (_, i) => view.getFloat64(16 + 8 * i, true));
    if (!m.every(Number.isFinite))
      return null;
    return { point: { x: m[3], y: m[7], z: m[11] }, direction: { x: m[0], y: m[4], z: m[8] } };
  } catch {
    return null;
  }
}

// The face record's four vertex numbers follow its flag byte, after the
// pointer to its entity, where the library's field list does not reach.
const kFaceIndicesOffset = 6;

// A polyline's vertices as the drawing holds them, from its first vertex to
// its last in the drawing's order (the database loses one when the
// polyline's SEQEND comes before them, and gives none of a polyface mesh):
// a face record has its vertex numbers (faceIndices); null where the record
// names no first and last vertex (old drawings).
export function rawVertices(context, handle) {
  const lib = context.lib;
  const vertices = [];
  for (const object of vertexObjects(context, handle) ?? []) {
    const name = lib.dwg_object_get_name(object)?.data ?? '';
    if (!/^VERTEX_(2D|3D|MESH|PFACE|PFACE_FACE)$/.test(name))
      continue;
    const tio = lib.dwg_object_to_entity_tio(object);
    const field = name => rawValue(lib, tio, name);
    if (name === 'VERTEX_PFACE_FACE') {
      const heap = lib.wasmInstance?.HEAP16;
      const at = (tio + kFaceIndicesOffset) >>> 1;
      vertices.push({ x: 0, y: 0, z: 0, flag: field('flag') ?? 128,
                      faceIndices: heap ? [heap[at], heap[at + 1], heap[at + 2], heap[at + 3]] : [] });
      continue;
    }
    vertices.push(rawVertex(lib, object));
  }
  return vertices;
}

// One vertex of a polyline or mesh from its raw record.
export function rawVertex(lib, object) {
  const tio = lib.dwg_object_to_entity_tio(object);
  const field = name => rawValue(lib, tio, name);
  const point = field('point') ?? { x: 0, y: 0, z: 0 };
  return { x: point.x, y: point.y, z: point.z ?? 0, flag: field('flag') ?? 0, bulge: field('bulge'),
           startWidth: field('start_width'), endWidth: field('end_width'), tangentDirection: field('tangent_dir') };
}

// An old drawing's entities in the order the drawing holds them. Its
// entity section may jump into its extra section (a jump whose address has
// the top bit set) and back; the library reads both sections straight
// through, so the extra section's entities, each run ending with the jump
// back, go where the jump into them stands. Returns the objects.
const kJumpToExtras = 0x80000000;

export function oldEntityStream(lib, data) {
  const objects = [];
  const count = lib.dwg_get_num_objects(data);
  for (let i = 0; i < count; ++i)
    objects.push(lib.dwg_get_object(data, i));
  const nameOf = object => lib.dwg_object_get_name(object)?.data ?? '';
  const jumpOf = object => rawValue(lib, lib.dwg_object_to_entity_tio(object), 'jump_address_raw') ?? 0;
  // The extra section's runs: what precedes each jump back, up to the end
  // of a block, a jump or a table record.
  const runs = [];
  const inRun = new Set();
  for (let i = 0; i < objects.length; ++i) {
    if (nameOf(objects[i]) !== 'JUMP' || jumpOf(objects[i]) >= kJumpToExtras)
      continue;
    let from = i;
    while (from > 0 && lib.dwg_object_get_supertype(objects[from - 1]) === 0 &&
           !['ENDBLK', 'JUMP'].includes(nameOf(objects[from - 1])))
      --from;
    if (from === i || !runs.every(run => run.at(-1) < from))
      continue;
    const run = [];
    for (let j = from; j <= i; ++j) {
      run.push(j);
      inRun.add(j);
    }
    runs.push(run);
  }
  // A run before the block section is the entity section's own.
  const firstBlock = objects.findIndex(object => nameOf(object) === 'BLOCK');
  const extras = runs.filter(run => firstBlock >= 0 && run[0] > firstBlock);
  for (const run of runs)
    if (!extras.includes(run))
      run.forEach(j => inRun.delete(j));
  const stream = [];
  for (let i = 0; i < objects.length; ++i) {
    if (inRun.has(i))
      continue;
    stream.push(objects[i]);
    if (nameOf(objects[i]) === 'JUMP' && jumpOf(objects[i]) >= kJumpToExtras && extras.length > 0)
      for (const j of extras.shift())
        stream.push(objects[j]);
  }
  return stream;
}

// The vertex objects: a list of them from 2004 on, before that the first
// and the last, with the rest between them in the drawing's order.
function vertexObjects(context, handle) {
  const lib = context.lib;
  const raw = rawEntity(context, handle);
  if (!raw)
    return null;
  const owned = rawValue(lib, raw, 'num_owned') ?? 0;
  const list = rawValue(lib, raw, 'vertex');
  if (owned > 0 && list)
    return lib.dwg_ptr_to_object_ref_ptr_array(list, owned).map(ref => lib.dwg_ref_get_object(ref)).filter(Boolean);
  const first = rawValue(lib, raw, 'first_vertex');
  const last = rawValue(lib, raw, 'last_vertex');
  if (!first || !last)
    return null;
  if (!context.objectIndex) {
    context.objectIndex = new Map();
    const count = lib.dwg_get_num_objects(context.data);
    for (let i = 0; i < count; ++i)
      context.objectIndex.set(handleOf(lib, lib.dwg_get_object(context.data, i)), i);
  }
  const from = context.objectIndex.get(handleOf(lib, lib.dwg_ref_get_object(first)));
  const to = context.objectIndex.get(handleOf(lib, lib.dwg_ref_get_object(last)));
  if (from === undefined || to === undefined || to < from)
    return null;
  const objects = [];
  for (let i = from; i <= to; ++i)
    objects.push(lib.dwg_get_object(context.data, i));
  return objects;
}

export function layerName(lib, object) {
  try {
    const ref = rawCommonValue(lib, lib.dwg_object_to_entity_tio(object), 'layer');
    const layer = ref ? lib.dwg_ref_get_object(ref) : 0;
    return (layer && rawValue(lib, lib.dwg_object_to_object_tio(layer), 'name')) || '0';
  } catch {
    return '0';
  }
}

// An old drawing's attribute as the database gives a newer one's: the
// database leaves an old insert's attributes out.
export function rawAttribute(lib, object, legacyText) {
  const tio = lib.dwg_object_to_entity_tio(object);
  const field = name => rawValue(lib, tio, name);
  const elevation = field('elevation') ?? 0;
  return {
    type: 'ATTRIB', handle: handleOf(lib, object), layer: layerName(lib, object),
    text: {
      text: fixText(field('text_value') ?? '', legacyText),
      startPoint: { ...(field('ins_pt') ?? { x: 0, y: 0 }), z: elevation },
      endPoint: field('alignment_pt') ?? { x: 0, y: 0 },
      elevation, textHeight: field('height') ?? 0, rotation: field('rotation') ?? 0,
      xScale: field('x_scale') ?? 1, obliqueAngle: field('oblique_angle') ?? 0,
      halign: field('horiz_alignment') ?? 0, valign: field('vert_alignment') ?? 0,
      extrusionDirection: field('extrusion'),
    },
    tag: fixText(field('tag') ?? '', legacyText), flags: field('flags') ?? 0,
  };
}
