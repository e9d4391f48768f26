// Each entity of the library's database as the DXF reference writes it.
// Angles the library gives in radians go out in degrees where DXF says so.
// writeEntity returns false for an entity that is not written (counted by
// the caller as left out), kUnreadBlock for a dimension left out for want
// of its block.

import { blockInserting, fixText, proxyGraphics, proxyPlacement, rawCommonValue, rawEntity, rawObject, rawValue,
         rawVertices } from './RawEntities.mjs';
import { rawClipBoundary } from './RawImage.mjs';
import { rawLeader } from './RawLeader.mjs';
import { isPlaneDirection, rawTable } from './RawTable.mjs';
import { kUnreadBlock } from './DxfOut.mjs';
import { splineThroughFitPoints } from './SplineThroughFitPoints.mjs';

const kDegrees = 180 / Math.PI;
const kTurn = 2 * Math.PI;

// An angle in degrees, reduced to one turn first (the remainder is exact),
// so that a huge but finite angle is still the angle it stands for and
// does not overflow once in degrees. An angle the drawing does not hold is
// 0; one that is no finite number stays so, for the writer's check.
function deg(radians) {
  if (radians === undefined || radians === null)
    return 0;
  const angle = Number(radians);
  return (Math.abs(angle) > kTurn ? angle % kTurn : angle) * kDegrees;
}

// A field whose DXF default is 0 is written where the drawing holds
// another value; a value that is no number counts as held, so that the
// writer's check finds it rather than the default standing in for it.
function isHeld(value) {
  return value !== undefined && value !== null && value !== 0;
}

// A field whose DXF default is 1, which the library gives as 0 where the
// drawing does not hold it.
function orOne(value) {
  return isHeld(value) ? value : 1;
}

// A vector the drawing holds that is not zero (a damaged one counts).
function isSet(v) {
  return Boolean(v) && [v.x, v.y, v.z ?? 0].some(isHeld);
}

function extrusion(out, v) {
  if (isSet(v) && !(v.x === 0 && v.y === 0 && v.z === 1))
    out.point(210, v);
}

// An old drawing's entity whose colour flag is clear has no colour of its
// own (by layer); the library gives it colour 0, which would read as by block.
// Its layer is named by its place in the layer table, which the database
// reads as layer 0 inside blocks and a raw record's layer reference does
// not name either: the entities written from raw records take it so too.
const kOldHasColour = 1;

function oldColour(e, context) {
  const raw = rawEntity(context, e.handle);
  const flags = raw ? rawCommonValue(context.lib, raw, 'flag_r11') : undefined;
  const layer = context.oldLayers[oldLayerIndex(context, e.handle)] || e.layer;
  const colour = Number.isInteger(flags) && !(flags & kOldHasColour) ? { colorIndex: 256 } : {};
  return { ...e, ...colour, layer };
}

function oldLayerIndex(context, handle) {
  const lib = context.lib;
  try {
    const object = rawObject(context, handle);
    return lib.dwg_object_entity_get_layer_object_ref(lib.dwg_object_to_entity(object)).r11_idx;
  } catch {
    return -1;
  }
}

function head(out, e, type, subclass) {
  out.pair(0, type);
  if (e.handle)
    out.pair(5, e.handle);
  out.pair(100, 'AcDbEntity');
  if (e.paperSpace)
    out.int(67, 1);
  out.text(8, e.layer || '0');
  if (Number.isInteger(e.colorIndex) && e.colorIndex >= 0 && e.colorIndex !== 256)
    out.int(62, e.colorIndex);
  if (Number.isInteger(e.color))
    out.int(420, e.color);
  if (e.isVisible === false)
    out.int(60, 1);
  if (subclass)
    out.pair(100, subclass);
}

function line(out, e) {
  head(out, e, 'LINE', 'AcDbLine');
  if (isHeld(e.thickness))
    out.real(39, e.thickness);
  out.point(10, e.startPoint);
  out.point(11, e.endPoint);
  extrusion(out, e.extrusionDirection);
}

function point(out, e) {
  head(out, e, 'POINT', 'AcDbPoint');
  out.point(10, e.position);
  extrusion(out, e.extrusionDirection);
}

function circle(out, e) {
  head(out, e, e.type, 'AcDbCircle');
  if (isHeld(e.thickness))
    out.real(39, e.thickness);
  out.point(10, e.center);
  out.real(40, e.radius);
  extrusion(out, e.extrusionDirection);
  if (e.type === 'ARC') {
    out.pair(100, 'AcDbArc');
    out.real(50, deg(e.startAngle));
    out.real(51, deg(e.endAngle));
  }
}

function ellipse(out, e) {
  head(out, e, 'ELLIPSE', 'AcDbEllipse');
  out.point(10, e.center);
  out.point(11, e.majorAxisEndPoint);
  extrusion(out, e.extrusionDirection);
  out.real(40, e.axisRatio);
  out.real(41, e.startAngle);
  out.real(42, e.endAngle);
}

