// An insert of a drawing before R13, read from its record in the file,
// where the library leaves its block unnamed or its scale at 0 (a scale
// the record does not store is 1).
//
// From R2.0 an entity's record is: its kind (a byte), its flags (a byte),
// its size in bytes from its kind on (16 bits), its layer's place in the
// layer table (16 bits), its option bits (16 bits); then the fields its
// flags announce, in this order: a byte of extras (paper space), the
// extended data the extras announce (a 16-bit size, then the data), colour
// (a byte), line type (its place: a byte, 16 bits from R11), elevation and
// thickness (doubles), handle (a byte for its length, then its bytes), the
// viewport the extras announce (16 bits); then the entity's own fields.
// From R11 a 16-bit check ends the record. Values are little-endian.
//
// An insert's own fields: its block's place in the block table (16 bits),
// its point (x and y), then as its option bits say: x scale, y scale,
// rotation (radians), z scale, column and row counts (16 bits), column and
// row spacing, extrusion (three doubles).
//
// The block table's header stands at 0x2c: entry size and count (16 bits
// each), flags (16 bits) and the entries' address (32 bits). The library
// keeps each block table entry it read at that entry's address, which is
// how a place in the table finds the library's block.

import { DwgBits } from './DwgBits.mjs';
import { versionOf } from './DwgObjectBytes.mjs';

// The versions whose entity records carry the header above; R1.x records
// have none, and their inserts name their block in the record (the library
// reads those).
const kRecordLayouts = new Map([
  ['AC1.50', { lineTypeBytes: 1, checkWord: false }], ['AC2.10', { lineTypeBytes: 1, checkWord: false }],
  ['AC1001', { lineTypeBytes: 1, checkWord: false }], ['AC1002', { lineTypeBytes: 1, checkWord: false }],
  ['AC1003', { lineTypeBytes: 1, checkWord: false }], ['AC1004', { lineTypeBytes: 1, checkWord: false }],
  ['AC1006', { lineTypeBytes: 1, checkWord: false }], ['AC1009', { lineTypeBytes: 2, checkWord: true }],
]);

const kInsertKind = 14;
// Kind, flags, size, layer and option bits.
const kRecordHeaderBytes = 8;
const kCheckWordBytes = 2;

const kHasColour = 0x01;
const kHasLineType = 0x02;
const kHasElevation = 0x04;
const kHasThickness = 0x08;
const kHasHandle = 0x20;
const kHasExtras = 0x40;
const kExtrasHaveData = 0x02;
const kExtrasHaveViewport = 0x04;

const kHasXScale = 0x01;
const kHasYScale = 0x02;
const kHasRotation = 0x04;
const kHasZScale = 0x08;
const kHasColumnCount = 0x10;
const kHasRowCount = 0x20;
const kHasColumnSpacing = 0x40;
const kHasRowSpacing = 0x80;
const kHasExtrusion = 0x100;

const kBlockTableHeader = 0x2c;
// A block table entry holds at least its flag byte and 32-byte name.
const kSmallestBlockEntry = 33;

// The library's object record begins with the record's size and its address
// in the file (32-bit words in WebAssembly).
const kRecordSizeWord = 0;
const kRecordAddressWord = 1;

