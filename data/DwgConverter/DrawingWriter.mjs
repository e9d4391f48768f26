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
// when even their kind is unknown. From R13 on, an object whose check word
// fails (ObjectMapCheck.mjs) is left out and counted as damaged.

import { kDamaged, kUnreadBlock } from './DxfOut.mjs';
import { rawExtendedData } from './RawExtendedData.mjs';
import { fixText, oldEntityStream, rawAttribute, rawCommonValue, rawEntityRecord, rawVertex } from './RawEntities.mjs';
import { OldInlineBlocks } from './OldInlineBlocks.mjs';
import { withOldInsertFields } from './OldInserts.mjs';
import { OldRecordReader } from './OldRecordReader.mjs';
import { OldSequences } from './OldSequences.mjs';

const kLayerFrozen = 1;
const kLayerLocked = 4;
// A block's flags: an external reference (another drawing), and one
// overlaid rather than attached.
const kExternalReference = 4;
const kExternalOverlay = 8;
const kOrigin = { x: 0, y: 0, z: 0 };
const kStyleShapeFile = 1;
// The CAD program's own extended data: on a text style, the family and
// flags of a font the style names by family alone (its font file empty).
const kOwnApplication = 'ACAD';

// An old drawing keeps an erased entity in its entity section with this
// bit set in its kind: the drawing no longer holds it.
const kOldErased = 0x80;
// The library's entity mode of an old drawing's entity of its blocks
// section: part of a block definition, never of model space.
const kBlocksSection = 3;
// The records an old drawing writes with the entity before them, which
// are nothing without it: a damaged one leaves its owner out.
const kOwnedRecords = /^(VERTEX_(2D|3D)|ATTRIB|SEQEND)$/;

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

// An old drawing's blocks by their place in its block table (as the file
// lays the table out, else in the library's order), a block that lost its
// name keeping its place.
function oldBlockPlaces(blocks, placeInFile) {
  const places = new Map();
  let place = 0;
  for (const block of blocks) {
    if (isModelSpace(block.name ?? '') || isPaperSpace(block.name ?? ''))
      continue;
    places.set(block, placeInFile.get(String(block.handle).toUpperCase()) ?? place);
    ++place;
  }
  return places;
}

// An old drawing names each of its anonymous blocks by its kind alone
// ("*D" for every dimension's); a CAD program tells them apart by their
// place in the block table, which it appends, as a dimension names its
// block by that place.
function numberAnonymousBlocks(places) {
  for (const [block, place] of places) {
    block.storedName = block.name;
    if (/^\*[A-Z]$/i.test(block.name ?? ''))
      block.name += String(place);
  }
}

// The block names by place in the table ('' for a place whose block has
// no name).
function blockTableNames(places) {
  const names = [];
  for (const [block, place] of places)
    names[place] = block.name ?? '';
  return Array.from(names, name => name ?? '');
}

export class DrawingWriter {
  // fileBytes: the DWG file as read, for the fields read from its own bits.
  // encodingOf: the text encoding of a DWG code page's number, for 8-bit
  // strings that name their code page. objectCheck: what ObjectMapCheck.mjs
  // found of the objects the library gave (null before R13).
  constructor(lib, data, out, writeEntity, fileBytes = null, encodingOf = null, objectCheck = null) {
    this.lib = lib;
    this.fileBytes = fileBytes;
    this.encodingOf = encodingOf;
    this.data = data;
    this.out = out;
    this.writeEntity = writeEntity;
    this.version = lib.dwg_get_version_type(data);
    this.legacyText = !/^AC10(2[1-9]|3\d)$/.test(this.version.hdr || '');
    this.objectCheck = objectCheck;
    this.others = 0;
    // Records left out for a damaged field or a failed check.
    this.damaged = 0;
    // Dimensions left out because the conversion could not tell their block.
    this.unreadDimensionBlocks = 0;
    // Objects the drawing's object map lists that the library did not give.
    this.lost = objectCheck?.lost ?? 0;
    // Entities written to model space.
    this.drawn = 0;
    // Entities the drawing erased, or that are left out for damage.
    this.leftOut = new Set();
    // An old drawing's entity's place in its entity stream (addOldDetails).
    this.oldPlaceOf = undefined;
  }

