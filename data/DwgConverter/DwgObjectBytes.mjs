// The bytes that hold a drawing's objects, where an object's address
// points: the file itself up to R2000; from 2004 on the objects section,
// put together from its compressed pages (2007's own layout in
// Dwg2007Sections.mjs). Null where the file cannot be laid out so.

import { handlesSection2007, objectsSection2007, section2007 } from './Dwg2007Sections.mjs';

// R13 to R2000: sections laid out plainly, without pages.
export const kPlainVersions = new Set(['AC1012', 'AC1014', 'AC1015']);
const kPagedVersions = new Set(['AC1018', 'AC1024', 'AC1027', 'AC1032']);
const kVersion2007 = 'AC1021';

const kEncryptedHeaderAt = 0x80;
const kEncryptedHeaderSize = 0x6c;
// Page addresses in the header and the page map count from here.
const kPagesStart = 0x100;
const kPageMapType = 0x41630e3b;
const kSectionMapType = 0x4163003b;
const kDataPageType = 0x4163043b;
const kDataPageHeaderSize = 32;
const kDataPageMask = 0x4164536b;
const kSystemPageHeaderSize = 20;
const kCompressed = 2;
const kSectionNameSize = 64;
const kObjectsSection = 'AcDb:AcDbObjects';
const kHandlesSection = 'AcDb:Handles';
// Pages decompress to 0x7400 bytes; a map asking for far more is damaged.
const kLargestPage = 0x100000;

function u32(bytes, at) {
  if (at < 0 || at + 4 > bytes.length)
    throw new RangeError('past the end of the file');
  return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) + bytes[at + 3] * 0x1000000;
}

function i32(bytes, at) {
  return u32(bytes, at) | 0;
}

function u64(bytes, at) {
  return u32(bytes, at) + u32(bytes, at + 4) * 0x100000000;
}

export function versionOf(bytes) {
  return String.fromCharCode(...bytes.subarray(0, 6));
}

// The file header's second half is scrambled by a fixed random sequence.
function fileHeader(bytes) {
  const header = bytes.slice(kEncryptedHeaderAt, kEncryptedHeaderAt + kEncryptedHeaderSize);
  if (header.length < kEncryptedHeaderSize)
    throw new RangeError('past the end of the file');
  let seed = 1;
  for (let i = 0; i < header.length; ++i) {
    seed = (Math.imul(seed, 0x343fd) + 0x269ec3) >>> 0;
    header[i] ^= (seed >>> 16) & 0xff;
  }
  if (String.fromCharCode(...header.subarray(0, 11)) !== 'AcFssFcAJMB')
    throw new RangeError('no file header');
  return { pageMapAddress: u64(header, 0x54) + kPagesStart, sectionMapId: u32(header, 0x5c) };
}

// The pages' compression: runs of literal bytes between copies of earlier
// output, each copy an opcode with its length and how far back it starts.
export function decompress(source, from, size, outSize) {
  const out = new Uint8Array(outSize);
  let at = from;
  const end = from + size;
  let written = 0;
  const next = () => {
    if (at >= end)
      throw new RangeError('compressed data cut short');
    return source[at++];
  };
  // A literal run's length; an opcode in its place is handed back.
  let opcode = 0;
  const literalLength = () => {
    const byte = next();
    opcode = 0;
    if (byte >= 0x01 && byte <= 0x0f)
      return byte + 3;
    if (byte === 0) {
      let total = 0x0f;
      let more;
      while ((more = next()) === 0)
        total += 0xff;
      return total + more + 3;
    }
    opcode = byte;
    return 0;
  };
  const longLength = () => {
    let byte = next();
    let total = 0;
    if (byte === 0) {
      total = 0xff;
      while ((byte = next()) === 0)
        total += 0xff;
    }
    return total + byte;
  };
  let literals = 0;
  const twoByteOffset = () => {
    const first = next();
    const second = next();
    literals = first & 3;
    return (first >> 2) | (second << 6);
  };
  const copyLiterals = count => {
    for (let i = 0; i < count; ++i) {
      if (written >= outSize)
        throw new RangeError('decompressed data too long');
      out[written++] = next();
    }
  };
  copyLiterals(literalLength());
  while (at < end) {
    if (opcode === 0)
      opcode = next();
    let length;
    let offset;
    if (opcode === 0x11)
      break;
    if (opcode >= 0x40) {
      length = (opcode >> 4) - 1;
      offset = (next() << 2) | ((opcode & 0x0c) >> 2);
      literals = opcode & 3;
    } else if (opcode >= 0x21) {
      length = opcode - 0x1e;
      offset = twoByteOffset();
    } else if (opcode === 0x20) {
      length = longLength() + 0x21;
      offset = twoByteOffset();
    } else if (opcode >= 0x12) {
      length = (opcode & 0x0f) + 2;
      offset = twoByteOffset() + 0x3fff;
    } else if (opcode === 0x10) {
      length = longLength() + 9;
      offset = twoByteOffset() + 0x3fff;
    } else {
      throw new RangeError('no such opcode');
    }
    const start = written - offset - 1;
    if (start < 0 || written + length > outSize)
      throw new RangeError('copy outside the data');
    for (let i = 0; i < length; ++i)
      out[written++] = out[start + i];
    if (literals) {
      opcode = 0;
      copyLiterals(literals);
    } else {
      copyLiterals(literalLength());
    }
  }
  return out;
}