function lwpolyline(out, e) {
  head(out, e, 'LWPOLYLINE', 'AcDbPolyline');
  const vertices = e.vertices ?? [];
  out.int(90, vertices.length);
  // The library keeps the DWG's bits: 512 closed, 256 linetype generation.
  const flag = e.flag ?? 0;
  out.int(70, (flag & 512 ? 1 : 0) | (flag & 256 ? 128 : 0));
  if (isHeld(e.constantWidth))
    out.real(43, e.constantWidth);
  if (isHeld(e.elevation))
    out.real(38, e.elevation);
  if (isHeld(e.thickness))
    out.real(39, e.thickness);
  for (const v of vertices) {
    out.real(10, v.x);
    out.real(20, v.y);
    if (v.startWidth || v.endWidth) {
      out.real(40, v.startWidth ?? 0);
      out.real(41, v.endWidth ?? 0);
    }
    if (isHeld(v.bulge))
      out.real(42, v.bulge);
  }
  extrusion(out, e.extrusionDirection);
}

// What a polyline's vertices and an insert's attributes take from their
// owner: its layer and its space.
function ownedBy(e) {
  return { layer: e.layer, paperSpace: e.paperSpace };
}

function seqend(out, e) {
  head(out, ownedBy(e), 'SEQEND');
}

// POLYLINE2D and POLYLINE3D: an old-style polyline with its vertices.
function polyline(out, e, context) {
  const is3d = e.type === 'POLYLINE3D';
  const handle = String(e.handle).toUpperCase();
  const held = context.oldEntities ? context.oldVertices?.get(handle) : rawVertices(context, e.handle);
  const vertices = held && held.length > (e.vertices ?? []).length ? held : e.vertices ?? [];
  head(out, e, 'POLYLINE', is3d ? 'AcDb3dPolyline' : 'AcDb2dPolyline');
  out.int(66, 1);
  out.point(10, { x: 0, y: 0, z: is3d ? 0 : e.elevation ?? 0 });
  if (isHeld(e.thickness))
    out.real(39, e.thickness);
  out.int(70, (e.flag ?? 0) | (is3d ? 8 : 0));
  if (isHeld(e.startWidth))
    out.real(40, e.startWidth);
  if (isHeld(e.endWidth))
    out.real(41, e.endWidth);
  if (e.smoothType)
    out.int(75, e.smoothType);
  extrusion(out, e.extrusionDirection);
  for (const v of vertices) {
    head(out, ownedBy(e), 'VERTEX', 'AcDbVertex');
    out.pair(100, is3d ? 'AcDb3dPolylineVertex' : 'AcDb2dVertex');
    out.point(10, { x: v.x, y: v.y, z: v.z ?? 0 });
    if (isHeld(v.startWidth))
      out.real(40, v.startWidth);
    if (isHeld(v.endWidth))
      out.real(41, v.endWidth);
    if (isHeld(v.bulge))
      out.real(42, v.bulge);
    out.int(70, (v.flag ?? 0) | (is3d ? 32 : 0));
    if (isHeld(v.tangentDirection))
      out.real(50, deg(v.tangentDirection));
  }
  seqend(out, e);
}

// A spline's closed and periodic switches: a curve through fit points that
// closes is not one made here.
const kSplineClosedOrPeriodic = 3;
const kFitSplineDegree = 3;

function spline(out, e, context) {
  head(out, e, 'SPLINE', 'AcDbSpline');
  const raw = rawEntity(context, e.handle);
  const flag = (raw && rawValue(context.lib, raw, 'flag')) ?? e.flag ?? 0;
  let knots = e.knots ?? [];
  let controls = e.controlPoints ?? [];
  const fits = e.fitPoints ?? [];
  // A spline the drawing holds by fit points alone goes out with the curve
  // a CAD program writes for it, which the reader draws as it is.
  if (controls.length === 0 && fits.length >= 2 && (e.degree ?? kFitSplineDegree) === kFitSplineDegree &&
      !(flag & kSplineClosedOrPeriodic)) {
    const curve = splineThroughFitPoints(fits, isSet(e.startTangent) ? e.startTangent : null,
                                         isSet(e.endTangent) ? e.endTangent : null);
    if (curve) {
      knots = curve.knots;
      controls = curve.controlPoints;
    }
  }
  out.int(70, flag);
  out.int(71, e.degree ?? 3);
  out.int(72, knots.length);
  out.int(73, controls.length);
  out.int(74, fits.length);
  out.real(42, e.knotTolerance ?? 1e-10);
  out.real(43, e.controlTolerance ?? 1e-10);
  if (fits.length > 0) {
    out.real(44, e.fitTolerance ?? 1e-10);
    if (isSet(e.startTangent))
      out.point(12, e.startTangent);
    if (isSet(e.endTangent))
      out.point(13, e.endTangent);
  }
  for (const k of knots)
    out.real(40, k);
  if (e.weights)
    for (const w of e.weights)
      out.real(41, w);
  for (const p of controls)
    out.point(10, p);
  for (const p of fits)
    out.point(11, p);
}

// The text part of TEXT, ATTRIB and ATTDEF.
function textBody(out, t, value) {
  if (isHeld(t.thickness))
    out.real(39, t.thickness);
  out.point(10, { x: t.startPoint?.x, y: t.startPoint?.y, z: t.elevation ?? t.startPoint?.z ?? 0 });
  out.real(40, t.textHeight);
  out.text(1, value);
  if (isHeld(t.rotation))
    out.real(50, deg(t.rotation));
  out.real(41, orOne(t.xScale));
  if (isHeld(t.obliqueAngle))
    out.real(51, deg(t.obliqueAngle));
  out.text(7, t.styleName || 'STANDARD');
  if (t.generationFlag)
    out.int(71, t.generationFlag);
  if (t.halign)
    out.int(72, t.halign);
  if (t.halign || t.valign)
    out.point(11, { x: t.endPoint?.x, y: t.endPoint?.y, z: t.elevation ?? 0 });
  extrusion(out, t.extrusionDirection);
}

