// Makes a damaged copy of a 2007 DWG drawing (AC1021) for the import's
// tests: one field of its file header, page map or section map changed,
// with the Reed-Solomon check bytes of the changed blocks made right again,
// so that the copy is damaged in that field alone; or one bit of the coded
// file header flipped, check bytes left as they are.
//
//     node DamagedDwg2007.mjs DRAWING.dwg COPY.dwg DAMAGE
//
// DAMAGE is one of:
//   page-map-address           the page map's address set to -1
//   section-map-size+100       the section map's compressed size 100 larger
//   section-map-size-0         the section map's compressed size 0
//   page-map-entry+1           a page-map entry one byte larger
//   page-map-entry-past-end    a page-map entry some 64 kB larger (its
//                              second byte 0xff), so that the last pages
//                              lie past the end of the file
//   objects-page-uncompressed  a page of the objects section: its compressed
//                              size set to its size
//   objects-pages-overlap      a page of the objects section given a place
//                              in the section that lies over another
//                              page's (one byte of its place changed)
//   object-byte:TYPE           one byte of the first object of that type
//                              number (18 CIRCLE, 77 LWPOLYLINE ...)
//                              changed, by a literal byte of its objects
//                              page, the object's own check word left as
//                              it was
//   handles-byte               one byte of the object map (AcDb:Handles)
//                              changed so, its check word left as it was
//   header-byte                one byte of the header section's variables
//                              (AcDb:Header) changed so
//   header-bit                 one bit of the coded file header flipped
//
// The file header, page map and section map are compressed, then coded in
// blocks of 255 bytes (239 of data, 16 check bytes, the code of
// Dwg2007Code.mjs), interleaved byte by byte. A changed field is written into the literal bytes of the
// compressed stream that hold it (found by changing each byte in turn);
// the file header, which has room for it, is stored anew as one literal
// run where its field lies in a copy. A map stored several times over has
// each of its copies changed.

import { readFileSync, writeFileSync } from 'node:fs';
import { kCheckBytes, power, times } from '../../data/DwgConverter/Dwg2007Code.mjs';
import { decompress2007 } from '../../data/DwgConverter/Dwg2007Decompress.mjs';
import { objectsSection2007 } from '../../data/DwgConverter/Dwg2007Sections.mjs';
import { DwgBits, modularShort } from '../../data/DwgConverter/DwgBits.mjs';
import { objectMap } from '../../data/DwgConverter/DwgObjectMap.mjs';

const kHeaderAt = 0x80;
const kHeaderBlocks = 3;
const kHeaderSize = 0x110;
const kHeaderDataAt = 32;
const kPagesStart = 0x480;
const kCodeword = 255;
const kDataBytes = kCodeword - kCheckBytes;

const kWord = { pageMapCorrection: 3, pageMapAddress: 7, pageMapCompressed: 10, pageMapSize: 11,
                sectionMapCompressed: 22, sectionMapId: 24, sectionMapSize: 25, sectionMapCorrection: 27 };

// The generator of the reversed code word, highest coefficient first.
function generator() {
  let g = [1];
  for (let j = 1; j <= kCheckBytes; ++j) {
    const root = power(255 - j);
    const next = new Array(g.length + 1).fill(0);
    g.forEach((c, i) => {
      next[i] ^= c;
      next[i + 1] ^= times(c, root);
    });
    g = next;
  }
  return g;
}

function checkBytes(data) {
  const g = generator();
  const rest = new Array(kCheckBytes).fill(0);
  for (const byte of data) {
    const factor = byte ^ rest.shift();
    rest.push(0);
    for (let i = 0; i < kCheckBytes; ++i)
      rest[i] ^= times(factor, g[i + 1]);
  }
  return rest;
}

function readBlocks(bytes, at, blocks) {
  const data = new Uint8Array(blocks * kDataBytes);
  for (let b = 0; b < blocks; ++b)
    for (let i = 0; i < kDataBytes; ++i)
      data[b * kDataBytes + i] = bytes[at + b + i * blocks];
  return data;
}

function writeBlocks(bytes, at, blocks, data) {
  for (let b = 0; b < blocks; ++b) {
    const block = data.subarray(b * kDataBytes, (b + 1) * kDataBytes);
    const check = checkBytes(block);
    for (let i = 0; i < kCodeword; ++i)
      bytes[at + b + i * blocks] = i < kDataBytes ? block[i] : check[i - kDataBytes];
  }
}