  write() {
    const db = this.lib.convert(this.data);
    const blocks = db.tables.BLOCK_RECORD.entries;
    const oldEntities = !this.newer(kHandlesFrom);
    this.oldRecords = oldEntities ? new OldRecordReader(this.lib, this.data, this.fileBytes, handleOf) : null;
    const places = oldEntities ? oldBlockPlaces(blocks, this.oldRecords.places()) : new Map();
    if (oldEntities)
      numberAnonymousBlocks(places);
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
      blockTable: blockTableNames(places),
    };
    if (this.context.oldEntities)
      this.addOldDetails(blocks);
    this.leaveOutDamagedObjects(blocks);
    this.placeUnchained(blocks);
    this.addMissedEntities(blocks);
    this.writeHeader(db.header);
    this.writeTables(db.tables.DIMSTYLE?.entries ?? []);
    this.writeBlocks(blocks);
    this.writeModelSpace(blocks);
    this.out.pair(0, 'EOF');
    const start = new (this.out.constructor)();
    start.comment('DZ-DWG 3');
    start.comment(`others ${this.others}`);
    start.comment(`damaged ${this.damaged}`);
    start.comment(`dimension-blocks ${this.unreadDimensionBlocks}`);
    start.comment(`lost ${this.lost}`);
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
      if (object && lib.dwg_object_get_fixedtype(object) === type && !this.isDamaged(object)) {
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
    const seen = new Set();
    const layers = [];
    for (const tio of this.layerRecords()) {
      const name = value(lib, tio, 'name') ?? '';
      if (!name || seen.has(name.toUpperCase()))
        continue;
      seen.add(name.toUpperCase());
      layers.push({ tio, name });
    }
    this.writeTable('LAYER', layers, (out, { tio, name }) => {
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
    });
  }

  writeStyles() {
    const lib = this.lib;
    const styles = this.records(53 /* STYLE */)
      .map(tio => ({ tio, name: value(lib, tio, 'name') ?? '' }))
      .filter(style => style.name);
    this.writeTable('STYLE', styles, (out, { tio, name }) => {
      const flag = value(lib, tio, 'flag') ?? 0;
      out.pair(0, 'STYLE');
      out.pair(100, 'AcDbSymbolTableRecord');
      out.pair(100, 'AcDbTextStyleTableRecord');
      out.text(2, name);
      out.int(70, flag & kStyleShapeFile);
      out.real(40, value(lib, tio, 'text_size'));
      // The library gives 0 for a width factor the drawing does not hold.
      const width = value(lib, tio, 'width_factor');
      out.real(41, width === 0 ? 1 : width ?? 1);
      out.real(50, ((value(lib, tio, 'oblique_angle') ?? 0) * 180) / Math.PI);
      out.int(71, value(lib, tio, 'generation') ?? 0);
      out.text(3, value(lib, tio, 'font_file') ?? '');
      out.text(4, value(lib, tio, 'bigfont_file') ?? '');
      this.writeOwnExtendedData(out, tio);
    });
  }

  // A table of `type` with a record for each item (writeRecord(out,
  // item)); a record with a damaged field is left out and counted.
  writeTable(type, items, writeRecord) {
    const records = new (this.out.constructor)();
    let count = 0;
    for (const item of items) {
      if (records.record(() => writeRecord(records, item)) === kDamaged)
        ++this.damaged;
      else
        ++count;
    }
    this.out.pair(0, 'TABLE');
    this.out.pair(2, type);
    this.out.int(70, count);
    this.out.lines.push(...records.lines);
    this.out.pair(0, 'ENDTAB');
  }

