// Writes one drawing read by the library as DXF: header units, the layer
// and text style tables, the blocks, the model space's entities and those
// of the layout the drawing shows, marked as paper space.
//
// Layers and styles come from the library's raw table records (its database
// misreads the layers' lock switch and drops true colours), each style with
// the font family and flags of its extended data (RawExtendedData.mjs). The
// blocks and entities come from its database, which walks each block's
// ownership chain; the entities it does not convert are found in a second
// pass over the raw objects and written from their raw fields where they
// carry lines (traces) or by kind (regions, bodies, lights ...), or counted
// when even their kind is unknown.

import { rawExtendedData } from './RawExtendedData.mjs';
import { oldEntityStream, rawAttribute, rawEntityRecord, rawVertex } from './RawEntities.mjs';
import { OldInlineBlocks } from './OldInlineBlocks.mjs';
import { OldInsertReader, withOldInsertFields } from './OldInserts.mjs';

const kLayerFrozen = 1;
const kLayerLocked = 4;
const kStyleShapeFile = 1;
// The CAD program's own extended data: on a text style, the family and
// flags of a font the style names by family alone (its font file empty).
const kOwnApplication = 'ACAD';

// An old drawing keeps an erased entity in its entity section with this
// bit set in its kind: the drawing no longer holds it.
const kOldErased = 0x80;

// The dimension variables the reader takes, with their group codes in a
// dimension style.
const kDimensionVariables = [['DIMSCALE', 40], ['DIMASZ', 41], ['DIMTXT', 140], ['DIMGAP', 147]];

// Versions from which the header holds these variables.
const kMeasurementFrom = 'AC1014';
const kInsunitsFrom = 'AC1015';
// Before this version an entity's colour, like its other optional fields,
// is stored only when a flag bit says so, and blocks are named by their
// place in the block table.
const kHandlesFrom = 'AC1012';
// From this version the library reads a leader's fields after its vertices
// from the wrong place: its box height and width hold the annotation's
// offset, its flags the bits of a coordinate. They are read from the
// drawing's bits where its layout is known (RawLeader.mjs).
const kLeaderFieldsMovedFrom = 'AC1021';

function isModelSpace(name) {
  return /^\*model_space$/i.test(name);
}

function isPaperSpace(name) {
  return /^\*paper_space/i.test(name);
}

// The layout the drawing shows: its entities go to the entities section
// marked as paper space, as a CAD program writes them; the other layouts'
// stay out.
function isActivePaperSpace(name) {
  return /^\*paper_space$/i.test(name);
}

function value(lib, tio, field) {
  try {
    const result = lib.dwg_dynapi_entity_value(tio, field);
    return result && result.success ? result.data : undefined;
  } catch {
    return undefined;
  }
}

function handleOf(lib, object) {
  try {
    return lib.dwg_object_get_handle_object(object).value.toString(16).toUpperCase();
  } catch {
    return '';
  }
}

// Puts an entity where its handle puts it among a block's entities:
// entities are numbered as they are drawn, and touching ones join in that
// order. An old drawing's order is its entity stream's (placeOf), which
// its handles do not follow where the stream jumps.
function insertByHandle(entities, entity, placeOf = other => parseInt(other.handle, 16)) {
  const place = placeOf(entity);
  const at = entities.findIndex(other => placeOf(other) > place);
  entities.splice(at < 0 ? entities.length : at, 0, entity);
}

// Each dimension style's arrow size and scale by its name in capitals, and
// the header's under "" (what a leader's hookline is as long as).
function dimensionStyleSizes(db) {
  const header = db.header ?? {};
  const sizes = new Map([['', { arrowSize: header.DIMASZ, scale: header.DIMSCALE }]]);
  for (const style of db.tables.DIMSTYLE?.entries ?? [])
    if (style.name)
      sizes.set(style.name.toUpperCase(), { arrowSize: style.DIMASZ ?? header.DIMASZ,
                                            scale: style.DIMSCALE ?? header.DIMSCALE });
  return sizes;
}

// An old drawing names each of its anonymous blocks by its kind alone
// ("*D" for every dimension's); a CAD program tells them apart by their
// place in the block table, which it appends, as a dimension names its
// block by that place.
function numberAnonymousBlocks(blocks) {
  let place = 0;
  for (const block of blocks) {
    if (!block.name || isModelSpace(block.name) || isPaperSpace(block.name))
      continue;
    block.storedName = block.name;
    if (/^\*[A-Z]$/i.test(block.name))
      block.name += String(place);
    ++place;
  }
}

