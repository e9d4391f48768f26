// The object map of a drawing from R13 on: every object's handle with its
// address among the object bytes (DwgObjectBytes.mjs), and each object's
// own check word.
//
// The map is stored in parts of about 2 kB: each opens with its
// size (16 bits, high byte first, counting the size itself), holds pairs
// of a handle step (unsigned modular char) and an address step (signed
// modular char), each part starting again from 0, and ends with its check
// word (16 bits, high byte first) over the part from its size on. A part of
// size 2 ends the map. Up to R2000 the file header's third section record
// says where the map lies in the file; from 2004 on it is the AcDb:Handles
// section.
//
// An object is its size in bytes (modular short), from 2010 on its handle
// stream's size in bits (modular char), its data of that size, and a check
// word (16 bits, low byte first) over all of it from the size on.

import { modularChar, modularShort } from './DwgBits.mjs';
import { checkWord } from './DwgCheckWord.mjs';
import { pagedObjectMap, versionOf, kPlainVersions } from './DwgObjectBytes.mjs';

const kMappedVersions = new Set([...kPlainVersions, 'AC1018', 'AC1021', 'AC1024', 'AC1027', 'AC1032']);
const kHandleStreamSizeFrom = 'AC1024';
// The file header's section records, up to R2000: their count (32 bits)
// at 0x15, then each its number (a byte), address and size (32 bits).
const kRecordCountAt = 0x15;
const kRecordsAt = 0x19;
const kRecordBytes = 9;
const kObjectMapRecord = 2;
const kMostRecords = 16;
const kLastPartSize = 2;
const kCheckWordBytes = 2;

export class ObjectMapDamage extends RangeError {}

function u32(bytes, at) {
  if (at + 4 > bytes.length)
    throw new ObjectMapDamage('past the end of the file');
  return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) + bytes[at + 3] * 0x1000000;
}

// Whether the drawing's version keeps an object map read here.
export function hasObjectMap(file) {
  return kMappedVersions.has(versionOf(file));
}

function plainObjectMap(file) {
  const count = u32(file, kRecordCountAt);
  if (count > kMostRecords)
    throw new ObjectMapDamage('no such section count');
  for (let i = 0; i < count; ++i) {
    const at = kRecordsAt + i * kRecordBytes;
    if (file[at] !== kObjectMapRecord)
      continue;
    const address = u32(file, at + 1);
    const size = u32(file, at + 5);
    if (address + size > file.length)
      throw new ObjectMapDamage('the object map lies past the end of the file');
    return file.subarray(address, address + size);
  }
  return null;
}

// A signed modular char: as the unsigned one, the last byte's 0x40 bit
// being the sign.
function signedModularChar(bytes, at) {
  let value = 0;
  for (let shift = 0; shift < 63 && at < bytes.length; shift += 7) {
    const byte = bytes[at++];
    if (byte & 0x80) {
      value += (byte & 0x7f) * 2 ** shift;
    } else {
      value += (byte & 0x3f) * 2 ** shift;
      return { value: byte & 0x40 ? -value : value, next: at };
    }
  }
  return null;
}

function readEntries(map) {
  const entries = [];
  for (let at = 0; ;) {
    if (at + kCheckWordBytes > map.length)
      throw new ObjectMapDamage('the object map ends without its last part');
    const size = (map[at] << 8) | map[at + 1];
    if (size === kLastPartSize)
      return entries;
    if (size < kLastPartSize || at + size + kCheckWordBytes > map.length)
      throw new ObjectMapDamage('a part of the object map of no such size');
    const stored = (map[at + size] << 8) | map[at + size + 1];
    if (checkWord(map, at, at + size) !== stored)
      throw new ObjectMapDamage('a part of the object map fails its check');
    let handle = 0;
    let address = 0;
    for (let p = at + 2; p < at + size;) {
      const handleStep = modularChar(map, p);
      const addressStep = handleStep && handleStep.next < at + size ? signedModularChar(map, handleStep.next) : null;
      if (!addressStep || addressStep.next > at + size)
        throw new ObjectMapDamage('an entry of the object map runs past its part');
      handle += handleStep.value;
      address += addressStep.value;
      entries.push({ handle, address });
      p = addressStep.next;
    }
    at += size + kCheckWordBytes;
  }
}

// The map's entries, each { handle (a number), address }, in the map's
// order; null for a version that keeps none. Throws an ObjectMapDamage
// where the map cannot be found or read, or a part of it fails its check.
export function objectMap(file) {
  if (!hasObjectMap(file))
    return null;
  let map;
  try {
    map = kPlainVersions.has(versionOf(file)) ? plainObjectMap(file) : pagedObjectMap(file);
  } catch (error) {
    throw error instanceof ObjectMapDamage ? error : new ObjectMapDamage(error.message);
  }
  if (!map)
    throw new ObjectMapDamage('the drawing has no object map');
  return readEntries(map);
}

// Whether a whole object whose check word holds stands at `address` among
// the object bytes.
export function objectHolds(objects, address, version) {
  const size = address >= 0 ? modularShort(objects, address) : null;
  if (!size || size.value === 0)
    return false;
  let dataAt = size.next;
  if (version >= kHandleStreamSizeFrom) {
    const handles = modularChar(objects, dataAt);
    if (!handles)
      return false;
    dataAt = handles.next;
  }
  const end = dataAt + size.value;
  if (end + kCheckWordBytes > objects.length)
    return false;
  return checkWord(objects, address, end) === (objects[end] | (objects[end + 1] << 8));
}

// How far before its data an object's size may stand: its modular short
// and, from 2010 on, its handle stream's size.
const kMostBytesBeforeData = 8;

// Whether the object the library read, of `size` bytes with its data (or
// its size) at `address`, is whole and its check word holds.
export function readObjectHolds(objects, address, size, version) {
  for (let start = Math.max(0, address - kMostBytesBeforeData); start <= address; ++start) {
    const length = modularShort(objects, start);
    if (!length || length.value !== size)
      continue;
    let dataAt = length.next;
    if (version >= kHandleStreamSizeFrom)
      dataAt = modularChar(objects, dataAt)?.next;
    if ((dataAt === address || start === address) && objectHolds(objects, start, version))
      return true;
  }
  return false;
}