function text(out, e) {
  head(out, e, 'TEXT', 'AcDbText');
  textBody(out, e, e.text);
  out.pair(100, 'AcDbText');
  if (e.valign)
    out.int(73, e.valign);
}

// The text of an attribute; the database drops an old drawing's, which the
// raw record keeps (an ATTDEF's default, an ATTRIB's value).
function attributeText(e, context) {
  const t = e.text ?? {};
  if (t.text || !context)
    return t.text ?? '';
  const raw = rawEntity(context, e.handle);
  const value = raw && rawValue(context.lib, raw, e.type === 'ATTDEF' ? 'default_value' : 'text_value');
  return typeof value === 'string' ? fixText(value, context.legacyText) : '';
}

function attribute(out, e, context) {
  const definition = e.type === 'ATTDEF';
  const t = e.text ?? {};
  head(out, e, e.type, 'AcDbText');
  textBody(out, t, attributeText(e, context));
  if (definition) {
    out.pair(100, 'AcDbAttributeDefinition');
    out.text(3, e.prompt);
  } else {
    out.pair(100, 'AcDbAttribute');
  }
  out.text(2, e.tag);
  out.int(70, e.flags ?? 0);
  if (e.fieldLength)
    out.int(73, e.fieldLength);
  if (t.valign)
    out.int(74, t.valign);
}

function mtext(out, e) {
  head(out, e, 'MTEXT', 'AcDbMText');
  out.point(10, e.insertionPoint);
  out.real(40, e.textHeight);
  out.real(41, e.rectWidth);
  if (isHeld(e.rectHeight))
    out.real(46, e.rectHeight);
  out.int(71, e.attachmentPoint || 1);
  out.int(72, e.drawingDirection || 1);
  out.longText(1, 3, e.text);
  out.text(7, e.styleName || 'STANDARD');
  extrusion(out, e.extrusionDirection);
  if (isSet(e.direction))
    out.point(11, e.direction);
  out.int(73, e.lineSpacingStyle || 1);
  out.real(44, orOne(e.lineSpacing));
}

// An old drawing's reference gives its block by its place in the block
// table; the library keeps that place in the reference record without a
// call to read it. Its offset is that of the pinned package's build.
const kOldBlockIndexOffset = 40;

function oldBlockName(context, raw, field) {
  const ref = context.lib.dwg_dynapi_entity_data(raw, field);
  const heap = context.lib.wasmInstance?.HEAPU32;
  if (!ref || !heap)
    return '';
  return context.blockTable[heap[(ref + kOldBlockIndexOffset) >>> 2]] ?? '';
}

// Its block name as the raw record keeps it, for the versions whose
// inserts the database leaves unnamed; an old insert's or dimension's
// record decides alone where it was read.
function blockName(e, context, field) {
  if (e.name || e.blockFromRecord)
    return e.name ?? '';
  const raw = rawEntity(context, e.handle);
  if (!raw)
    return '';
  try {
    return context.lib.dwg_entity_get_block_name(raw, field) || (context.oldEntities ? oldBlockName(context, raw, field) : '');
  } catch {
    return context.oldEntities ? oldBlockName(context, raw, field) : '';
  }
}

function insert(out, e, context) {
  const attribs = e.attribs ?? [];
  head(out, e, 'INSERT', 'AcDbBlockReference');
  if (attribs.length > 0)
    out.int(66, 1);
  out.text(2, blockName(e, context, 'block_header'));
  out.point(10, e.insertionPoint);
  out.real(41, e.xScale ?? 1);
  out.real(42, e.yScale ?? 1);
  out.real(43, e.zScale ?? 1);
  if (isHeld(e.rotation))
    out.real(50, deg(e.rotation));
  if (e.columnCount > 1 || e.rowCount > 1) {
    out.int(70, Math.max(1, e.columnCount));
    out.int(71, Math.max(1, e.rowCount));
    out.real(44, e.columnSpacing ?? 0);
    out.real(45, e.rowSpacing ?? 0);
  }
  extrusion(out, e.extrusionDirection);
  if (attribs.length > 0) {
    for (const attrib of attribs)
      attribute(out, { ...(context.oldEntities ? oldColour(attrib, context) : attrib), paperSpace: e.paperSpace },
                context);
    seqend(out, e);
  }
}

// A dimension is drawn by its block: an old drawing's whose block the
// conversion cannot tell is left out (the drawing has one; the conversion
// lost it).
function dimension(out, e, context) {
  const block = blockName(e, context, 'block');
  if (!block && context.oldEntities)
    return kUnreadBlock;
  head(out, e, 'DIMENSION', 'AcDbDimension');
  out.text(2, block);
  out.point(10, e.definitionPoint);
  out.point(11, { ...e.textPoint, z: e.textPoint?.z ?? 0 });
  out.int(70, e.dimensionType ?? 0);
  if (e.text)
    out.text(1, e.text);
  if (isHeld(e.textRotation))
    out.real(53, deg(e.textRotation));
  out.text(3, e.styleName || 'STANDARD');
  extrusion(out, e.extrusionDirection);
  if (e.subclassMarker)
    out.pair(100, e.subclassMarker);
  for (const [code, field] of [[13, 'subDefinitionPoint1'], [14, 'subDefinitionPoint2'], [15, 'centerPoint'],
                               [16, 'arcPoint']])
    if (e[field])
      out.point(code, e[field]);
  if (isHeld(e.leaderLength))
    out.real(40, e.leaderLength);
  if (isHeld(e.rotationAngle))
    out.real(50, deg(e.rotationAngle));
}