export class DrawingWriter {
  // fileBytes: the DWG file as read, for the fields read from its own bits.
  // encodingOf: the text encoding of a DWG code page's number, for 8-bit
  // strings that name their code page.
  constructor(lib, data, out, writeEntity, fileBytes = null, encodingOf = null) {
    this.lib = lib;
    this.fileBytes = fileBytes;
    this.encodingOf = encodingOf;
    this.data = data;
    this.out = out;
    this.writeEntity = writeEntity;
    this.version = lib.dwg_get_version_type(data);
    this.legacyText = !/^AC10(2[1-9]|3\d)$/.test(this.version.hdr || '');
    this.others = 0;
    this.erased = new Set();
    // An old drawing's entity's place in its entity stream (addOldDetails).
    this.oldPlaceOf = undefined;
  }

  write() {
    const db = this.lib.convert(this.data);
    const blocks = db.tables.BLOCK_RECORD.entries;
    const oldEntities = !this.newer(kHandlesFrom);
    if (oldEntities)
      numberAnonymousBlocks(blocks);
    this.context = {
      lib: this.lib,
      data: this.data,
      fileBytes: this.fileBytes,
      legacyText: this.legacyText,
      encodingOf: this.encodingOf,
      blockNames: new Map(blocks.map(block => [String(block.handle).toUpperCase(), block.name])),
      oldEntities,
      leaderFlagsRead: !this.newer(kLeaderFieldsMovedFrom),
      dimensionStyles: dimensionStyleSizes(db),
      oldLayers: this.layerRecords().map(tio => value(this.lib, tio, 'name') ?? ''),
      blockTable: blocks.map(block => block.name).filter(name => name && !isModelSpace(name) && !isPaperSpace(name)),
    };
    if (this.context.oldEntities)
      this.addOldDetails(blocks);
    this.placeUnchained(blocks);
    this.addMissedEntities(blocks);
    this.writeHeader(db.header);
    this.writeTables(db.tables.DIMSTYLE?.entries ?? []);
    this.writeBlocks(blocks);
    this.writeModelSpace(blocks);
    this.out.pair(0, 'EOF');
    const start = new (this.out.constructor)();
    start.comment('DZ-DWG 1');
    start.comment(`others ${this.others}`);
    this.out.prepend(start);
  }

  newer(than) {
    const hdr = this.version.hdr || '';
    return /^AC10\d\d$/.test(hdr) && hdr >= than;
  }

  writeHeader(header) {
    const out = this.out;
    out.pair(0, 'SECTION');
    out.pair(2, 'HEADER');
    out.pair(9, '$ACADVER');
    out.pair(1, 'AC1015');
    if (this.newer(kInsunitsFrom) && Number.isInteger(header.INSUNITS)) {
      out.pair(9, '$INSUNITS');
      out.int(70, header.INSUNITS);
    }
    if (this.newer(kMeasurementFrom) && Number.isInteger(header.MEASUREMENT)) {
      out.pair(9, '$MEASUREMENT');
      out.int(70, header.MEASUREMENT);
    }
    for (const [name, code] of kDimensionVariables)
      if (Number.isFinite(header[name])) {
        out.pair(9, `$${name}`);
        out.real(code, header[name]);
      }
    out.pair(0, 'ENDSEC');
  }

  // The raw records of one table kind, in the drawing's order.
  records(type) {
    const lib = this.lib;
    const found = [];
    const count = lib.dwg_get_num_objects(this.data);
    for (let i = 0; i < count; ++i) {
      const object = lib.dwg_get_object(this.data, i);
      if (object && lib.dwg_object_get_fixedtype(object) === type) {
        const tio = lib.dwg_object_to_object_tio(object);
        if (tio)
          found.push(tio);
      }
    }
    return found;
  }

  writeTables(dimensionStyles) {
    const out = this.out;
    out.pair(0, 'SECTION');
    out.pair(2, 'TABLES');
    this.writeLayers();
    this.writeStyles();
    this.writeDimensionStyles(dimensionStyles);
    out.pair(0, 'ENDSEC');
  }