function padded(count) {
  return Math.ceil(count / 8) * 8;
}

function int64(value) {
  const bytes = new Uint8Array(8);
  new DataView(bytes.buffer).setBigInt64(0, BigInt(value), true);
  return bytes;
}

function wordOf(bytes, index) {
  return Number(new DataView(bytes.buffer, bytes.byteOffset).getBigInt64(index * 8, true));
}

function inflate(data, from, size, outSize) {
  try {
    return decompress2007(data, from, size, outSize);
  } catch {
    return null;
  }
}

// The place in `data` of the literal byte that becomes byte `target` of the
// stream's output, or -1.
function literalSource(data, from, size, outSize, target) {
  const plain = inflate(data, from, size, outSize);
  for (let i = from; i < from + size; ++i) {
    const changed = data.slice();
    changed[i] ^= 0xff;
    const out = inflate(changed, from, size, outSize);
    if (out && out[target] === (plain[target] ^ 0xff) && out.every((v, k) => k >= target || v === plain[k]))
      return i;
  }
  return -1;
}

// Writes `value` over the output bytes from `offset` of the compressed
// stream at `from` by its literal bytes; false where a byte that changes
// lies in a copy, or its literal is copied elsewhere too.
function setLiterally(data, from, size, outSize, offset, value) {
  const plain = inflate(data, from, size, outSize);
  const changed = [...value.keys()].filter(k => plain[offset + k] !== value[k]);
  const places = changed.map(k => literalSource(data, from, size, outSize, offset + k));
  if (places.includes(-1))
    return false;
  const patched = data.slice();
  places.forEach((place, i) => (patched[place] = value[changed[i]]));
  // A literal byte that later copies repeat would change more than the
  // field: not taken.
  const expected = plain.slice();
  expected.set(value, offset);
  const out = inflate(patched, from, size, outSize);
  if (!out || out.some((v, k) => v !== expected[k]))
    return false;
  data.set(patched);
  return true;
}

// One literal run holding `plain`: its length code, then its bytes in the
// order the stream stores them.
function literalRun(plain) {
  const length = plain.length;
  const head = [0x0f];
  let rest = length - 8 - 0x0f;
  if (rest < 0xff) {
    head.push(rest);
  } else {
    head.push(0xff);
    rest -= 0xff;
    for (; rest >= 0xffff; rest -= 0xffff)
      head.push(0xff, 0xff);
    head.push(rest & 0xff, rest >> 8);
  }
  // Stored order: each 32-byte block as its four 8-byte words last to
  // first; the 16-byte tail as its two halves swapped.
  const stored = new Uint8Array(length);
  let block = 0;
  for (; block + 32 <= length; block += 32)
    for (let word = 0; word < 4; ++word)
      stored.set(plain.subarray(block + (3 - word) * 8, block + (4 - word) * 8), block + word * 8);
  if (length - block !== 16)
    throw new Error('the header is not a whole number of blocks and a half');
  stored.set(plain.subarray(block + 8, block + 16), block);
  stored.set(plain.subarray(block, block + 8), block + 8);
  const run = new Uint8Array(head.length + length);
  run.set(head);
  run.set(stored, head.length);
  return run;
}

function header(bytes) {
  const data = readBlocks(bytes, kHeaderAt, kHeaderBlocks);
  const size = new DataView(data.buffer).getInt32(24, true);
  return { data, size, plain: decompress2007(data, kHeaderDataAt, size, kHeaderSize) };
}

function setHeaderWord(bytes, index, value) {
  const { data, size, plain } = header(bytes);
  if (!setLiterally(data, kHeaderDataAt, size, kHeaderSize, index * 8, int64(value))) {
    plain.set(int64(value), index * 8);
    const run = literalRun(plain);
    data.fill(0, kHeaderDataAt);
    data.set(run, kHeaderDataAt);
    new DataView(data.buffer).setInt32(24, run.length, true);
  }
  writeBlocks(bytes, kHeaderAt, kHeaderBlocks, data);
}

