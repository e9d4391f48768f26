// An insert of a drawing before R13, read from its record in the file
// (OldRecords.mjs), where the library leaves its block unnamed or its scale
// at 0 (a scale the record does not store is 1), or reads fields the
// record does not hold.
//
// An insert's own fields: its block's place in the block table (16 bits),
// its point (x and y), then as its option bits say: x scale, y scale,
// rotation (radians), z scale, column and row counts (16 bits), column and
// row spacing, extrusion (three doubles).

import { kDamaged } from './DxfOut.mjs';
import { openOldRecord } from './OldRecords.mjs';

const kInsertKind = 14;

const kHasXScale = 0x01;
const kHasYScale = 0x02;
const kHasRotation = 0x04;
const kHasZScale = 0x08;
const kHasColumnCount = 0x10;
const kHasRowCount = 0x20;
const kHasColumnSpacing = 0x40;
const kHasRowSpacing = 0x80;
const kHasExtrusion = 0x100;

// The insert's fields from its record at `address`, `size` bytes long;
// null where the bytes there are no insert record of that size (the
// library's reading stands), kDamaged where they are one whose fields do
// not end where the record does or are no finite numbers: a misread or a
// damaged field never moves an insert.
export function readOldInsert(bytes, version, address, size) {
  let record;
  try {
    record = openOldRecord(bytes, version, address, size, kInsertKind);
  } catch {
    return kDamaged;
  }
  if (!record)
    return null;
  const { bits, options, elevation } = record;
  try {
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
    if (bits.at !== bits.end)
      return kDamaged;
    const direction = insert.extrusionDirection ?? { x: 0, y: 0, z: 1 };
    const numbers = [insert.insertionPoint.x, insert.insertionPoint.y, elevation, insert.xScale, insert.yScale,
                     insert.zScale, insert.rotation, insert.columnSpacing, insert.rowSpacing, direction.x,
                     direction.y, direction.z];
    return numbers.every(Number.isFinite) ? insert : kDamaged;
  } catch {
    return kDamaged;
  }
}

// A scale the library left at 0 is one the drawing did not store: 1.
function storedScale(scale) {
  return scale === 0 || scale === undefined || scale === null ? 1 : scale;
}

// The database's insert with what the file's record says: its block (the
// one at its place in the block table, none where that place holds no
// named block or the table is damaged: the record decides alone), its
// placement and scale. Without a record, the library's reading stands.
export function withOldInsertFields(entity, insert, blockNames) {
  if (!insert)
    return { ...entity, xScale: storedScale(entity.xScale), yScale: storedScale(entity.yScale),
             zScale: storedScale(entity.zScale) };
  const { blockIndex, blockHandle, ...fields } = insert;
  return { ...entity, ...fields, name: blockNames.get(blockHandle) ?? '', blockFromRecord: true };
}