function quad(out, e, type, subclass, withZ) {
  head(out, e, type, subclass);
  for (const [i, corner] of [e.corner1, e.corner2, e.corner3, e.corner4 ?? e.corner3].entries())
    out.point(10 + i, { x: corner?.x, y: corner?.y, z: corner?.z ?? 0 }, true || withZ);
  if (type === '3DFACE') {
    if (e.flag)
      out.int(70, e.flag);
  } else {
    extrusion(out, e.extrusionDirection);
  }
}

function hatchEdge(out, edge) {
  out.int(72, edge.type);
  switch (edge.type) {
  case 1:
    out.point(10, edge.start, false);
    out.point(11, edge.end, false);
    break;
  case 2:
    out.point(10, edge.center, false);
    out.real(40, edge.radius);
    out.real(50, deg(edge.startAngle));
    out.real(51, deg(edge.endAngle));
    out.int(73, edge.isCCW ? 1 : 0);
    break;
  case 3:
    out.point(10, edge.center, false);
    out.point(11, edge.end, false);
    out.real(40, edge.lengthOfMinorAxis);
    out.real(50, deg(edge.startAngle));
    out.real(51, deg(edge.endAngle));
    out.int(73, edge.isCCW ? 1 : 0);
    break;
  case 4: {
    const knots = edge.knots ?? [];
    const controls = edge.controlPoints ?? [];
    const fits = edge.fitDatum ?? [];
    out.int(94, edge.degree ?? 3);
    out.int(73, edge.isRational ? 1 : 0);
    out.int(74, edge.isPeriodic ? 1 : 0);
    out.int(95, knots.length);
    out.int(96, controls.length);
    for (const k of knots)
      out.real(40, k);
    for (const p of controls) {
      out.point(10, p, false);
      if (edge.isRational)
        out.real(42, p.w ?? p.z ?? 1);
    }
    out.int(97, fits.length);
    for (const p of fits)
      out.point(11, p, false);
    if (fits.length > 0) {
      out.point(12, edge.startTangent, false);
      out.point(13, edge.endTangent, false);
    }
    break;
  }
  default:
    break;
  }
}

function hatch(out, e) {
  head(out, e, 'HATCH', 'AcDbHatch');
  out.point(10, { x: 0, y: 0, z: e.elevationPoint?.z ?? 0 });
  out.point(210, isSet(e.extrusionDirection) ? e.extrusionDirection : { x: 0, y: 0, z: 1 });
  out.text(2, e.patternName);
  out.int(70, e.solidFill ?? 0);
  out.int(71, e.associativity ?? 0);
  const paths = e.boundaryPaths ?? [];
  out.int(91, paths.length);
  for (const path of paths) {
    out.int(92, path.boundaryPathTypeFlag ?? 0);
    if ((path.boundaryPathTypeFlag ?? 0) & 2) {
      const vertices = path.vertices ?? [];
      out.int(72, path.hasBulge ? 1 : 0);
      out.int(73, path.isClosed ? 1 : 0);
      out.int(93, vertices.length);
      for (const v of vertices) {
        out.real(10, v.x);
        out.real(20, v.y);
        if (path.hasBulge)
          out.real(42, v.bulge ?? 0);
      }
    } else {
      const edges = (path.edges ?? []).filter(Boolean);
      out.int(93, edges.length);
      for (const edge of edges)
        hatchEdge(out, edge);
    }
    out.int(97, 0);
  }
  out.int(75, e.hatchStyle ?? 0);
  out.int(76, e.patternType ?? 1);
  if (!e.solidFill) {
    out.real(52, deg(e.patternAngle));
    out.real(41, orOne(e.patternScale));
    out.int(77, e.patternDouble ? 1 : 0);
    const lines = e.definitionLines ?? [];
    out.int(78, lines.length);
    for (const l of lines) {
      out.real(53, deg(l.angle));
      out.real(43, l.base?.x);
      out.real(44, l.base?.y);
      out.real(45, l.offset?.x);
      out.real(46, l.offset?.y);
      const dashes = l.dashLengths ?? [];
      out.int(79, dashes.length);
      for (const d of dashes)
        out.real(49, d);
    }
  }
  const seeds = e.seedPoints ?? [];
  out.int(98, seeds.length);
  for (const s of seeds)
    out.point(10, s, false);
}

// The name of the dimension style a raw record refers to.
function rawStyleName(context, raw) {
  const lib = context.lib;
  try {
    const ref = rawValue(lib, raw, 'dimstyle');
    const style = ref ? lib.dwg_ref_get_object(ref) : 0;
    return (style && rawValue(lib, lib.dwg_object_to_object_tio(style), 'name')) || '';
  } catch {
    return '';
  }
}

// Leaders' annotation kinds that a hookline joins: a text, a tolerance and
// a block.
const kHookedAnnotations = new Set([0, 1, 2]);

