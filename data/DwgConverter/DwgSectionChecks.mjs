// The check words of a drawing's header and classes sections, R13 to
// 2007: each opens with its own 16-byte mark, then its size (32 bits), its
// data of that size and a check word (CRC-16 seeded with 0xC0C1, low byte
// first) over the size and the data. The library reads a damaged header
// (the drawing's units among its variables) or class list without a word:
// so either, or a page of them stored otherwise than the section map says,
// is weighed here. Up to R2000 the file header's first two section records
// say where they lie; from 2004 on they are the AcDb:Header and
// AcDb:Classes sections.

import { checkWord } from './DwgCheckWord.mjs';
import { namedSection, versionOf, kPlainVersions } from './DwgObjectBytes.mjs';

const kSectionedVersions = new Set(['AC1018', 'AC1021']);
const kRecordCountAt = 0x15;
const kRecordsAt = 0x19;
const kRecordBytes = 9;
const kMostRecords = 16;
const kMarkBytes = 16;
const kSizeBytes = 4;

const kSections = [
  { record: 0, name: 'AcDb:Header',
    mark: [0xcf, 0x7b, 0x1f, 0x23, 0xfd, 0xde, 0x38, 0xa9, 0x5f, 0x7c, 0x68, 0xb8, 0x4e, 0x6d, 0x33, 0x5f] },
  { record: 1, name: 'AcDb:Classes',
    mark: [0x8d, 0xa1, 0xc4, 0xb8, 0xc4, 0xa9, 0xf8, 0xc5, 0xc0, 0xdc, 0xf4, 0x5f, 0xe7, 0xcf, 0xb6, 0x8a] },
];

function u32(bytes, at) {
  if (at + 4 > bytes.length)
    throw new RangeError('past the end of the data');
  return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) + bytes[at + 3] * 0x1000000;
}

// Whether the section's bytes from `at` hold their mark, a size within
// them and the check word of that size and data.
function holds(bytes, at, mark) {
  if (!mark.every((byte, i) => bytes[at + i] === byte))
    return false;
  const sizeAt = at + kMarkBytes;
  const size = u32(bytes, sizeAt);
  const end = sizeAt + kSizeBytes + size;
  if (end + 2 > bytes.length)
    return false;
  return checkWord(bytes, sizeAt, end) === (bytes[end] | (bytes[end + 1] << 8));
}

function plainSectionAt(file, record) {
  const count = u32(file, kRecordCountAt);
  for (let i = 0; i < Math.min(count, kMostRecords); ++i) {
    const at = kRecordsAt + i * kRecordBytes;
    if (file[at] === record)
      return u32(file, at + 1);
  }
  return -1;
}

// Whether a drawing up to R2000 names a section (header, classes, object
// map ...) that ends past the end of the file: a file cut short.
export function plainSectionPastEnd(file) {
  if (!kPlainVersions.has(versionOf(file)))
    return false;
  try {
    const count = u32(file, kRecordCountAt);
    for (let i = 0; i < Math.min(count, kMostRecords); ++i) {
      const at = kRecordsAt + i * kRecordBytes;
      if (u32(file, at + 1) + u32(file, at + 5) > file.length)
        return true;
    }
    return false;
  } catch {
    return true;
  }
}

// Whether the drawing's header or classes section fails its mark or check
// word, or cannot be found; false for the versions not weighed here.
export function headerOrClassesDamaged(file) {
  const version = versionOf(file);
  try {
    if (kPlainVersions.has(version))
      return kSections.some(({ record, mark }) => {
        const at = plainSectionAt(file, record);
        return at < 0 || !holds(file, at, mark);
      });
    if (kSectionedVersions.has(version))
      return kSections.some(({ name, mark }) => {
        const bytes = namedSection(file, name);
        return !bytes || !holds(bytes, 0, mark);
      });
  } catch {
    return true;
  }
  return false;
}
