// Walks the record sections of a drawing before R13 (entities, blocks,
// extras) record by record, by the size each record states, before the
// library does. A record whose size would bring the walk back to where it
// was, whose end lies past its section's, whose kind is none a drawing
// holds, or whose text runs past its end (OldRecordFields.mjs) is damage
// the library would chase without end (reading the same bytes again and
// again, gathering objects until memory runs out): such a drawing is
// refused at once.
//
// Each section is read from its start to its end; a jump record only links
// sections and is walked as any other record. The file header names the
// sections: the entities' start and end (0x14, 0x18), then start and size
// of the blocks (0x1c, 0x20) and extras (0x24, 0x28), the size's high byte
// holding flags.

import { textsOverrun } from './OldRecordFields.mjs';
import { oldRecordLayout } from './OldRecords.mjs';
import { versionOf } from './DwgObjectBytes.mjs';

// Kind, flags, size, layer and option bits: no record is shorter.
const kSmallestRecord = 8;
// The kinds run from LINE (1) to VIEWPORT (24); an erased record keeps its
// kind under the high bit.
const kFirstKind = 1;
const kLastKind = 24;
const kErased = 0x80;
const kSectionSizeBits = 0xffffff;

function u16(bytes, at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

function u32(bytes, at) {
  return u16(bytes, at) + u16(bytes, at + 2) * 0x10000;
}

// The sections as { start, end }, each within the file (checkHeader
// refuses a file cut short inside one).
function oldSections(bytes) {
  const entities = { start: u32(bytes, 0x14), end: u32(bytes, 0x18) };
  const blocksStart = u32(bytes, 0x1c);
  const extrasStart = u32(bytes, 0x24);
  return [entities, { start: blocksStart, end: blocksStart + (u32(bytes, 0x20) & kSectionSizeBits) },
          { start: extrasStart, end: extrasStart + (u32(bytes, 0x28) & kSectionSizeBits) }];
}

// Whether the walk of one section lands on its end.
function walksToItsEnd(bytes, version, { start, end }) {
  if (end <= start)
    return true;
  for (let at = start; at < end;) {
    if (at + kSmallestRecord > end)
      return false;
    const kind = bytes[at] & ~kErased;
    const size = u16(bytes, at + 2);
    if (kind < kFirstKind || kind > kLastKind || size < kSmallestRecord || at + size > end ||
        textsOverrun(bytes, version, at, size))
      return false;
    at += size;
  }
  return true;
}

// Whether a drawing of a version whose records carry their size has a
// section whose walk does not end where the section does (a drawing of
// another version: false).
export function oldSectionsDamaged(bytes) {
  const version = versionOf(bytes);
  if (!oldRecordLayout(version) || bytes.length < 0x2c)
    return false;
  return !oldSections(bytes).every(section => walksToItsEnd(bytes, version, section));
}