// A leader that ends in an annotation along a slant reaches it by a
// hookline along the annotation's horizontal, as long as an arrowhead, from
// the side the leader comes from; the drawing stores no vertex for it.
// The hookline's start as the vertex before the last, or null.
function hooklineVertex(e, field, vertices, context, styleName) {
  if (vertices.length < 2 || !kHookedAnnotations.has(field('annot_type')))
    return null;
  const h = isSet(e.horizontalDirection) ? e.horizontalDirection : { x: 1, y: 0, z: 0 };
  const length = Math.hypot(h.x, h.y);
  const last = vertices[vertices.length - 1];
  const before = vertices[vertices.length - 2];
  const d = { x: before.x - last.x, y: before.y - last.y };
  const along = (d.x * h.x + d.y * h.y) / length;
  const across = (d.y * h.x - d.x * h.y) / length;
  const hooked = context.leaderFlagsRead ? field('hookline_on') === 1 : Math.abs(across) > 1e-9 * Math.hypot(d.x, d.y);
  if (!hooked)
    return null;
  const sizes = context.dimensionStyles.get(styleName.toUpperCase()) ?? context.dimensionStyles.get('') ?? {};
  const size = (sizes.arrowSize ?? 0) * (sizes.scale || 1);
  if (!(size > 0))
    return null;
  const side = along < 0 ? -1 : 1;
  return { x: last.x + (side * size * h.x) / length, y: last.y + (side * size * h.y) / length, z: last.z ?? 0,
           side };
}

// The arrowhead switch and the fields after the vertices: the drawing's
// own bits where they can be read; else the raw record's bit, where the
// library reads it from its place, and the database's reading otherwise.
// A box size is written only where the drawing stores one (before 2010;
// from then on it is the annotation's, which the CAD program measures).
function leader(out, e, context) {
  const raw = rawEntity(context, e.handle);
  const field = name => (raw ? rawValue(context.lib, raw, name) : undefined);
  const bits = rawLeader(context, e.handle);
  const styleName = e.styleName || (raw && rawStyleName(context, raw)) || 'STANDARD';
  const rawArrow = field('arrowhead_on');
  const arrow = bits ? bits.arrowheadOn !== 0
                     : context.leaderFlagsRead && Number.isInteger(rawArrow) ? rawArrow !== 0 : e.isArrowheadEnabled;
  const vertices = [...(e.vertices ?? [])];
  const hook = hooklineVertex(e, field, vertices, context, styleName);
  if (hook)
    vertices.splice(vertices.length - 1, 0, hook);
  head(out, e, 'LEADER', 'AcDbLeader');
  out.text(3, styleName);
  out.int(71, arrow ? 1 : 0);
  out.int(72, e.isSpline ? 1 : 0);
  out.int(73, e.leaderCreationFlag ?? 3);
  const hooklineSide = bits ? bits.hooklineOnXDirection : e.isHooklineSameDirection ? 1 : 0;
  out.int(74, hook ? (hook.side > 0 ? 1 : 0) : hooklineSide);
  out.int(75, hook ? 1 : 0);
  if (!bits || Number.isFinite(bits.boxHeight)) {
    out.real(40, bits ? bits.boxHeight : e.textHeight);
    out.real(41, bits ? bits.boxWidth : e.textWidth);
  }
  out.int(76, vertices.length);
  for (const v of vertices)
    out.point(10, v);
  out.point(210, isSet(e.normal) ? e.normal : { x: 0, y: 0, z: 1 });
  const direction = bits ? bits.xDirection : e.horizontalDirection;
  out.point(211, isSet(direction) ? direction : { x: 1, y: 0, z: 0 });
  out.point(212, (bits ? bits.blockOffset : e.offsetFromBlock) ?? {});
  out.point(213, (bits ? bits.annotationOffset : e.offsetFromAnnotation) ?? {});
}

