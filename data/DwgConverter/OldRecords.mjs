// The entity records of a drawing before R13, read from the file where the
// library misreads or drops a field (OldInserts.mjs, OldRecordReader.mjs).
//
// From R2.0 an entity's record is: its kind (a byte), its flags (a byte),
// its size in bytes from its kind on (16 bits), its layer's place in the
// layer table (16 bits), its option bits (16 bits); then the fields its
// flags announce, in this order: a byte of extras (paper space), the
// extended data the extras announce (a 16-bit size, then the data), colour
// (a byte), line type (its place: a byte, 16 bits from R11), elevation and
// thickness (doubles), handle (a byte for its length, then its bytes), the
// viewport the extras announce (16 bits); then the entity's own fields.
// From R11 a check word ends the record: a CRC-16 (polynomial 0xA001,
// bits taken lowest first) seeded with 0xC0C1, over the record before it.
// Values are little-endian.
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

// Kind, flags, size, layer and option bits.
const kRecordHeaderBytes = 8;
const kCheckWordBytes = 2;
const kCheckWordSeed = 0xc0c1;
const kCheckWordPolynomial = 0xa001;

const kHasColour = 0x01;
const kHasLineType = 0x02;
const kHasElevation = 0x04;
const kHasThickness = 0x08;
const kHasHandle = 0x20;
const kHasExtras = 0x40;
const kExtrasHaveData = 0x02;
const kExtrasHaveViewport = 0x04;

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

export function skipBytes(bits, count) {
  if (bits.at + count * 8 > bits.end)
    throw new RangeError('past the end of the record');
  bits.at += count * 8;
}

export function oldRecordLayout(version) {
  return kRecordLayouts.get(version) ?? null;
}

// Where the library read an object from: { address, size } in the file,
// or null.
export function recordWords(lib, object) {
  const heap = lib.wasmInstance?.HEAPU32;
  if (!heap || !object)
    return null;
  return { size: heap[(object >>> 2) + kRecordSizeWord], address: heap[(object >>> 2) + kRecordAddressWord] };
}

// Whether the record of `size` bytes at `address` ends with the check word
// of its bytes.
export function checkWordHolds(bytes, address, size) {
  if (!(address >= 0) || size < kRecordHeaderBytes + kCheckWordBytes || address + size > bytes.length)
    return false;
  let crc = kCheckWordSeed;
  for (let at = address; at < address + size - kCheckWordBytes; ++at) {
    crc ^= bytes[at];
    for (let bit = 0; bit < 8; ++bit)
      crc = crc & 1 ? (crc >>> 1) ^ kCheckWordPolynomial : crc >>> 1;
  }
  return crc === u16(bytes, address + size - kCheckWordBytes);
}

// The record of `kind` at `address`, `size` bytes long, read up to the
// entity's own fields: { bits (at those fields, ending before the check
// word), options, elevation }, or null where the bytes there are no such
// record. Throws a RangeError where its common fields run past its end.
export function openOldRecord(bytes, version, address, size, kind) {
  const layout = kRecordLayouts.get(version);
  if (!layout || !(address >= 0) || size < kRecordHeaderBytes || address + size > bytes.length)
    return null;
  const end = address + size - (layout.checkWord ? kCheckWordBytes : 0);
  const bits = new DwgBits(bytes, address * 8, end * 8);
  if (bits.rc() !== kind)
    return null;
  const flags = bits.rc();
  if (bits.rs() !== size)
    return null;
  bits.rs();
  const options = bits.rs();
  const extras = flags & kHasExtras ? bits.rc() : 0;
  if (extras & kExtrasHaveData)
    skipBytes(bits, bits.rs());
  if (flags & kHasColour)
    skipBytes(bits, 1);
  if (flags & kHasLineType)
    skipBytes(bits, layout.lineTypeBytes);
  const elevation = flags & kHasElevation ? bits.rd() : 0;
  if (flags & kHasThickness)
    skipBytes(bits, 8);
  if (flags & kHasHandle)
    skipBytes(bits, bits.rc());
  if (extras & kExtrasHaveViewport)
    skipBytes(bits, 2);
  return { bits, options, elevation };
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

// Where the file's sections before R13 lie: its blocks section, whose
// entities are those of the block definitions.
export function oldBlocksSection(bytes) {
  if (!kRecordLayouts.has(versionOf(bytes)) || bytes.length < 0x24)
    return null;
  const start = u32(bytes, 0x1c);
  return { start, end: start + (u32(bytes, 0x20) & 0xffffff) };
}
