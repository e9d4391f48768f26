// Weighs the objects the library gave against the drawing's own object
// map and check words (DwgObjectMap.mjs), from R13 on. The library reads
// an object wherever the map says and keeps it whatever its check word
// says, and silently drops one it cannot read: so an object whose bytes
// fail their check is damaged (the conversion leaves it out), and one the
// map lists that the library did not give is lost; both are counted, so
// that a damaged drawing is never drawn changed or called empty without a
// word.

import { objectBytes, versionOf } from './DwgObjectBytes.mjs';
import { objectMap, readObjectHolds } from './DwgObjectMap.mjs';

// The library's object record begins with the object's size in bytes and
// its address among the object bytes (32-bit words in WebAssembly).
const kRecordSizeWord = 0;
const kRecordAddressWord = 1;

function handleOf(lib, object) {
  try {
    return lib.dwg_object_get_handle_object(object).value.toString(16).toUpperCase();
  } catch {
    return '';
  }
}

// { damaged: the handles of the library's objects whose bytes fail their
// check, lost: how many objects the map lists that the library did not
// give }; null for a drawing before R13. Throws an ObjectMapDamage where
// the map cannot be read.
export function checkObjects(lib, data, fileBytes) {
  const entries = fileBytes ? objectMap(fileBytes) : null;
  if (!entries)
    return null;
  const objects = objectBytes(fileBytes);
  const heap = lib.wasmInstance?.HEAPU32;
  const version = versionOf(fileBytes);
  const given = new Set();
  const damaged = new Set();
  const count = lib.dwg_get_num_objects(data);
  for (let i = 0; i < count; ++i) {
    const object = lib.dwg_get_object(data, i);
    if (!object)
      continue;
    const handle = handleOf(lib, object);
    given.add(handle);
    const record = object >>> 2;
    if (objects && heap &&
        !readObjectHolds(objects, heap[record + kRecordAddressWord], heap[record + kRecordSizeWord], version))
      damaged.add(handle);
  }
  const listed = new Set(entries.map(entry => entry.handle.toString(16).toUpperCase()));
  let lost = 0;
  for (const handle of listed)
    if (!given.has(handle))
      ++lost;
  return { damaged, lost };
}