function multileader(out, e, context) {
  head(out, e, 'MULTILEADER', 'AcDbMLeader');
  out.pair(300, 'CONTEXT_DATA{');
  out.real(40, e.contentScale ?? 1);
  out.point(10, e.contentBasePosition);
  out.real(41, e.textHeight);
  out.real(140, e.arrowheadSize);
  out.real(145, e.landingGap);
  out.int(174, e.textLeftAttachmentType ?? 1);
  out.int(175, e.textRightAttachmentType ?? 1);
  out.int(176, e.textAlignmentType ?? 0);
  out.int(177, 0);
  out.int(290, e.hasMText ? 1 : 0);
  if (e.hasMText) {
    out.longText(304, 3, fixText(e.textContent, context.legacyText));
    out.point(11, isSet(e.normal) ? e.normal : { x: 0, y: 0, z: 1 });
    out.pair(340, e.textStyleId || '0');
    out.point(12, e.textAnchor);
    out.point(13, isSet(e.textDirection) ? e.textDirection : { x: 1, y: 0, z: 0 });
    out.real(42, e.textRotation);
    out.real(43, e.textWidth);
    out.real(44, 0);
    out.real(45, e.textLineSpacingFactor ?? 1);
    out.int(170, e.textLineSpacingStyle ?? 1);
    out.int(90, e.textColor ?? -1056964608);
    out.int(171, e.textAttachmentPoint ?? 1);
    out.int(172, e.textFlowDirection ?? 1);
  }
  out.int(296, e.hasBlock ? 1 : 0);
  if (e.hasBlock) {
    out.pair(341, e.blockContentId || '0');
    out.point(14, isSet(e.normal) ? e.normal : { x: 0, y: 0, z: 1 });
    out.point(15, e.blockContentPosition ?? e.contentBasePosition);
    out.point(16, e.blockContentScale ?? { x: 1, y: 1, z: 1 });
    out.real(46, e.blockContentRotation);
  }
  out.point(110, e.planeOrigin);
  out.point(111, e.planeXAxisDirection);
  out.point(112, e.planeYAxisDirection);
  out.int(297, e.planeNormalReversed ? 1 : 0);
  for (const section of e.leaderSections ?? []) {
    out.pair(302, 'LEADER{');
    out.int(290, section.lastLeaderLinePointSet ? 1 : 0);
    out.int(291, section.doglegVectorSet ? 1 : 0);
    out.point(10, section.lastLeaderLinePoint);
    out.point(11, section.doglegVector);
    out.int(90, section.leaderBranchIndex ?? 0);
    out.real(40, section.doglegLength);
    for (const leaderLine of section.leaderLines ?? []) {
      out.pair(304, 'LEADER_LINE{');
      for (const v of leaderLine.vertices ?? [])
        out.point(10, v);
      out.int(91, leaderLine.leaderLineIndex ?? 0);
      out.pair(305, '}');
    }
    out.pair(303, '}');
  }
  out.pair(301, '}');
  out.pair(340, e.leaderStyleId || '0');
  out.int(90, e.propertyOverrideFlag ?? 0);
  out.int(170, e.leaderLineType ?? 1);
  out.int(91, e.leaderLineColor ?? -1056964608);
  out.int(171, -2);
  out.int(290, e.landingEnabled ? 1 : 0);
  out.int(291, e.doglegEnabled ? 1 : 0);
  out.real(41, e.doglegLength);
  out.real(42, e.arrowheadSize);
  out.int(172, e.contentType ?? 2);
  out.int(173, e.textLeftAttachmentType ?? 1);
  out.int(95, e.textRightAttachmentType ?? 1);
  out.int(174, e.textAngleType ?? 1);
  out.int(175, e.textAlignmentType ?? 0);
  out.int(92, e.textColor ?? -1056964608);
  out.int(292, e.textFrameEnabled ? 1 : 0);
  out.int(93, e.blockContentColor ?? -1056964608);
  out.point(10, e.blockContentScale ?? { x: 1, y: 1, z: 1 });
  out.real(43, e.blockContentRotation);
  out.int(176, e.blockContentConnectionType ?? 0);
  out.int(293, e.annotativeScaleEnabled ? 1 : 0);
  out.int(294, e.textDirectionNegative ? 1 : 0);
  out.int(178, e.textAlignInIPE ?? 0);
  out.int(179, e.textAttachmentPoint ?? 1);
}

function mline(out, e) {
  head(out, e, 'MLINE', 'AcDbMline');
  out.text(2, e.styleName || 'STANDARD');
  out.real(40, e.scale ?? 1);
  out.int(70, e.justification ?? 0);
  out.int(71, e.flags ?? 1);
  const vertices = e.vertices ?? [];
  out.int(72, vertices.length);
  out.int(73, e.numberOfLines ?? 0);
  out.point(10, e.startPoint);
  out.point(210, isSet(e.extrusionDirection) ? e.extrusionDirection : { x: 0, y: 0, z: 1 });
  for (const v of vertices) {
    out.point(11, v.vertex);
    out.point(12, v.vertexDirection);
    out.point(13, v.miterDirection);
    for (const l of v.lines ?? []) {
      const params = l.segmentParams ?? [];
      out.int(74, params.length);
      for (const p of params)
        out.real(41, p);
      const fills = l.areaFillParams ?? [];
      out.int(75, fills.length);
      for (const f of fills)
        out.real(42, f);
    }
  }
}

function tolerance(out, e) {
  head(out, e, 'TOLERANCE', 'AcDbFcf');
  out.text(3, e.styleName || 'STANDARD');
  out.point(10, e.insertionPoint);
  out.longText(1, 3, String(e.text ?? '').replace(/\n/g, '^J'));
  extrusion(out, e.extrusionDirection);
  out.point(11, isSet(e.xAxisDirection) ? e.xAxisDirection : { x: 1, y: 0, z: 0 });
}

// A table is drawn by its anonymous block. The library reads no field of a
// table stored from 2010 on: its block is then the one that lists it among
// its inserts, and its place the one its proxy graphics draw it at. Before
// that, where the library's direction cannot be one, its fields after the
// insertion point slipped, and are read from the drawing's bits
// (RawTable.mjs).
function table(out, e, context) {
  let block = context.blockNames.get(String(e.blockRecordHandle ?? '').toUpperCase()) ?? '';
  let point = e.startPoint;
  let fields = e;
  let direction = e.directionVector;
  if (!block) {
    block = context.blockNames.get(blockInserting(context, e.handle)) ?? '';
    const placed = block ? proxyPlacement(context, e.handle) : null;
    if (placed)
      ({ point, direction } = placed);
    else
      block = '';
  } else if (!isPlaneDirection(direction)) {
    const bits = rawTable(context, e.handle);
    if (bits)
      ({ direction } = fields = bits);
  }
  head(out, e, 'ACAD_TABLE', 'AcDbBlockReference');
  out.text(2, block);
  out.point(10, point);
  out.pair(100, 'AcDbTable');
  out.int(280, 0);
  out.point(11, isSet(direction) ? direction : { x: 1, y: 0, z: 0 });
  out.int(90, fields.tableValue ?? 0);
  out.int(91, fields.rowCount ?? 0);
  out.int(92, fields.columnCount ?? 0);
  for (const h of fields.rowHeightArr ?? [])
    out.real(141, h);
  for (const w of fields.columnWidthArr ?? [])
    out.real(142, w);
}