  // The sizes that draw tolerances and leaders (a dimension is drawn by
  // its block).
  writeDimensionStyles(styles) {
    const out = this.out;
    const named = styles.filter(style => style.name);
    out.pair(0, 'TABLE');
    out.pair(2, 'DIMSTYLE');
    out.int(70, named.length);
    for (const style of named) {
      out.pair(0, 'DIMSTYLE');
      out.pair(100, 'AcDbSymbolTableRecord');
      out.pair(100, 'AcDbDimStyleTableRecord');
      out.text(2, style.name);
      out.int(70, 0);
      for (const [name, code] of kDimensionVariables)
        if (Number.isFinite(style[name]))
          out.real(code, style[name]);
    }
    out.pair(0, 'ENDTAB');
  }

  // The layers in the order of the layer table's control record (the
  // order a DXF file lists them), then any the control does not name.
  layerRecords() {
    const lib = this.lib;
    const records = this.records(51 /* LAYER */);
    const control = this.records(50 /* LAYER_CONTROL */)[0];
    if (!control)
      return records;
    const ordered = [];
    try {
      const count = value(lib, control, 'num_entries') ?? 0;
      const refs = lib.dwg_ptr_to_object_ref_ptr_array(value(lib, control, 'entries'), count);
      for (const ref of refs) {
        const object = lib.dwg_ref_get_object(ref);
        const tio = object ? lib.dwg_object_to_object_tio(object) : 0;
        if (tio && records.includes(tio) && !ordered.includes(tio))
          ordered.push(tio);
      }
    } catch {
      return records;
    }
    return ordered.concat(records.filter(tio => !ordered.includes(tio)));
  }

  writeLayers() {
    const lib = this.lib;
    const out = this.out;
    const seen = new Set();
    const layers = [];
    for (const tio of this.layerRecords()) {
      const name = value(lib, tio, 'name') ?? '';
      if (!name || seen.has(name.toUpperCase()))
        continue;
      seen.add(name.toUpperCase());
      layers.push({ tio, name });
    }
    out.pair(0, 'TABLE');
    out.pair(2, 'LAYER');
    out.int(70, layers.length);
    for (const { tio, name } of layers) {
      const flag = value(lib, tio, 'flag') ?? 0;
      const color = value(lib, tio, 'color') ?? {};
      let index = Math.abs(color.index ?? 7);
      const method = color.method ?? 0;
      let rgb = -1;
      if (method === 0xc3)
        index = color.rgb & 0xff;
      else if (method === 0xc2)
        rgb = color.rgb & 0xffffff;
      if (!(index >= 1 && index <= 255))
        index = 7;
      const off = value(lib, tio, 'off') || (color.index ?? 0) < 0;
      out.pair(0, 'LAYER');
      out.pair(100, 'AcDbSymbolTableRecord');
      out.pair(100, 'AcDbLayerTableRecord');
      out.text(2, name);
      out.int(70, flag & (kLayerFrozen | kLayerLocked));
      out.int(62, off ? -index : index);
      if (rgb >= 0)
        out.int(420, rgb);
      out.text(6, 'CONTINUOUS');
    }
    out.pair(0, 'ENDTAB');
  }

  writeStyles() {
    const lib = this.lib;
    const out = this.out;
    const styles = this.records(53 /* STYLE */)
      .map(tio => ({ tio, name: value(lib, tio, 'name') ?? '' }))
      .filter(style => style.name);
    out.pair(0, 'TABLE');
    out.pair(2, 'STYLE');
    out.int(70, styles.length);
    for (const { tio, name } of styles) {
      const flag = value(lib, tio, 'flag') ?? 0;
      out.pair(0, 'STYLE');
      out.pair(100, 'AcDbSymbolTableRecord');
      out.pair(100, 'AcDbTextStyleTableRecord');
      out.text(2, name);
      out.int(70, flag & kStyleShapeFile);
      out.real(40, value(lib, tio, 'text_size'));
      out.real(41, value(lib, tio, 'width_factor') || 1);
      out.real(50, ((value(lib, tio, 'oblique_angle') ?? 0) * 180) / Math.PI);
      out.int(71, value(lib, tio, 'generation') ?? 0);
      out.text(3, value(lib, tio, 'font_file') ?? '');
      out.text(4, value(lib, tio, 'bigfont_file') ?? '');
      this.writeOwnExtendedData(tio);
    }
    out.pair(0, 'ENDTAB');
  }