// A map page: its compressed data, padded, stored `repeats` times over.
// False where the field cannot be changed alone.
function setInMap(bytes, at, compressed, size, repeats, offset, value) {
  const blocks = Math.ceil((padded(compressed) * repeats) / kDataBytes);
  const data = readBlocks(bytes, at, blocks);
  for (let copy = 0; copy < repeats; ++copy)
    if (!setLiterally(data, copy * padded(compressed), compressed, size, offset, value))
      return false;
  writeBlocks(bytes, at, blocks, data);
  return true;
}

// Changes the first of `fields` ({ offset, value }) that can be changed
// alone.
function setFirstInMap(bytes, at, compressed, size, repeats, fields) {
  if (!fields.some(({ offset, value }) => setInMap(bytes, at, compressed, size, repeats, offset, value)))
    throw new Error('no field of the map can be changed alone');
}

function pages(bytes, words) {
  const at = kPagesStart + words(kWord.pageMapAddress);
  const blocks = Math.ceil((padded(words(kWord.pageMapCompressed)) * words(kWord.pageMapCorrection)) / kDataBytes);
  const map = decompress2007(readBlocks(bytes, at, blocks), 0, words(kWord.pageMapCompressed),
                             words(kWord.pageMapSize));
  const list = new Map();
  let address = kPagesStart;
  for (let i = 0; i + 16 <= map.length; i += 16) {
    list.set(wordOf(map, i / 8 + 1), { address, entry: i });
    address += wordOf(map, i / 8);
  }
  return { at, map, list };
}

// The page entries of the section of that name in the section map: each
// { entry (its place in the map), offset (in the section), id, size,
// compressed }.
function sectionPages(map, wanted) {
  for (let at = 0; at + 64 <= map.length;) {
    const nameLength = wordOf(map, at / 8 + 4);
    const pageCount = wordOf(map, at / 8 + 7);
    const name = Buffer.from(map.subarray(at + 64, at + 64 + nameLength)).toString('utf16le').replace(/\0+$/, '');
    const firstPage = at + 64 + nameLength;
    if (name === wanted)
      return Array.from({ length: pageCount }, (_, p) => firstPage + p * 56).map(entry => {
        const word = i => wordOf(map.subarray(entry), i);
        return { entry, offset: word(0), id: word(2), size: word(3), compressed: word(4) };
      });
    at = firstPage + pageCount * 56;
  }
  throw new Error(`no section ${wanted}`);
}

// A page's compressed size set to its size, as a page stored as it is.
const uncompressed = pages => pages.map(page => ({ offset: page.entry + 32, value: int64(page.size) }));

// A page given a place that lies over another page's: one byte of its
// place changed (the page's own end still within the section).
function overlapping(pages) {
  const end = Math.max(...pages.map(page => page.offset + page.size));
  const fields = [];
  for (const page of pages)
    for (let byte = 0; byte < 4; ++byte)
      for (const other of pages) {
        if (other === page)
          continue;
        const moved = Number((BigInt(page.offset) & ~(0xffn << BigInt(byte * 8))) |
                             (BigInt((other.offset >> (byte * 8)) & 0xff) << BigInt(byte * 8)));
        if (moved !== page.offset && moved + page.size <= end &&
            moved < other.offset + other.size && other.offset < moved + page.size)
          fields.push({ offset: page.entry, value: int64(moved) });
      }
  return fields;
}

// Data pages hold their compressed data in interleaved blocks of 251 data
// bytes (their check bytes are not weighed by the reader).
const kDataPerBlock = 251;

// Changes one byte of the section of that name, at `from` or the first
// place after it before `to` that a literal byte of its compressed page
// alone gives.
function changeSectionByte(bytes, name, from, to, sectionMap, list) {
  for (const page of sectionPages(sectionMap, name)) {
    if (from >= page.offset + page.size || to <= page.offset || page.compressed >= page.size)
      continue;
    const blocks = Math.ceil(padded(page.compressed) / kDataPerBlock);
    const address = list.get(page.id).address;
    const data = new Uint8Array(blocks * kDataPerBlock);
    for (let b = 0; b < blocks; ++b)
      for (let i = 0; i < kDataPerBlock; ++i)
        data[b * kDataPerBlock + i] = bytes[address + b + i * blocks];
    for (let target = Math.max(from, page.offset); target < Math.min(to, page.offset + page.size); ++target) {
      const place = literalSource(data, 0, page.compressed, page.size, target - page.offset);
      if (place < 0)
        continue;
      bytes[address + (place % kDataPerBlock) * blocks + Math.floor(place / kDataPerBlock)] ^= 0xff;
      return;
    }
  }
  throw new Error(`no literal byte of ${name} can be changed alone`);
}

