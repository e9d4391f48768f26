// Checks made before the library sees a drawing, and the words for its
// error bits.

const kOldVersions = ['AC1.2', 'AC1.40', 'AC1.50', 'AC2.10', 'AC1001', 'AC1002', 'AC1003', 'AC1004', 'AC1006', 'AC1009'];

function magicOf(bytes) {
  let text = '';
  for (let i = 0; i < Math.min(bytes.length, 6); ++i)
    text += String.fromCharCode(bytes[i]);
  return text;
}

function uint32(bytes, at) {
  return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) + bytes[at + 3] * 0x1000000;
}

// A drawing of the versions before R13 names where its entity, block and
// extra sections end; the library reads a file cut short inside them without
// end, so such a file is refused here. Newer versions carry their own
// section map, which the library checks. Returns why, or null.
export function checkOldHeader(bytes) {
  if (bytes.length < 6)
    return 'the file is too short to be a drawing';
  const magic = magicOf(bytes);
  if (!magic.startsWith('AC') && !magic.startsWith('MC'))
    return 'the file is not a DWG drawing';
  if (!kOldVersions.some(version => magic.startsWith(version)))
    return null;
  if (bytes.length < 0x2c)
    return 'the drawing is cut short';
  const entitiesEnd = uint32(bytes, 0x18);
  const blocksStart = uint32(bytes, 0x1c);
  const blocksSize = uint32(bytes, 0x20) & 0xffffff;
  const extrasStart = uint32(bytes, 0x24);
  const extrasSize = uint32(bytes, 0x28) & 0xffffff;
  if (entitiesEnd > bytes.length || blocksStart + blocksSize > bytes.length || extrasStart + extrasSize > bytes.length)
    return 'the drawing is cut short';
  return null;
}

const kErrorBits = [
  [128, 'its classes are missing'],
  [256, 'a section is missing'],
  [512, 'a page is missing'],
  [1024, 'the reader failed inside'],
  [2048, 'the file is not a valid DWG drawing, or is cut short'],
  [4096, 'the file cannot be read'],
  [8192, 'there is not enough memory'],
];

export function codeOfError(error) {
  const words = kErrorBits.filter(([bit]) => error & bit).map(([, text]) => text);
  return `${words.length > 0 ? words.join(', ') : 'unreadable'} (code ${error})`;
}
