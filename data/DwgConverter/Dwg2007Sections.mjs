// The objects section of a 2007 drawing (AC1021), put together from the
// file's own layout, so that an object's address as the library gives it
// points into it.
//
// The layout: the file header, the page map and the section map are
// compressed (Dwg2007Decompress.mjs) and stored with a Reed-Solomon code
// whose blocks are interleaved byte by byte (Dwg2007Code.mjs: a block that
// is no code word has been damaged). The file header lies at 0x80; it
// gives the file's size, where the page map lies and which page holds the
// section map. The page map lists the pages one after the other from
// 0x480 (size and number); the section map lists each section's size,
// name and pages (where in the section, the sizes before and after
// compression). Data pages are interleaved and compressed as well, unless
// their two sizes agree, in which case they are stored as they are.
//
// Every count, size and address is checked against the file: a file that
// does not fit throws a RangeError.

import { codeWordHolds } from './Dwg2007Code.mjs';
import { decompress2007 } from './Dwg2007Decompress.mjs';

const kFileHeaderAt = 0x80;
const kFileHeaderCodedSize = 0x3d8;
const kFileHeaderBlocks = 3;
const kFileHeaderSize = 0x110;
// Before the compressed file header: three checks and two lengths.
const kFileHeaderDataAt = 32;
const kPagesStart = 0x480;
// Reed-Solomon: each block of 255 bytes holds this many data bytes.
const kCodeword = 255;
const kSystemDataPerBlock = 239;
const kDataPerBlock = 251;
// The file header's fields, 64-bit words by their place.
const kHeaderWord = {
  fileSize: 1,
  pageMapCorrection: 3,
  pageMapAddress: 7,
  pageMapCompressed: 10,
  pageMapSize: 11,
  sectionMapCompressed: 22,
  sectionMapId: 24,
  sectionMapSize: 25,
  sectionMapCorrection: 27,
};
const kSectionEntryWords = 8;
const kSectionPageWords = 7;
const kObjectsSection = 'AcDb:AcDbObjects';
const kHandlesSection = 'AcDb:Handles';
// A system page is stored this many times at most; pages decompress to
// 0x7400 bytes, a map asking for far more is damaged.
const kMostRepeats = 64;
const kLargestPage = 0x100000;

function u64(bytes, at) {
  if (at < 0 || at + 8 > bytes.length)
    throw new RangeError('past the end of the data');
  const view = new DataView(bytes.buffer, bytes.byteOffset + at, 8);
  const value = view.getBigInt64(0, true);
  if (value < 0n || value > BigInt(Number.MAX_SAFE_INTEGER))
    throw new RangeError('no such size');
  return Number(value);
}

function i64(bytes, at) {
  if (at < 0 || at + 8 > bytes.length)
    throw new RangeError('past the end of the data');
  return Number(new DataView(bytes.buffer, bytes.byteOffset + at, 8).getBigInt64(0, true));
}

// Compressed data is padded to 8 bytes before it is coded, and a coded
// page to 8 bytes in the file.
function padded(count) {
  return Math.ceil(count / 8) * 8;
}

function size(value, most) {
  if (!Number.isSafeInteger(value) || value < 0 || value > most)
    throw new RangeError('no such size');
  return value;
}

// The data bytes of `blocks` interleaved Reed-Solomon blocks at `at`: the
// i-th byte of block b is stored at at + b + i * blocks.
function deinterleave(bytes, at, blocks, dataPerBlock) {
  if (!Number.isSafeInteger(at) || at < 0 || at + blocks * dataPerBlock > bytes.length)
    throw new RangeError('coded data past the end of the file');
  const out = new Uint8Array(blocks * dataPerBlock);
  for (let block = 0; block < blocks; ++block)
    for (let i = 0; i < dataPerBlock; ++i)
      out[block * dataPerBlock + i] = bytes[at + block + i * blocks];
  return out;
}