// The first object of `type`: from the middle of its data to its end.
function objectMiddle(bytes, type) {
  const objects = objectsSection2007(bytes);
  const object = objectMap(bytes).map(({ address }) => modularShort(objects, address))
    .find(size => size && size.value > 4 && new DwgBits(objects, size.next * 8).bs() === type);
  if (!object)
    throw new Error(`no object of type ${type}`);
  return [object.next + Math.floor(object.value / 2), object.next + object.value];
}

function damage(bytes, kind) {
  const plain = header(bytes).plain;
  const words = index => wordOf(plain, index);
  switch (kind) {
  case 'page-map-address':
    return setHeaderWord(bytes, kWord.pageMapAddress, -1);
  case 'section-map-size+100':
    return setHeaderWord(bytes, kWord.sectionMapCompressed, words(kWord.sectionMapCompressed) + 100);
  case 'section-map-size-0':
    return setHeaderWord(bytes, kWord.sectionMapCompressed, 0);
  case 'page-map-entry+1':
  case 'page-map-entry-past-end': {
    const { at, map } = pages(bytes, words);
    // Past the end: the size's second byte 0xff, some 64 kB more.
    const larger = size => (kind === 'page-map-entry+1' ? size + 1 : (size & ~0xff00) | 0xff00);
    const sizes = Array.from({ length: map.length / 16 }, (_, i) => ({ offset: i * 16,
                                                                      value: int64(larger(wordOf(map, i * 2))) }));
    return setFirstInMap(bytes, at, words(kWord.pageMapCompressed), words(kWord.pageMapSize),
                         words(kWord.pageMapCorrection), sizes);
  }
  case 'objects-page-uncompressed':
  case 'objects-pages-overlap':
  case 'handles-byte':
  case 'header-byte': {
    const { list } = pages(bytes, words);
    const at = list.get(words(kWord.sectionMapId)).address;
    const compressed = words(kWord.sectionMapCompressed);
    const blocks = Math.ceil((padded(compressed) * words(kWord.sectionMapCorrection)) / kDataBytes);
    const map = decompress2007(readBlocks(bytes, at, blocks), 0, compressed, words(kWord.sectionMapSize));
    if (kind === 'handles-byte')
      return changeSectionByte(bytes, 'AcDb:Handles', 16, Infinity, map, list);
    if (kind === 'header-byte')
      return changeSectionByte(bytes, 'AcDb:Header', 40, Infinity, map, list);
    const objectsPages = sectionPages(map, 'AcDb:AcDbObjects');
    const fields = kind === 'objects-pages-overlap' ? overlapping(objectsPages) : uncompressed(objectsPages);
    return setFirstInMap(bytes, at, compressed, words(kWord.sectionMapSize), words(kWord.sectionMapCorrection),
                         fields);
  }
  case 'header-bit':
    // The second byte of the file size, in the header's first block.
    bytes[kHeaderAt + 3 * 40] ^= 0x10;
    return undefined;
  default: {
    const objectBit = /^object-byte:(\d+)$/.exec(kind);
    if (!objectBit)
      throw new Error(`no such damage: ${kind}`);
    const { list } = pages(bytes, words);
    const at = list.get(words(kWord.sectionMapId)).address;
    const compressed = words(kWord.sectionMapCompressed);
    const blocks = Math.ceil((padded(compressed) * words(kWord.sectionMapCorrection)) / kDataBytes);
    const map = decompress2007(readBlocks(bytes, at, blocks), 0, compressed, words(kWord.sectionMapSize));
    return changeSectionByte(bytes, 'AcDb:AcDbObjects', ...objectMiddle(bytes, Number(objectBit[1])), map, list);
  }
  }
}

const [input, output, kind] = process.argv.slice(2);
const bytes = new Uint8Array(readFileSync(input));
damage(bytes, kind);
writeFileSync(output, bytes);