  // The record's runs of the CAD program's extended data, where a DXF
  // record ends. A handle item is left out: its DXF form names the object
  // the handle points at, and the reader takes only a style's family and
  // flags.
  writeOwnExtendedData(tio) {
    const out = this.out;
    for (const run of rawExtendedData(this.context, tio)) {
      if (run.application.toUpperCase() !== kOwnApplication)
        continue;
      out.text(1001, run.application);
      for (const { code, value: item } of run.items) {
        if (code === 1000 || code === 1002)
          out.text(code, item);
        else if (code === 1004)
          out.pair(code, Array.from(item, byte => byte.toString(16).padStart(2, '0').toUpperCase()).join(''));
        else if (code >= 1010 && code <= 1013)
          out.point(code, item);
        else if (code >= 1040 && code <= 1042)
          out.real(code, item);
        else if (code === 1070 || code === 1071)
          out.int(code, item);
      }
    }
  }

  writeBlocks(blocks) {
    const out = this.out;
    out.pair(0, 'SECTION');
    out.pair(2, 'BLOCKS');
    for (const block of blocks) {
      if (!block.name || isModelSpace(block.name) || isPaperSpace(block.name))
        continue;
      out.pair(0, 'BLOCK');
      out.pair(100, 'AcDbEntity');
      out.text(8, '0');
      out.pair(100, 'AcDbBlockBegin');
      out.text(2, block.name);
      out.int(70, block.flags ?? 0);
      out.point(10, block.basePoint ?? { x: 0, y: 0, z: 0 });
      out.text(3, block.name);
      for (const entity of block.entities ?? [])
        this.entity(entity);
      out.pair(0, 'ENDBLK');
      out.pair(100, 'AcDbEntity');
      out.text(8, '0');
      out.pair(100, 'AcDbBlockEnd');
    }
    out.pair(0, 'ENDSEC');
  }

  writeModelSpace(blocks) {
    const out = this.out;
    out.pair(0, 'SECTION');
    out.pair(2, 'ENTITIES');
    for (const block of blocks)
      if (isModelSpace(block.name))
        for (const entity of block.entities ?? [])
          this.entity(entity);
    for (const block of blocks)
      if (isActivePaperSpace(block.name))
        for (const entity of block.entities ?? [])
          this.entity({ ...entity, paperSpace: true });
    out.pair(0, 'ENDSEC');
  }

  entity(entity) {
    if (!this.writeEntity(this.out, entity, this.context))
      ++this.others;
  }

  // What the database leaves out of an old drawing: the blocks' base
  // points, which only the BLOCK entities hold, the inserts' attributes and
  // the polylines' vertices, which follow their owner up to its SEQEND, the
  // blocks defined among the entities (OldInlineBlocks.mjs), and the
  // inserts' blocks and scales as their records hold them (OldInserts.mjs);
  // and what it keeps that the drawing erased. The entities go in the order
  // the drawing holds them (the database puts those its entity section
  // jumps to last).
  addOldDetails(blocks) {
    const lib = this.lib;
    const bases = new Map();
    const attribs = new Map();
    const vertices = new Map();
    const erased = new Set();
    const position = new Map();
    const inlineBlocks = new OldInlineBlocks(lib);
    const insertReader = new OldInsertReader(lib, this.data, this.fileBytes, handleOf);
    const insertFields = new Map();
    let insert = null;
    let polyline = null;
    for (const object of oldEntityStream(lib, this.data)) {
      const name = object ? lib.dwg_object_get_name(object)?.data : '';
      const handle = handleOf(lib, object);
      position.set(handle, position.size);
      const isErased = name && lib.dwg_object_get_supertype(object) === 0 &&
                       (lib.dwg_object_get_type(object) & kOldErased) !== 0;
      inlineBlocks.see(object, isErased ? '' : name, handle);
      if (isErased) {
        erased.add(handle);
        insert = polyline = null;
      } else if (name === 'BLOCK') {
        const tio = lib.dwg_object_to_entity_tio(object);
        const blockName = value(lib, tio, 'name');
        const base = value(lib, tio, 'base_pt');
        if (blockName && base)
          bases.set(blockName, { x: base.x, y: base.y, z: base.z ?? 0 });
      } else if (name === 'INSERT') {
        insert = [];
        attribs.set(handle, insert);
        insertFields.set(handle, insertReader.read(object));
      } else if (name === 'ATTRIB' && insert) {
        insert.push(rawAttribute(lib, object, this.legacyText));
      } else if (/^POLYLINE_(2D|3D)$/.test(name)) {
        polyline = [];
        vertices.set(handleOf(lib, object), polyline);
      } else if (/^VERTEX_(2D|3D)$/.test(name) && polyline) {
        polyline.push(rawVertex(lib, object));
      } else if (name !== 'JUMP') {
        insert = polyline = null;
      }
    }
    this.erased = erased;
    this.inlineOwnerOf = inlineBlocks.ownerOf;
    this.context.oldVertices = vertices;
    inlineBlocks.apply(blocks);
    const placeOf = entity => position.get(String(entity.handle).toUpperCase()) ?? Infinity;
    this.oldPlaceOf = placeOf;
    for (const block of blocks) {
      const stored = block.storedName ?? block.name;
      if (bases.has(stored))
        block.basePoint = bases.get(stored);
      block.entities = (block.entities ?? []).filter(entity => !erased.has(String(entity.handle).toUpperCase()));
      block.entities.sort((a, b) => placeOf(a) - placeOf(b));
      block.entities = block.entities.map(entity => entity.type !== 'INSERT' ? entity :
        withOldInsertFields(entity, insertFields.get(String(entity.handle).toUpperCase()), this.context.blockNames));
      for (const entity of block.entities)
        if (entity.type === 'INSERT' && (entity.attribs ?? []).length === 0 && attribs.get(entity.handle)?.length)
          entity.attribs = attribs.get(entity.handle);
    }
  }