// The system data of `blocks` interleaved code words at `at`, each checked.
function checkedBlocks(bytes, at, blocks) {
  if (!Number.isSafeInteger(at) || at < 0 || at + blocks * kCodeword > bytes.length)
    throw new RangeError('coded data past the end of the file');
  for (let block = 0; block < blocks; ++block)
    if (!codeWordHolds(bytes, at + block, blocks))
      throw new RangeError('a block fails its check');
  return deinterleave(bytes, at, blocks, kSystemDataPerBlock);
}

function fileHeader(bytes) {
  if (bytes.length < kFileHeaderAt + kFileHeaderCodedSize)
    throw new RangeError('past the end of the file');
  const data = checkedBlocks(bytes, kFileHeaderAt, kFileHeaderBlocks);
  const compressed = new DataView(data.buffer).getInt32(24, true);
  if (compressed <= 0 || kFileHeaderDataAt + compressed > data.length)
    throw new RangeError('no compressed file header');
  const header = decompress2007(data, kFileHeaderDataAt, compressed, kFileHeaderSize);
  // Each field is weighed where it is used, so that a failure names the
  // part it leads to.
  const field = name => i64(header, kHeaderWord[name] * 8);
  return Object.fromEntries(Object.keys(kHeaderWord).map(name => [name, field(name)]));
}

function unpack(data, compressed, outSize) {
  if (compressed < outSize)
    return decompress2007(data, 0, Math.min(compressed, data.length), outSize);
  if (outSize > data.length)
    throw new RangeError('page past its data');
  return data.slice(0, outSize);
}

// A map page holds its compressed data, padded and repeated, in
// interleaved blocks.
function systemPageBlocks(compressed, repeats) {
  size(repeats, kMostRepeats);
  return Math.ceil((padded(size(compressed, kLargestPage)) * repeats) / kSystemDataPerBlock);
}

function systemPage(bytes, at, compressed, outSize, repeats) {
  size(outSize, kLargestPage);
  const blocks = systemPageBlocks(compressed, repeats);
  if (!blocks)
    throw new RangeError('an empty map page');
  return unpack(checkedBlocks(bytes, at, blocks), compressed, outSize);
}

// Page number to { address, size }: the pages lie one after the other.
function pageAddresses(bytes, header) {
  const map = systemPage(bytes, kPagesStart + header.pageMapAddress, header.pageMapCompressed, header.pageMapSize,
                         header.pageMapCorrection);
  const pages = new Map();
  let address = kPagesStart;
  for (let at = 0; at + 16 <= map.length; at += 16) {
    const pageSize = size(i64(map, at), Number.MAX_SAFE_INTEGER);
    pages.set(i64(map, at + 8), { address, size: pageSize });
    address += pageSize;
  }
  return pages;
}

function utf16(bytes) {
  let text = '';
  for (let i = 0; i + 1 < bytes.length; i += 2) {
    const unit = bytes[i] | (bytes[i + 1] << 8);
    if (!unit)
      break;
    text += String.fromCharCode(unit);
  }
  return text;
}

// Each section: { name, size, pages: [{ id, offset, compressed, size }] }.
function sections(bytes, header, pages) {
  const mapPage = pages.get(header.sectionMapId);
  if (!mapPage)
    throw new RangeError('no section map');
  const map = systemPage(bytes, mapPage.address, header.sectionMapCompressed, header.sectionMapSize,
                         header.sectionMapCorrection);
  const list = [];
  for (let at = 0; at + kSectionEntryWords * 8 <= map.length;) {
    const word = i => i64(map, at + i * 8);
    const section = { size: word(0), nameLength: word(4), pageCount: word(7), pages: [] };
    at += kSectionEntryWords * 8;
    size(section.nameLength, map.length - at);
    section.name = utf16(map.subarray(at, at + section.nameLength));
    at += section.nameLength;
    size(section.pageCount, (map.length - at) / (kSectionPageWords * 8));
    for (let p = 0; p < section.pageCount; ++p, at += kSectionPageWords * 8)
      section.pages.push({ offset: u64(map, at), id: i64(map, at + 16), size: u64(map, at + 24),
                           compressed: u64(map, at + 32) });
    list.push(section);
  }
  return list;
}

