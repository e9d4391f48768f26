// Where one object's own bits lie among the drawing's object bytes, for the
// fields the library reads from the wrong place (RawLeader.mjs,
// RawTable.mjs). The library's object record begins with the object's size
// in bytes and its address among the object bytes (32-bit words in
// WebAssembly); the object's data runs from that address up to its
// handles from 2010 on (their size follows the object's own), else to its
// end. In 2007 the data's own size in bits follows the object's type, and
// the data ends with its strings: the last bit says whether there are any,
// the 16 bits before it (and 16 more where the first word's top bit is
// set) how many bits they take up. The span is then the data before them.

import { DwgBits, modularChar, modularShort } from './DwgBits.mjs';
import { objectBytes, versionOf } from './DwgObjectBytes.mjs';

const kRecordSizeWord = 0;
const kRecordAddressWord = 1;
// How far before its address an object's size may stand: its modular
// short and, from 2010 on, its handle stream's size.
const kMostBytesBeforeData = 8;
// From this version an object's handle stream has a size of its own.
const kHandleStreamSizeFrom = 'AC1024';
// The version whose objects keep their strings apart at the end of their
// data, and say where the data ends in bits.
const kStringStreamVersion = 'AC1021';
// The strings' size in bits: 15 bits a word, a second word where the top
// bit of the first is set.
const kStringSizeBits = 16;
const kMoreStringSize = 0x8000;

export function drawingVersion(context) {
  return context.fileBytes ? versionOf(context.fileBytes) : '';
}

// The drawing's object bytes, laid out once for all the objects read.
export function drawingObjects(context) {
  if (context.objectBytes === undefined)
    context.objectBytes = context.fileBytes ? objectBytes(context.fileBytes) : null;
  return context.objectBytes;
}

function spanAt(bytes, address, size, handleStreamSize) {
  for (let start = Math.max(0, address - kMostBytesBeforeData); start <= address; ++start) {
    const length = modularShort(bytes, start);
    if (!length || length.value !== size)
      continue;
    let dataAt = length.next;
    let handleBits = 0;
    if (handleStreamSize) {
      const handles = modularChar(bytes, dataAt);
      if (!handles)
        continue;
      dataAt = handles.next;
      handleBits = handles.value;
    }
    if (dataAt !== address && start !== address)
      continue;
    const from = dataAt;
    const to = from * 8 + size * 8 - handleBits;
    if (to > bytes.length * 8 || handleBits > size * 8)
      continue;
    return { from: from * 8, to };
  }
  return null;
}

// The bits of a 2007 object's data before its strings, or null where its
// sizes do not fit within its span.
function withoutStrings(bytes, span) {
  try {
    const head = new DwgBits(bytes, span.from, span.to);
    head.bs();
    const dataBits = head.rl();
    if (dataBits < 1 || span.from + dataBits > span.to)
      return null;
    const flag = span.from + dataBits - 1;
    if (!new DwgBits(bytes, flag, span.to).b())
      return { from: span.from, to: flag };
    let sizeAt = flag - kStringSizeBits;
    let stringBits = new DwgBits(bytes, sizeAt, flag).rs();
    if (stringBits & kMoreStringSize) {
      sizeAt -= kStringSizeBits;
      stringBits = (stringBits & ~kMoreStringSize) + new DwgBits(bytes, sizeAt, flag).rs() * kMoreStringSize;
    }
    const to = sizeAt - stringBits;
    return to >= span.from ? { from: span.from, to } : null;
  } catch {
    return null;
  }
}

// The object's data bits { bytes, from, to } (bit positions), or null where
// the drawing's layout is not one read here.
export function objectSpan(context, object) {
  const bytes = drawingObjects(context);
  const heap = context.lib.wasmInstance?.HEAPU32;
  if (!bytes || !heap || !object)
    return null;
  const size = heap[(object >>> 2) + kRecordSizeWord];
  const address = heap[(object >>> 2) + kRecordAddressWord];
  const version = drawingVersion(context);
  let span = spanAt(bytes, address, size, version >= kHandleStreamSizeFrom);
  if (span && version === kStringStreamVersion)
    span = withoutStrings(bytes, span);
  return span ? { bytes, ...span } : null;
}

function sameNumber(a, b) {
  return Object.is(a, b) || a === b;
}

// Whether the next three bit-coded doubles are the point, bit for bit.
export function samePoint(bits, point) {
  return sameNumber(bits.bd(), point.x) && sameNumber(bits.bd(), point.y) && sameNumber(bits.bd(), point.z ?? 0);
}
