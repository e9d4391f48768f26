// Where one object's own bits lie among the drawing's object bytes, for the
// fields the library reads from the wrong place (RawLeader.mjs,
// RawTable.mjs). The library's object record begins with the object's size
// in bytes and its address among the object bytes (32-bit words in
// WebAssembly); the object's data runs from that address up to its
// handles from 2010 on (their size follows the object's own), else to its
// end.

import { modularChar, modularShort } from './DwgBits.mjs';
import { objectBytes, versionOf } from './DwgObjectBytes.mjs';

const kRecordSizeWord = 0;
const kRecordAddressWord = 1;
// How far before its address an object's size may stand: its modular
// short and, from 2010 on, its handle stream's size.
const kMostBytesBeforeData = 8;
// From this version an object's handle stream has a size of its own.
const kHandleStreamSizeFrom = 'AC1024';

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

// The object's data bits { bytes, from, to } (bit positions), or null where
// the drawing's layout is not one read here.
export function objectSpan(context, object) {
  const bytes = drawingObjects(context);
  const heap = context.lib.wasmInstance?.HEAPU32;
  if (!bytes || !heap || !object)
    return null;
  const size = heap[(object >>> 2) + kRecordSizeWord];
  const address = heap[(object >>> 2) + kRecordAddressWord];
  const span = spanAt(bytes, address, size, drawingVersion(context) >= kHandleStreamSizeFrom);
  return span ? { bytes, ...span } : null;
}

function sameNumber(a, b) {
  return Object.is(a, b) || a === b;
}

// Whether the next three bit-coded doubles are the point, bit for bit.
export function samePoint(bits, point) {
  return sameNumber(bits.bd(), point.x) && sameNumber(bits.bd(), point.y) && sameNumber(bits.bd(), point.z ?? 0);
}