function dataPage(bytes, page, part) {
  if (part.compressed === part.size) {
    if (part.size > page.size || page.address + part.size > bytes.length)
      throw new RangeError('page larger than its place');
    return bytes.subarray(page.address, page.address + part.size);
  }
  size(part.compressed, page.size);
  const blocks = Math.ceil(padded(part.compressed) / kDataPerBlock);
  if (blocks * kCodeword > page.size)
    throw new RangeError('page larger than its place');
  return unpack(deinterleave(bytes, page.address, blocks, kDataPerBlock), part.compressed, part.size);
}

// Reads one part of the layout; a failure becomes a LayoutDamage naming
// that part.
export class LayoutDamage extends RangeError {
  constructor(part, cause) {
    super(`${part}: ${cause.message}`);
    this.part = part;
  }
}

function readPart(part, read) {
  try {
    return read();
  } catch (error) {
    throw error instanceof LayoutDamage ? error : new LayoutDamage(part, error);
  }
}

// The part of the layout a section's pages are: the objects, the handle
// map, or another section.
function partOf(name) {
  if (name === kObjectsSection)
    return 'objects';
  return name === kHandlesSection ? 'handles' : 'sections';
}

// What is wrong with the file's layout: 'cut-short' where the file is
// shorter than its file header or than the size the header gives;
// otherwise the part that does not read (a block failing its check, a
// field that cannot be, a map or page pointing outside the file, which
// has its full length, pages of a section lying over each other):
// 'file-header', 'page-map', 'section-map', 'objects', 'handles' or
// 'sections' (any other section's pages); null where it all reads.
export function layoutFault2007(bytes) {
  if (bytes.length < kFileHeaderAt + kFileHeaderCodedSize)
    return 'cut-short';
  try {
    const header = readPart('file-header', () => fileHeader(bytes));
    if (header.fileSize > bytes.length)
      return 'cut-short';
    const { pages, list } = layout(bytes, header);
    for (const section of list)
      readPart(partOf(section.name), () => sectionData(bytes, pages, section));
    return null;
  } catch (error) {
    if (error instanceof LayoutDamage)
      return error.part;
    throw error;
  }
}

// The page addresses and the section list.
function layout(bytes, header) {
  const pages = readPart('page-map', () => {
    const list = pageAddresses(bytes, header);
    for (const page of list.values())
      if (page.address + page.size > bytes.length)
        throw new RangeError('a page past the end of the file');
    return list;
  });
  return { pages, list: readPart('section-map', () => sections(bytes, header, pages)) };
}

// A section's bytes, put together from its pages, which must each find
// their place in the file and not lie over another.
function sectionData(bytes, pages, section) {
  const out = new Uint8Array(size(section.size, section.pages.length * kLargestPage));
  const taken = [];
  for (const part of section.pages) {
    const page = pages.get(part.id);
    if (!page)
      throw new RangeError('a page is missing');
    size(part.size, kLargestPage);
    if (part.offset + part.size > out.length)
      throw new RangeError('page outside its section');
    if (taken.some(([from, to]) => part.offset < to && from < part.offset + part.size))
      throw new RangeError('pages over each other');
    taken.push([part.offset, part.offset + part.size]);
    out.set(dataPage(bytes, page, part), part.offset);
  }
  return out;
}

// The bytes of the section of that name, or null where the drawing has
// none; throws a LayoutDamage where the file's layout does not fit.
export function section2007(bytes, name, header = readPart('file-header', () => fileHeader(bytes))) {
  const { pages, list } = layout(bytes, header);
  const section = list.find(s => s.name === name);
  return section ? readPart(partOf(name), () => sectionData(bytes, pages, section)) : null;
}

// The AcDb:AcDbObjects section's bytes, or null where the drawing has
// none.
export function objectsSection2007(bytes) {
  return section2007(bytes, kObjectsSection);
}

// The AcDb:Handles section's bytes (the object map), or null.
export function handlesSection2007(bytes) {
  return section2007(bytes, kHandlesSection);
}
