// An object's extended data (the typed items other programs and the CAD
// program itself attach to it, each run under the name of its
// application), read from the bytes the drawing holds. The library's
// database leaves them out of table records, and its own reading of the
// items mixes them up; each run's bytes, though, it keeps as the drawing
// stores them, with their size and the application's handle, in its list
// of the object's extended data (a text style's font family and font flags
// live there, under "ACAD").
//
// A run's items, each a code byte (its DXF group code less 1000) and then
// its value: a string, before 2007 as a length byte, a code page (two
// bytes, high first) and 8-bit characters, from 2007 on as a 16-bit
// length and UTF-16 characters; a brace byte (0 opens, 1 closes); a
// layer's or another object's handle (8 bytes); binary data (a length
// byte, the bytes); a point (three doubles); a double; a 16-bit or 32-bit
// integer. A run whose items do not fill its size exactly is not taken.

import { rawCommonValue, rawObject, rawValue } from './RawEntities.mjs';

// The library's record of one run (WebAssembly, 32-bit pointers): the
// run's size in bytes, the application's handle (its value a 64-bit word),
// and a pointer to the run's bytes. The runs follow one another; an entry
// of size 0 carries the library's reading of a later item of the run
// before it.
const kEntryBytes = 40;
const kEntrySize = 0;
const kEntryHandleValue = 16;
const kEntryRawPointer = 36;
// Far more entries than any object carries: a count that is not the
// library's.
const kMostEntries = 4096;

// What the code page of an 8-bit string stands for when the library does
// not know it.
const kDefaultEncoding = 'windows-1252';

function readItems(bytes, unicode, encodingOf) {
  const items = [];
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 0;
  const need = count => {
    if (at + count > bytes.length)
      throw new RangeError('item past the end of its run');
    const from = at;
    at += count;
    return from;
  };
  const point = () => {
    const from = need(24);
    return { x: view.getFloat64(from, true), y: view.getFloat64(from + 8, true), z: view.getFloat64(from + 16, true) };
  };
  while (at < bytes.length) {
    const code = 1000 + bytes[need(1)];
    if (code === 1000 && unicode) {
      const length = view.getUint16(need(2), true);
      const from = need(2 * length);
      items.push({ code, value: new TextDecoder('utf-16le').decode(bytes.subarray(from, from + 2 * length)) });
    } else if (code === 1000) {
      const length = bytes[need(1)];
      const page = view.getUint16(need(2), false);
      const from = need(length);
      items.push({ code, value: decode8Bit(bytes.subarray(from, from + length), encodingOf(page)) });
    } else if (code === 1002) {
      items.push({ code, value: bytes[need(1)] ? '}' : '{' });
    } else if (code === 1003 || code === 1005) {
      need(8);
      items.push({ code });
    } else if (code === 1004) {
      const length = bytes[need(1)];
      const from = need(length);
      items.push({ code, value: bytes.subarray(from, from + length) });
    } else if (code >= 1010 && code <= 1013) {
      items.push({ code, value: point() });
    } else if (code >= 1040 && code <= 1042) {
      items.push({ code, value: view.getFloat64(need(8), true) });
    } else if (code === 1070) {
      items.push({ code, value: view.getInt16(need(2), true) });
    } else if (code === 1071) {
      items.push({ code, value: view.getInt32(need(4), true) });
    } else {
      throw new RangeError('no such item');
    }
  }
  return items;
}

function decode8Bit(bytes, encoding) {
  for (const label of [encoding, kDefaultEncoding]) {
    try {
      if (label)
        return new TextDecoder(label).decode(bytes);
    } catch {
      // A code page this node cannot decode: the usual one stands in.
    }
  }
  return String.fromCharCode(...bytes);
}

function applicationName(context, handleValue) {
  const lib = context.lib;
  const object = rawObject(context, handleValue.toString(16));
  try {
    if (!object || lib.dwg_object_get_name(object)?.data !== 'APPID')
      return '';
    const name = rawValue(lib, lib.dwg_object_to_object_tio(object), 'name');
    return typeof name === 'string' ? name : '';
  } catch {
    return '';
  }
}

// The runs of an object's record (its TIO), in the drawing's order: each
// { application, items }, the application's name as its APPID record
// gives it. Empty where the object has none or the library's list does not
// read as laid out above.
export function rawExtendedData(context, tio) {
  const lib = context.lib;
  const heap = lib.wasmInstance?.HEAPU8;
  const count = rawCommonValue(lib, tio, 'num_eed');
  const list = rawCommonValue(lib, tio, 'eed');
  if (!heap || !(count > 0) || count > kMostEntries || !list || list + count * kEntryBytes > heap.length)
    return [];
  const view = new DataView(heap.buffer);
  const unicode = !context.legacyText;
  const encodingOf = context.encodingOf ?? (() => undefined);
  const runs = [];
  for (let i = 0; i < count; ++i) {
    const entry = list + i * kEntryBytes;
    const size = view.getUint16(entry + kEntrySize, true);
    if (size === 0)
      continue;
    const raw = view.getUint32(entry + kEntryRawPointer, true);
    const handle = view.getUint32(entry + kEntryHandleValue, true) +
                   view.getUint32(entry + kEntryHandleValue + 4, true) * 0x100000000;
    if (!raw || raw + size > heap.length)
      return [];
    const application = applicationName(context, handle);
    if (!application)
      continue;
    try {
      runs.push({ application, items: readItems(heap.slice(raw, raw + size), unicode, encodingOf) });
    } catch {
      // Items that do not fill the run: not a run read here.
    }
  }
  return runs;
}