function u16(bytes, at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

function u32(bytes, at) {
  return u16(bytes, at) + u16(bytes, at + 2) * 0x10000;
}

function skip(bits, count) {
  if (bits.at + count * 8 > bits.end)
    throw new RangeError('past the end of the record');
  bits.at += count * 8;
}

// The insert's fields from its record at `address`, `size` bytes long, or
// null where the bytes there are no insert record of that size, or one
// whose fields do not end where the record does.
export function readOldInsert(bytes, version, address, size) {
  const layout = kRecordLayouts.get(version);
  if (!layout || !(address >= 0) || size < kRecordHeaderBytes || address + size > bytes.length)
    return null;
  const end = address + size - (layout.checkWord ? kCheckWordBytes : 0);
  const bits = new DwgBits(bytes, address * 8, end * 8);
  try {
    if (bits.rc() !== kInsertKind)
      return null;
    const flags = bits.rc();
    if (bits.rs() !== size)
      return null;
    bits.rs();
    const options = bits.rs();
    const extras = flags & kHasExtras ? bits.rc() : 0;
    if (extras & kExtrasHaveData)
      skip(bits, bits.rs());
    if (flags & kHasColour)
      skip(bits, 1);
    if (flags & kHasLineType)
      skip(bits, layout.lineTypeBytes);
    const elevation = flags & kHasElevation ? bits.rd() : 0;
    if (flags & kHasThickness)
      skip(bits, 8);
    if (flags & kHasHandle)
      skip(bits, bits.rc());
    if (extras & kExtrasHaveViewport)
      skip(bits, 2);
    const has = bit => (options & bit) !== 0;
    const insert = { blockIndex: bits.rs(), insertionPoint: { x: bits.rd(), y: bits.rd(), z: elevation } };
    insert.xScale = has(kHasXScale) ? bits.rd() : 1;
    insert.yScale = has(kHasYScale) ? bits.rd() : 1;
    insert.rotation = has(kHasRotation) ? bits.rd() : 0;
    insert.zScale = has(kHasZScale) ? bits.rd() : 1;
    insert.columnCount = has(kHasColumnCount) ? bits.rs() : 1;
    insert.rowCount = has(kHasRowCount) ? bits.rs() : 1;
    insert.columnSpacing = has(kHasColumnSpacing) ? bits.rd() : 0;
    insert.rowSpacing = has(kHasRowSpacing) ? bits.rd() : 0;
    if (has(kHasExtrusion))
      insert.extrusionDirection = { x: bits.rd(), y: bits.rd(), z: bits.rd() };
    // The fields fill the record exactly; a record laid out otherwise than
    // read here is not taken, so that a misread never moves an insert.
    if (bits.at !== bits.end)
      return null;
    const direction = insert.extrusionDirection ?? { x: 0, y: 0, z: 1 };
    const numbers = [insert.insertionPoint.x, insert.insertionPoint.y, elevation, insert.xScale, insert.yScale,
                     insert.zScale, insert.rotation, insert.columnSpacing, insert.rowSpacing, direction.x,
                     direction.y, direction.z];
    return numbers.every(Number.isFinite) ? insert : null;
  } catch {
    return null;
  }
}

// The block table's entries as the file lays them out: { address, size,
// count }, or null where it holds no table inside the file.
export function oldBlockTable(bytes) {
  if (!kRecordLayouts.has(versionOf(bytes)) || bytes.length < kBlockTableHeader + 10)
    return null;
  const size = u16(bytes, kBlockTableHeader);
  const count = u16(bytes, kBlockTableHeader + 2);
  const address = u32(bytes, kBlockTableHeader + 6);
  if (count > 0 && (size < kSmallestBlockEntry || address + count * size > bytes.length))
    return null;
  return { address, size, count };
}

function recordWords(lib, object) {
  const heap = lib.wasmInstance?.HEAPU32;
  if (!heap || !object)
    return null;
  return { size: heap[(object >>> 2) + kRecordSizeWord], address: heap[(object >>> 2) + kRecordAddressWord] };
}

// Reads inserts of one drawing: its block table and the library's block
// records by their addresses, laid out once.
export class OldInsertReader {
  constructor(lib, data, fileBytes, handleOf) {
    this.lib = lib;
    this.bytes = fileBytes;
    this.version = fileBytes ? versionOf(fileBytes) : '';
    this.table = fileBytes ? oldBlockTable(fileBytes) : null;
    this.blockAt = new Map();
    if (!this.table)
      return;
    const count = lib.dwg_get_num_objects(data);
    for (let i = 0; i < count; ++i) {
      const object = lib.dwg_get_object(data, i);
      if (object && lib.dwg_object_get_name(object)?.data === 'BLOCK_HEADER')
        this.blockAt.set(recordWords(lib, object)?.address, handleOf(lib, object));
    }
  }

  // The insert's fields from the file, with blockHandle: the handle of the
  // library's block record its place in the table names, '' where the
  // table has no such place or the library no record there. Null where the
  // file's record cannot be read.
  read(object) {
    const record = this.bytes ? recordWords(this.lib, object) : null;
    const insert = record ? readOldInsert(this.bytes, this.version, record.address, record.size) : null;
    if (!insert || !this.table)
      return null;
    const { address, size, count } = this.table;
    insert.blockHandle = insert.blockIndex < count ? this.blockAt.get(address + insert.blockIndex * size) ?? '' : '';
    return insert;
  }
}

// The database's insert with what the file's record says: its block where
// the library names none, its placement and scale. Without a record, a
// scale the library left at 0 is one the drawing did not store: 1.
export function withOldInsertFields(entity, insert, blockNames) {
  if (!insert)
    return { ...entity, xScale: entity.xScale || 1, yScale: entity.yScale || 1, zScale: entity.zScale || 1 };
  const { blockIndex, blockHandle, ...fields } = insert;
  return { ...entity, ...fields, name: entity.name || blockNames.get(blockHandle) || '' };
}
