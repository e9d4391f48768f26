// Whether an old entity record's option bits (OldRecords.mjs) announce more
// fields than the record holds. The library reads every field a bit
// announces, past the record's end if need be, into the next record's
// bytes: a text turned by what stands there, a vertex given a bulge or
// widths from them. Such a record is damaged.
//
// Each kind's own fields below: those it always has (points with x and y,
// z standing in the elevation; texts with their 16-bit length first), then
// those its option bits announce, in bytes. Where a kind may hold more than
// its least (a point with z), the least is counted: a record is damaged
// only where even that cannot hold what its bits announce.

import { openOldRecord } from './OldRecords.mjs';

const kDouble = 8;
const kPoint = 16;
const kExtrusion = 24;

const kAttributeOptions = [[0x01, 1], [0x02, kDouble], [0x04, kDouble], [0x08, kDouble], [0x10, 1], [0x20, 1],
                           [0x40, 1], [0x80, kPoint], [0x100, kExtrusion], [0x200, 1]];

// kind: { base (bytes before its texts), texts (count), afterTexts
// (bytes), options: [[bit, bytes], ...] }
const kLayouts = new Map([
  // CIRCLE: centre, radius.
  [3, { base: kPoint + kDouble, texts: 0, options: [[0x01, kExtrusion]] }],
  // SHAPE: point, size, shape number (a byte); rotation, its file's place.
  [4, { base: kPoint + kDouble + 1, texts: 0, options: [[0x01, kDouble], [0x02, 1]] }],
  // TEXT: point, height, text; rotation, width, obliquing, style (a
  // byte), generation, horizontal alignment, alignment point, extrusion,
  // vertical alignment.
  [7, { base: kPoint + kDouble, texts: 1,
        options: [[0x01, kDouble], [0x02, kDouble], [0x04, kDouble], [0x08, 1], [0x10, 1], [0x20, 1],
                  [0x40, kPoint], [0x80, kExtrusion], [0x100, 1]] }],
  // ARC: centre, radius, start and end angles.
  [8, { base: kPoint + 3 * kDouble, texts: 0, options: [[0x01, kExtrusion]] }],
  // ATTDEF: point, height, default, prompt, tag, flags (a byte); ATTRIB:
  // point, height, value, tag, flags. Their option bits are a text's one
  // place on, after the field length's (a byte at least): rotation,
  // width, obliquing, style, generation, horizontal alignment, alignment
  // point, extrusion, vertical alignment.
  [15, { base: kPoint + kDouble, texts: 3, afterTexts: 1, options: kAttributeOptions }],
  [16, { base: kPoint + kDouble, texts: 2, afterTexts: 1, options: kAttributeOptions }],
  // POLYLINE: flags (a byte), start and end widths, extrusion, curve type
  // (16 bits).
  [19, { base: 0, texts: 0, options: [[0x01, 1], [0x02, kDouble], [0x04, kDouble], [0x08, kExtrusion], [0x100, 2]] }],
  // VERTEX: point; start width, end width, bulge (either of two bits: the
  // library reads a double for each), tangent.
  [20, { base: kPoint, texts: 0,
         options: [[0x01, kDouble], [0x02, kDouble], [0x04, kDouble], [0x08, kDouble], [0x10, kDouble]] }],
]);

const kErased = 0x80;

function u16(bytes, at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

// Where the record of `size` bytes at `address` ends ({ end }) and where
// its texts (0 for a kind without) and its own fields would end
// ({ textsEnd, fieldsEnd }), in bytes; null for a kind not laid out here or no record at all, and
// { end: -1 } where even its common fields run past its end.
function ownFields(bytes, version, address, size) {
  const layout = kLayouts.get(bytes[address] & ~kErased);
  if (!layout)
    return null;
  let record;
  try {
    record = openOldRecord(bytes, version, address, size, bytes[address]);
  } catch {
    return { end: -1, textsEnd: 0, fieldsEnd: 0 };
  }
  if (!record)
    return null;
  const { bits, options } = record;
  const end = bits.end / 8;
  let at = bits.at / 8 + layout.base;
  for (let text = 0; text < layout.texts; ++text)
    at += at + 2 > end ? 2 : 2 + u16(bytes, at);
  const textsEnd = layout.texts > 0 ? at : 0;
  at += layout.afterTexts ?? 0;
  for (const [bit, bytesOfField] of layout.options)
    if (options & bit)
      at += bytesOfField;
  return { end, textsEnd, fieldsEnd: at };
}

// Whether the record of `size` bytes at `address` announces more own
// fields than it holds (a record of a kind not laid out here, or no record
// at all: false).
export function optionFieldsOverrun(bytes, version, address, size) {
  const fields = ownFields(bytes, version, address, size);
  return fields !== null && fields.fieldsEnd > fields.end;
}

// Whether a text of the record runs past its end: the library reads such
// a text without end.
export function textsOverrun(bytes, version, address, size) {
  const fields = ownFields(bytes, version, address, size);
  return fields !== null && fields.textsEnd > fields.end;
}
