// Whether an old drawing's block table (OldRecords.mjs, oldBlockTable)
// lies where its header says. Each entry holds, after its flag byte and
// 32-byte name (and, from R11, a 16-bit count), the place of its block's
// BLOCK record in the blocks section (32 bits, the high byte flagging the
// section). A table read from a moved address gives entries that are none:
// a name with control characters, a place at no BLOCK record or at one
// another entry has; the places the inserts and dimensions name would reach other
// blocks, or none.

import { oldBlocksSection } from './OldRecords.mjs';

const kBlockKind = 12;
// An erased record keeps its kind under this bit.
const kErased = 0x80;
const kPlaceBits = 0xffffff;
const kPlaceAfterName = 33;
const kPlaceAfterNameFromR11 = 35;
const kR11 = 'AC1009';
const kNameAt = 1;
const kNameBytes = 32;
const kFirstLetter = 0x20;
const kDelete = 0x7f;

function u32(bytes, at) {
  return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) + bytes[at + 3] * 0x1000000;
}

// Whether the name at `at` has no control characters up to its end or a
// NUL (a block that lost its name keeps its entry: an empty name is one).
function isName(bytes, at) {
  let length = 0;
  while (length < kNameBytes && bytes[at + length] !== 0) {
    const byte = bytes[at + length];
    if (byte < kFirstLetter || byte === kDelete)
      return false;
    ++length;
  }
  return true;
}

// Whether every entry of `table` ({ address, size, count }) is named and
// points at a BLOCK record of its own inside the blocks section.
export function blockEntriesLand(bytes, version, table) {
  const section = oldBlocksSection(bytes);
  const placeAt = version === kR11 ? kPlaceAfterNameFromR11 : kPlaceAfterName;
  if (!section || table.size < placeAt + 4)
    return table.count === 0;
  const records = new Set();
  for (let place = 0; place < table.count; ++place) {
    const entry = table.address + place * table.size;
    const record = section.start + (u32(bytes, entry + placeAt) & kPlaceBits);
    if (!isName(bytes, entry + kNameAt) || record >= section.end || (bytes[record] & ~kErased) !== kBlockKind ||
        records.has(record))
      return false;
    records.add(record);
  }
  return true;
}
