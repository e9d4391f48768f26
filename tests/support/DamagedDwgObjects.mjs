// Makes a damaged copy of an R13, R14 or 2000 DWG drawing (whose objects
// and object map lie in the file as they are) for the import's tests: one
// object of a given type, or its entry in the object map, damaged.
//
//     node DamagedDwgObjects.mjs DRAWING.dwg COPY.dwg DAMAGE [TYPE]
//
// TYPE is the object's type number (18 CIRCLE, 19 LINE, 77 LWPOLYLINE ...);
// the first object of that type in the map is damaged. DAMAGE is one of:
//   object-bit      one bit in the middle of the object's data flipped, its
//                   check word left as it was
//   object-size-0   the object's size set to 0
//   map-entry-moved the object's address in the map 2 bytes later (the
//                   next entry's step shortened to match, so that only this
//                   entry moves), the map part's check word made right
//   map-byte        a byte of the map's first part changed, its check word
//                   left as it was
//   header-byte     a byte of the header section's data (its variables)
//                   changed, its check word left as it was
//
// The object map: parts, each its size (16 bits, high byte first), pairs
// of a handle step and an address step (modular chars, the second signed),
// its check word (CRC-16 seeded with 0xC0C1, high byte first). The file
// header's third section record (at 0x19 + 2 * 9) says where it lies.

import { readFileSync, writeFileSync } from 'node:fs';
import { DwgBits, modularChar, modularShort } from '../../data/DwgConverter/DwgBits.mjs';
import { checkWord } from '../../data/DwgConverter/DwgCheckWord.mjs';

const kRecordsAt = 0x19;
const kMapRecordAt = kRecordsAt + 2 * 9;

function u32(bytes, at) {
  return new DataView(bytes.buffer, bytes.byteOffset).getUint32(at, true);
}

function signedModularChar(bytes, at) {
  let value = 0;
  for (let shift = 0; ; shift += 7) {
    const byte = bytes[at++];
    if (byte & 0x80) {
      value += (byte & 0x7f) * 2 ** shift;
    } else {
      value += (byte & 0x3f) * 2 ** shift;
      return { value: byte & 0x40 ? -value : value, next: at };
    }
  }
}

function encodeModularChar(value) {
  const out = [];
  do {
    const low = value & 0x7f;
    value = Math.floor(value / 128);
    out.push(value ? low | 0x80 : low);
  } while (value);
  return out;
}

function encodeSignedModularChar(value) {
  const negative = value < 0;
  let rest = Math.abs(value);
  const out = [];
  while (rest >= 0x40) {
    out.push((rest & 0x7f) | 0x80);
    rest = Math.floor(rest / 128);
  }
  out.push(rest | (negative ? 0x40 : 0));
  return out;
}

// The map's parts: { at, size, steps: [[handle, address]] } in the file.
function mapParts(bytes) {
  const mapAt = u32(bytes, kMapRecordAt + 1);
  const parts = [];
  for (let at = mapAt; ;) {
    const size = (bytes[at] << 8) | bytes[at + 1];
    if (size === 2)
      return parts;
    const steps = [];
    for (let p = at + 2; p < at + size;) {
      const handle = modularChar(bytes, p);
      const address = signedModularChar(bytes, handle.next);
      steps.push([handle.value, address.value]);
      p = address.next;
    }
    parts.push({ at, size, steps });
    at += size + 2;
  }
}

function typeAt(bytes, address) {
  const size = modularShort(bytes, address);
  return { size: size.value, dataAt: size.next, type: new DwgBits(bytes, size.next * 8).bs() };
}

// The part, the entry's place in it and its address, of the first object
// of `type`.
function firstOfType(bytes, type) {
  for (const part of mapParts(bytes)) {
    let address = 0;
    for (let i = 0; i < part.steps.length; ++i) {
      address += part.steps[i][1];
      if (typeAt(bytes, address).type === type)
        return { part, index: i, address };
    }
  }
  throw new Error(`no object of type ${type}`);
}

function rewritePart(bytes, part) {
  const body = part.steps.flatMap(([handle, address]) => [...encodeModularChar(handle),
                                                         ...encodeSignedModularChar(address)]);
  if (body.length + 2 !== part.size)
    throw new Error('the changed part would not keep its size');
  bytes.set(body, part.at + 2);
  const check = checkWord(bytes, part.at, part.at + part.size);
  bytes[part.at + part.size] = check >> 8;
  bytes[part.at + part.size + 1] = check & 0xff;
}

function damage(bytes, kind, type) {
  switch (kind) {
  case 'object-bit': {
    const { address } = firstOfType(bytes, type);
    const object = typeAt(bytes, address);
    bytes[object.dataAt + Math.floor(object.size / 2)] ^= 0x10;
    return;
  }
  case 'object-size-0': {
    const { address } = firstOfType(bytes, type);
    bytes[address] = 0;
    bytes[address + 1] = 0;
    return;
  }
  case 'map-entry-moved': {
    const { part, index } = firstOfType(bytes, type);
    part.steps[index][1] += 2;
    if (index + 1 < part.steps.length)
      part.steps[index + 1][1] -= 2;
    rewritePart(bytes, part);
    return;
  }
  case 'header-byte':
    // The header section's first record: its mark (16 bytes), its size,
    // then its variables.
    bytes[u32(bytes, kRecordsAt + 1) + 40] ^= 0x01;
    return;
  case 'map-byte': {
    const [part] = mapParts(bytes);
    bytes[part.at + 4] ^= 0x01;
    return;
  }
  default:
    throw new Error(`no such damage: ${kind}`);
  }
}

const [input, output, kind, type] = process.argv.slice(2);
const bytes = new Uint8Array(readFileSync(input));
damage(bytes, kind, Number(type));
writeFileSync(output, bytes);