  // The database appends what a block's chain of entities does not reach
  // at the block's end; each goes back where its handle puts it among the
  // chained ones, as a left-out entity does.
  placeUnchained(blocks) {
    const lib = this.lib;
    for (const block of blocks) {
      const entities = block.entities ?? [];
      let header = null;
      try {
        header = lib.dwg_resolve_handle(this.data, BigInt(`0x${block.handle}`));
      } catch {
        continue;
      }
      if (!header || entities.length < 2)
        continue;
      const chained = new Set();
      for (let next = lib.get_first_owned_entity(header); next; next = lib.get_next_owned_entity(header, next))
        chained.add(handleOf(lib, next));
      if (chained.size === 0)
        continue;
      const placed = entities.filter(entity => chained.has(String(entity.handle).toUpperCase()));
      for (const entity of entities)
        if (!chained.has(String(entity.handle).toUpperCase()))
          insertByHandle(placed, entity);
      block.entities = placed;
    }
  }

  // The entities of each block that the database left out, from the raw
  // objects: each goes at the end of its block as a raw record.
  addMissedEntities(blocks) {
    const lib = this.lib;
    const known = new Set();
    const byHandle = new Map();
    for (const block of blocks) {
      byHandle.set(String(block.handle).toUpperCase(), block);
      for (const entity of block.entities ?? []) {
        known.add(String(entity.handle).toUpperCase());
        for (const attrib of entity.attribs ?? [])
          known.add(String(attrib.handle).toUpperCase());
      }
    }
    const count = lib.dwg_get_num_objects(this.data);
    for (let i = 0; i < count; ++i) {
      const object = lib.dwg_get_object(this.data, i);
      if (!object || lib.dwg_object_get_supertype(object) !== 0)
        continue;
      const handle = handleOf(lib, object);
      if (known.has(handle) || this.erased.has(handle))
        continue;
      const record = rawEntityRecord(lib, object);
      if (!record)
        continue;
      const owner = this.ownerOf(object, byHandle);
      if (!owner || (isPaperSpace(owner.name) && !isActivePaperSpace(owner.name)))
        continue;
      owner.entities = owner.entities ?? [];
      insertByHandle(owner.entities, record, this.oldPlaceOf);
    }
  }

  ownerOf(object, byHandle) {
    const lib = this.lib;
    const inline = this.inlineOwnerOf?.get(handleOf(lib, object));
    if (inline)
      return inline;
    try {
      const entity = lib.dwg_object_to_entity(object);
      const owner = lib.dwg_object_entity_get_ownerhandle_object(entity);
      const handle = owner.absolute_ref.toString(16).toUpperCase();
      if (byHandle.has(handle))
        return byHandle.get(handle);
      // Entities of old versions are owned by model space unless a block
      // holds them (their entity mode says which).
      const entmode = value(lib, lib.dwg_object_to_entity_tio(object), 'entmode');
      if (entmode === 2 || entmode === undefined)
        for (const block of byHandle.values())
          if (isModelSpace(block.name))
            return block;
    } catch {
      return null;
    }
    return null;
  }
}