function infinite(out, e) {
  head(out, e, e.type, e.type === 'RAY' ? 'AcDbRay' : 'AcDbXline');
  out.point(10, e.firstPoint);
  out.point(11, e.unitDirection);
}

// The clip boundary comes from the raw record (RawImage.mjs); an entity
// whose record cannot be read goes out without one.
function image(out, e, context) {
  head(out, e, e.type, 'AcDbRasterImage');
  out.point(10, e.position);
  out.point(11, e.uPixel);
  out.point(12, e.vPixel);
  out.point(13, e.imageSize, false);
  out.int(70, e.flags ?? 0);
  out.int(280, e.clipping ?? 0);
  const boundary = rawClipBoundary(context, e.handle) ?? { type: e.clippingBoundaryType || 1, points: [] };
  out.int(71, boundary.type);
  out.int(91, boundary.points.length);
  for (const p of boundary.points)
    out.point(14, p, false);
  if (e.type === 'WIPEOUT')
    out.pair(100, 'AcDbWipeout');
}

function shape(out, e) {
  head(out, e, 'SHAPE', 'AcDbShape');
  out.point(10, e.insertionPoint);
  out.real(40, e.size);
  out.text(2, e.name ?? '');
  if (isHeld(e.rotation))
    out.real(50, deg(e.rotation));
  out.real(41, orOne(e.xScale));
  extrusion(out, e.extrusionDirection);
}

// Solids, regions and surfaces: their modeller data stays out.
const kModelerKinds = new Set(['3DSOLID', 'REGION', 'BODY', 'SURFACE', 'EXTRUDEDSURFACE', 'LOFTEDSURFACE',
                               'REVOLVEDSURFACE', 'SWEPTSURFACE', 'PLANESURFACE', 'NURBSURFACE']);

// Kinds that carry no geometry the reader draws: the kind and layer alone,
// which is what the reader counts.
function byKind(out, e, type) {
  head(out, e, type);
  if (kModelerKinds.has(type)) {
    out.pair(100, 'AcDbModelerGeometry');
    out.int(70, 1);
  }
  if (e.meshFlag) {
    out.int(66, 1);
    out.int(70, e.meshFlag);
    seqend(out, e);
  }
}

// A polyface mesh from its raw vertices and face records.
const kPolyfaceMesh = 64;

function polyface(out, e, vertices) {
  const faces = vertices.filter(v => v.faceIndices);
  head(out, e, 'POLYLINE', 'AcDbPolyFaceMesh');
  out.int(66, 1);
  out.point(10, { x: 0, y: 0, z: 0 });
  out.int(70, kPolyfaceMesh);
  out.int(71, vertices.length - faces.length);
  out.int(72, faces.length);
  for (const v of vertices) {
    head(out, ownedBy(e), 'VERTEX', 'AcDbVertex');
    if (v.faceIndices) {
      out.pair(100, 'AcDbFaceRecord');
      out.point(10, { x: 0, y: 0, z: 0 });
      out.int(70, v.flag);
      v.faceIndices.forEach((index, i) => index && out.int(71 + i, index));
    } else {
      out.pair(100, 'AcDbPolyFaceMeshVertex');
      out.point(10, v);
      out.int(70, v.flag);
    }
  }
  seqend(out, e);
}

// A polygon mesh of M by N vertices from its raw record and vertices.
const kPolygonMesh = 16;
const kMeshVertex = 64;

function polygonMesh(out, e, context, vertices) {
  const raw = rawEntity(context, e.handle);
  const field = name => (raw ? rawValue(context.lib, raw, name) : undefined);
  head(out, e, 'POLYLINE', 'AcDbPolygonMesh');
  out.int(66, 1);
  out.point(10, { x: 0, y: 0, z: 0 });
  out.int(70, (field('flag') ?? 0) | kPolygonMesh);
  out.int(71, field('num_m_verts') ?? 0);
  out.int(72, field('num_n_verts') ?? 0);
  out.int(73, field('m_density') ?? 0);
  out.int(74, field('n_density') ?? 0);
  out.int(75, field('curve_type') ?? 0);
  for (const v of vertices) {
    head(out, ownedBy(e), 'VERTEX', 'AcDbVertex');
    out.pair(100, 'AcDbPolygonMeshVertex');
    out.point(10, v);
    out.int(70, kMeshVertex);
  }
  seqend(out, e);
}