function systemPage(bytes, address, type) {
  if (u32(bytes, address) !== type)
    throw new RangeError('no system page');
  const outSize = u32(bytes, address + 4);
  const size = u32(bytes, address + 8);
  const data = address + kSystemPageHeaderSize;
  if (u32(bytes, address + 12) !== kCompressed)
    return bytes.slice(data, data + outSize);
  return decompress(bytes, data, size, outSize);
}

// Page number to file address: the pages lie one after the other.
function pageAddresses(bytes, pageMapAddress) {
  const map = systemPage(bytes, pageMapAddress, kPageMapType);
  const addresses = new Map();
  let address = kPagesStart;
  for (let at = 0; at + 8 <= map.length;) {
    const number = i32(map, at);
    const size = u32(map, at + 4);
    at += 8;
    if (number < 0)
      at += 16;
    else
      addresses.set(number, address);
    address += size;
  }
  return addresses;
}

// The bytes of the section of that name, or null where the drawing has
// none or keeps it encrypted; throws where the layout does not fit or
// pages of the section lie over each other.
function pagedSection(bytes, wanted) {
  const header = fileHeader(bytes);
  const pages = pageAddresses(bytes, header.pageMapAddress);
  const map = systemPage(bytes, pages.get(header.sectionMapId), kSectionMapType);
  const count = u32(map, 0);
  let at = 20;
  for (let s = 0; s < count; ++s) {
    const size = u64(map, at);
    const pageCount = u32(map, at + 8);
    const pageSize = u32(map, at + 12);
    const compressed = u32(map, at + 20);
    const encrypted = u32(map, at + 28);
    const nameBytes = map.subarray(at + 32, at + 32 + kSectionNameSize);
    const name = String.fromCharCode(...nameBytes.subarray(0, Math.max(0, nameBytes.indexOf(0))));
    at += 32 + kSectionNameSize;
    const sectionPages = [];
    for (let p = 0; p < pageCount; ++p, at += 16)
      sectionPages.push({ number: u32(map, at), size: u32(map, at + 4), offset: u64(map, at + 8) });
    if (name !== wanted)
      continue;
    if (encrypted === 1 || pageSize > kLargestPage || size > pageCount * pageSize)
      return null;
    const section = new Uint8Array(size);
    const taken = [];
    for (const page of sectionPages) {
      const address = pages.get(page.number);
      if (address === undefined)
        throw new RangeError('a page is missing');
      if (taken.some(offset => Math.abs(offset - page.offset) < pageSize))
        throw new RangeError('pages over each other');
      taken.push(page.offset);
      const pageHeader = new Uint8Array(kDataPageHeaderSize);
      const mask = (kDataPageMask ^ address) >>> 0;
      for (let i = 0; i < kDataPageHeaderSize; i += 4) {
        const word = (u32(bytes, address + i) ^ mask) >>> 0;
        new DataView(pageHeader.buffer).setUint32(i, word, true);
      }
      if (u32(pageHeader, 0) !== kDataPageType)
        throw new RangeError('no data page');
      const dataSize = u32(pageHeader, 8);
      const data = address + kDataPageHeaderSize;
      const bytesOut = compressed === kCompressed ? decompress(bytes, data, dataSize, pageSize)
                                                  : bytes.subarray(data, data + dataSize);
      section.set(bytesOut.subarray(0, Math.max(0, Math.min(bytesOut.length, size - page.offset))), page.offset);
    }
    return section;
  }
  return null;
}

// The objects' bytes, or null where the layout does not fit.
export function objectBytes(file) {
  try {
    const version = versionOf(file);
    if (kPlainVersions.has(version))
      return file;
    if (kPagedVersions.has(version))
      return pagedSection(file, kObjectsSection);
    if (version === kVersion2007)
      return objectsSection2007(file);
  } catch {
    // A file the library read but this layout does not fit.
  }
  return null;
}

// The object map's bytes from 2004 on (the AcDb:Handles section), where
// each object's address counts from the objects section's start; throws
// where the layout does not fit, null for the versions before.
export function pagedObjectMap(file) {
  const version = versionOf(file);
  if (kPagedVersions.has(version))
    return pagedSection(file, kHandlesSection);
  if (version === kVersion2007)
    return handlesSection2007(file);
  return null;
}

// Whether a drawing from 2004 on (but 2007, whose layout is weighed on its
// own) has an objects section that does not lay out: a page missing, not
// decompressing or lying over another.
export function pagedObjectsDamaged(file) {
  if (!kPagedVersions.has(versionOf(file)))
    return false;
  try {
    pagedSection(file, kObjectsSection);
    return false;
  } catch {
    return true;
  }
}

// The bytes of the section of that name of a drawing from 2004 on (null
// where it has none); throws where the layout does not fit.
export function namedSection(file, name) {
  const version = versionOf(file);
  if (kPagedVersions.has(version))
    return pagedSection(file, name);
  return version === kVersion2007 ? section2007(file, name) : null;
}