  // The record's runs of the CAD program's extended data, where a DXF
  // record ends. A handle item is left out: its DXF form names the object
  // the handle points at, and the reader takes only a style's family and
  // flags.
  writeOwnExtendedData(out, tio) {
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
      let entities = block.entities ?? [];
      if (out.record(() => this.beginBlock(block, block.basePoint ?? kOrigin)) === kDamaged) {
        // A block whose base point is damaged cannot place what it holds:
        // it stays empty, so that its inserts draw nothing.
        ++this.damaged;
        this.beginBlock(block, kOrigin);
        entities = [];
      }
      for (const entity of entities)
        this.entity(entity);
      out.pair(0, 'ENDBLK');
      out.pair(100, 'AcDbEntity');
      out.text(8, '0');
      out.pair(100, 'AcDbBlockEnd');
    }
    out.pair(0, 'ENDSEC');
  }

  // A block's BLOCK record; an external reference's (its flags say so)
  // names the drawing it stands for.
  beginBlock(block, basePoint) {
    const out = this.out;
    const flags = block.flags ?? 0;
    const reference = flags & (kExternalReference | kExternalOverlay);
    out.pair(0, 'BLOCK');
    out.pair(100, 'AcDbEntity');
    out.text(8, '0');
    out.pair(100, 'AcDbBlockBegin');
    out.text(2, block.name);
    out.int(70, reference ? flags | kExternalReference : flags);
    out.point(10, basePoint);
    out.text(3, block.name);
    if (reference)
      out.text(1, this.referencePath(block));
    return true;
  }

  // The path of the drawing an external reference's block stands for.
  referencePath(block) {
    const lib = this.lib;
    try {
      const header = lib.dwg_resolve_handle(this.data, BigInt(`0x${block.handle}`));
      const path = header ? value(lib, lib.dwg_object_to_object_tio(header), 'xref_pname') : '';
      return fixText(typeof path === 'string' ? path : '', this.legacyText);
    } catch {
      return '';
    }
  }

  writeModelSpace(blocks) {
    const out = this.out;
    out.pair(0, 'SECTION');
    out.pair(2, 'ENTITIES');
    for (const block of blocks)
      if (isModelSpace(block.name))
        for (const entity of block.entities ?? [])
          if (this.entity(entity))
            ++this.drawn;
    for (const block of blocks)
      if (isActivePaperSpace(block.name))
        for (const entity of block.entities ?? [])
          this.entity({ ...entity, paperSpace: true });
    out.pair(0, 'ENDSEC');
  }

  // Writes the entity; whether it was written.
  entity(entity) {
    const written = this.out.record(() => this.writeEntity(this.out, entity, this.context));
    if (written === kDamaged)
      ++this.damaged;
    else if (written === kUnreadBlock)
      ++this.unreadDimensionBlocks;
    else if (!written)
      ++this.others;
    return Boolean(written) && written !== kDamaged && written !== kUnreadBlock;
  }

  // Whether the object's bytes fail their check word.
  isDamaged(object) {
    return Boolean(this.objectCheck?.damaged.has(handleOf(this.lib, object)));
  }

  // The objects whose bytes fail their check word: an entity is left out
  // with the entity it belongs to (an attribute's insert, a vertex's
  // polyline), a table record is left out of its table (records()); each
  // is counted once.
  leaveOutDamagedObjects(blocks) {
    const damaged = this.objectCheck?.damaged;
    if (!damaged || damaged.size === 0)
      return;
    const counted = new Set();
    for (const handle of damaged) {
      const owner = this.owningEntity(handle) ?? handle;
      counted.add(owner);
      this.leftOut.add(owner);
    }
    this.damaged += counted.size;
    for (const block of blocks)
      block.entities = (block.entities ?? []).filter(entity => !this.leftOut.has(String(entity.handle).toUpperCase()));
  }

  // The handle of the entity that owns the entity of that handle (an
  // insert its attribute, a polyline its vertex), or null.
  owningEntity(handle) {
    const lib = this.lib;
    try {
      const object = lib.dwg_resolve_handle(this.data, BigInt(`0x${handle}`));
      if (!object || lib.dwg_object_get_supertype(object) !== 0)
        return null;
      const owner = lib.dwg_object_entity_get_ownerhandle_object(lib.dwg_object_to_entity(object));
      const ownerHandle = owner.absolute_ref.toString(16).toUpperCase();
      const ownerObject = lib.dwg_resolve_handle(this.data, BigInt(`0x${ownerHandle}`));
      return ownerObject && lib.dwg_object_get_supertype(ownerObject) === 0 ? ownerHandle : null;
    } catch {
      return null;
    }
  }

  // What the database leaves out of an old drawing: the blocks' base
  // points, which only the BLOCK entities hold, the inserts' attributes and
  // the polylines' vertices, which follow their owner up to its SEQEND, the
  // blocks defined among the entities (OldInlineBlocks.mjs), and the
  // inserts' and dimensions' blocks and the inserts' scales as their
  // records hold them (OldRecordReader.mjs); and what it keeps that the
  // drawing erased, and that its blocks section defines but no block
  // record holds (never model space's). The entities go in the order the
  // drawing holds them (the database puts those its entity section jumps
  // to last). A damaged record is left out with what it belongs to (a
  // vertex's polyline, an attribute's insert, a block's entities) and
  // counted once, as is a broken vertex sequence (OldSequences.mjs) and a
  // block table that lies elsewhere than its header says.
  addOldDetails(blocks) {
    const lib = this.lib;
    const bases = new Map();
    const attribs = new Map();
    const vertices = new Map();
    const position = new Map();
    const inlineBlocks = new OldInlineBlocks(lib);
    const records = this.oldRecords;
    const insertFields = new Map();
    const dimensionBlocks = new Map();
    const damaged = new Set();
    const blockSectionOnly = new Set();
    const sequences = new OldSequences();
    let owner = '';
    let insert = null;
    let polyline = null;
    let damagedBlock = false;
    // Places count objects, not handles: an entity that stores its own
    // handle may share it with a table record the library numbered.
    let place = 0;
    for (const object of oldEntityStream(lib, this.data)) {
      const name = object ? lib.dwg_object_get_name(object)?.data : '';
      const handle = handleOf(lib, object);
      position.set(handle, place++);
      const isEntity = Boolean(name) && lib.dwg_object_get_supertype(object) === 0;
      const isErased = isEntity && (lib.dwg_object_get_type(object) & kOldErased) !== 0;
      inlineBlocks.see(object, isErased ? '' : name, handle);
      if (isEntity && rawCommonValue(lib, lib.dwg_object_to_entity_tio(object), 'entmode') === kBlocksSection)
        blockSectionOnly.add(handle);
      if (isErased) {
        this.leftOut.add(handle);
        insert = polyline = null;
        continue;
      }
      if (isEntity)
        sequences.see(name, handle);
      // A jump only links sections: a damaged one shows in what follows it.
      if (isEntity && name !== 'JUMP' && records.damaged(object)) {
        damaged.add(kOwnedRecords.test(name) && owner ? owner : handle);
        damagedBlock ||= name === 'BLOCK';
      } else if (damagedBlock && name !== 'ENDBLK') {
        this.leftOut.add(handle);
      }
      if (name === 'ENDBLK')
        damagedBlock = false;
      if (name === 'INSERT') {
        owner = handle;
        insert = [];
        attribs.set(handle, insert);
        const fields = records.insert(object);
        if (fields === kDamaged)
          damaged.add(handle);
        else
          insertFields.set(handle, fields);
      } else if (name === 'ATTRIB' && insert) {
        insert.push(rawAttribute(lib, object, this.legacyText));
      } else if (/^POLYLINE_(2D|3D)$/.test(name)) {
        owner = handle;
        polyline = [];
        vertices.set(handle, polyline);
      } else if (/^VERTEX_(2D|3D)$/.test(name) && polyline) {
        polyline.push(rawVertex(lib, object));
      } else if (name !== 'JUMP') {
        insert = polyline = null;
        owner = '';
        if (name === 'BLOCK') {
          const tio = lib.dwg_object_to_entity_tio(object);
          const blockName = value(lib, tio, 'name');
          const base = value(lib, tio, 'base_pt');
          if (blockName && base)
            bases.set(blockName, { x: base.x, y: base.y, z: base.z ?? 0 });
        } else if (/^DIMENSION/.test(name)) {
          dimensionBlocks.set(handle, records.dimensionBlock(object));
        }
      }
    }
    for (const handle of sequences.damaged)
      damaged.add(handle);
    this.damaged += damaged.size + (records.tableDamaged ? 1 : 0);
    for (const handle of [...damaged, ...sequences.leftOut])
      this.leftOut.add(handle);
    this.inlineOwnerOf = inlineBlocks.ownerOf;
    this.context.oldVertices = vertices;
    inlineBlocks.apply(blocks);
    const placeOf = entity => position.get(String(entity.handle).toUpperCase()) ?? Infinity;
    this.oldPlaceOf = placeOf;
    this.blockSectionOnly = blockSectionOnly;
    const kept = (block, entity) => this.belongs(block, String(entity.handle).toUpperCase());
    for (const block of blocks) {
      const stored = block.storedName ?? block.name;
      if (bases.has(stored))
        block.basePoint = bases.get(stored);
      block.entities = (block.entities ?? []).filter(entity => kept(block, entity));
      block.entities.sort((a, b) => placeOf(a) - placeOf(b));
      block.entities = block.entities.map(entity => this.withOldRecord(entity, insertFields, dimensionBlocks));
      for (const entity of block.entities)
        if (entity.type === 'INSERT' && (entity.attribs ?? []).length === 0 && attribs.get(entity.handle)?.length)
          entity.attribs = attribs.get(entity.handle);
    }
  }

  // Whether the entity of that handle stays in that block: not when left
  // out, nor in model space when the blocks section defines it.
  belongs(block, handle) {
    return !this.leftOut.has(handle) && !(isModelSpace(block.name) && this.blockSectionOnly?.has(handle));
  }

  // An old insert or dimension with the block its record names (none
  // where its place in the block table holds no named block).
  withOldRecord(entity, insertFields, dimensionBlocks) {
    const handle = String(entity.handle).toUpperCase();
    if (entity.type === 'INSERT')
      return withOldInsertFields(entity, insertFields.get(handle), this.context.blockNames);
    const block = dimensionBlocks.get(handle);
    if (entity.type !== 'DIMENSION' || block === null || block === undefined)
      return entity;
    return { ...entity, name: this.context.blockNames.get(block) ?? '', blockFromRecord: true };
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
      if (known.has(handle))
        continue;
      const record = rawEntityRecord(lib, object);
      if (!record)
        continue;
      const owner = this.ownerOf(object, byHandle);
      if (!owner || (isPaperSpace(owner.name) && !isActivePaperSpace(owner.name)) || !this.belongs(owner, handle))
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
      const entmode = rawCommonValue(lib, lib.dwg_object_to_entity_tio(object), 'entmode');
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