// A helix as a CAD program writes it: its spline (control points and
// knots), then the axis, start point, radius, turns and handedness.
function helix(out, e, context) {
  const lib = context.lib;
  const raw = rawEntity(context, e.handle);
  const field = name => (raw ? rawValue(lib, raw, name) : undefined);
  const knotCount = field('num_knots') ?? 0;
  const controlCount = field('num_ctrl_pts') ?? 0;
  const knots = knotCount > 0 ? lib.dwg_ptr_to_double_array(field('knots'), knotCount) : [];
  const controls = controlCount > 0 ? lib.dwg_ptr_to_point4d_array(field('ctrl_pts'), controlCount) : [];
  head(out, e, 'HELIX', 'AcDbSpline');
  out.point(210, isSet(field('extrusion')) ? field('extrusion') : { x: 0, y: 0, z: 1 });
  out.int(70, field('flag') ?? 0);
  out.int(71, field('degree') ?? 3);
  out.int(72, knots.length);
  out.int(73, controls.length);
  out.int(74, 0);
  out.real(42, field('knot_tol') ?? 1e-10);
  out.real(43, field('ctrl_tol') ?? 1e-10);
  for (const k of knots)
    out.real(40, k);
  if (field('weighted'))
    for (const p of controls)
      out.real(41, p.w ?? 1);
  for (const p of controls)
    out.point(10, p);
  out.pair(100, 'AcDbHelix');
  out.int(90, field('major_version') ?? 31);
  out.int(91, field('maint_version') ?? 8);
  out.point(10, field('axis_base_pt'));
  out.point(11, field('start_pt'));
  out.point(12, isSet(field('axis_vector')) ? field('axis_vector') : { x: 0, y: 0, z: 1 });
  out.real(40, field('radius'));
  out.real(41, field('turns'));
  out.real(42, field('turn_height'));
  out.int(290, field('handedness') ? 1 : 0);
  out.int(280, field('constraint_type') ?? 0);
}

// An entity the database left out, by kind; a polyface or polygon mesh
// whole; a helix; an arc dimension with the block that draws it, which the
// reader draws as a dimension's.
// Dimensions the database leaves out, drawn by their blocks as the others.
const kDimensionKinds = new Set(['ARC_DIMENSION', 'LARGE_RADIAL_DIMENSION']);

function raw(out, e, context) {
  const meshVertices = e.meshFlag && !context.oldEntities ? rawVertices(context, e.handle) : null;
  if (meshVertices && meshVertices.length > 0) {
    if (e.meshFlag === kPolyfaceMesh)
      polyface(out, e, meshVertices);
    else
      polygonMesh(out, e, context, meshVertices);
    return;
  }
  if (e.dxfName === 'HELIX') {
    helix(out, e, context);
    return;
  }
  byKind(out, e, e.dxfName);
  if (kDimensionKinds.has(e.dxfName))
    out.text(2, blockName(e, context, 'block'));
}

// Another program's entity as its proxy graphics, which is all a CAD
// program without that program knows of it.
const kProxyEntityClass = 498;
const kMostBinaryBytes = 127;

function proxy(out, e, graphics) {
  head(out, e, 'ACAD_PROXY_ENTITY', 'AcDbProxyEntity');
  out.int(90, kProxyEntityClass);
  out.int(92, graphics.length);
  for (let at = 0; at < graphics.length; at += kMostBinaryBytes)
    out.pair(310, Buffer.from(graphics.subarray(at, at + kMostBinaryBytes)).toString('hex').toUpperCase());
  out.int(93, 0);
}

// A paper-space viewport: its frame, which the reader counts with the
// other paper-space entities.
function viewport(out, e) {
  head(out, e, 'VIEWPORT', 'AcDbViewport');
  out.point(10, e.viewportCenter);
  out.real(40, e.width);
  out.real(41, e.height);
  out.int(69, e.viewportId ?? 0);
}

// The database's names that are not the DXF names of their kinds.
const kDxfNames = new Map([['SECTION', 'SECTIONOBJECT']]);

const kWriters = new Map([
  ['LINE', line], ['POINT', point], ['CIRCLE', circle], ['ARC', circle], ['ELLIPSE', ellipse],
  ['LWPOLYLINE', lwpolyline], ['POLYLINE2D', polyline], ['POLYLINE3D', polyline], ['SPLINE', spline],
  ['TEXT', text], ['MTEXT', mtext], ['ATTDEF', attribute], ['ATTRIB', attribute], ['INSERT', insert],
  ['DIMENSION', dimension], ['LEADER', leader], ['MULTILEADER', multileader], ['MLINE', mline],
  ['TOLERANCE', tolerance], ['ACAD_TABLE', table], ['XLINE', infinite], ['RAY', infinite], ['IMAGE', image],
  ['WIPEOUT', image], ['SHAPE', shape], ['HATCH', hatch],
  ['SOLID', (out, e) => quad(out, e, 'SOLID', 'AcDbTrace')],
  ['TRACE', (out, e) => quad(out, e, 'TRACE', 'AcDbTrace')],
  ['3DFACE', (out, e) => quad(out, e, '3DFACE', 'AcDbFace')],
  ['3DSOLID', (out, e) => byKind(out, e, '3DSOLID')],
  ['RAW', raw], ['VIEWPORT', viewport],
]);

export function writeEntity(out, entity, context) {
  const writer = kWriters.get(entity.type);
  if (!writer || entity.type === 'RAW') {
    const graphics = entity.handle ? proxyGraphics(context, entity.handle) : null;
    if (graphics) {
      proxy(out, { ...entity, type: 'ACAD_PROXY_ENTITY' }, graphics);
      return true;
    }
  }
  if (!writer) {
    // Kinds the database converts but this stream has no fields for
    // (OLE frames, sections, arc-aligned text ...): by kind, under their
    // DXF names.
    if (entity.type && entity.type !== 'OTHER') {
      byKind(out, entity, kDxfNames.get(entity.type) ?? entity.type);
      return true;
    }
    return false;
  }
  return writer(out, context.oldEntities ? oldColour(entity, context) : entity, context) ?? true;
}
