// Checks made before the library sees a drawing. Their answers, like the
// library's refusal, are keys that the program words for the user:
// "not-dwg", "cut-short", "damaged PART" (a 2007 drawing's file-header,
// page-map, section-map or other sections, the objects of a drawing from
// 2004 on, the header or classes sections up to 2007, any newer drawing's
// handles: its object map), "library CODE" (the library's error bits),
// "no-objects CODE" (an error after which the library gave no object at
// all), "nothing-left N" (N objects lost or damaged, and nothing left to
// draw) and "damaged records" (an old drawing whose records do not walk to
// their sections' ends, OldSectionWalk.mjs).

import { layoutFault2007 } from './Dwg2007Sections.mjs';
import { pagedObjectsDamaged } from './DwgObjectBytes.mjs';
import { ObjectMapDamage, objectMap } from './DwgObjectMap.mjs';
import { headerOrClassesDamaged, plainSectionPastEnd } from './DwgSectionChecks.mjs';
import { oldSectionsDamaged } from './OldSectionWalk.mjs';

const kOldVersions = ['AC1.2', 'AC1.40', 'AC1.50', 'AC2.10', 'AC1001', 'AC1002', 'AC1003', 'AC1004', 'AC1006', 'AC1009'];

const kVersion2007 = 'AC1021';

function magicOf(bytes) {
  let text = '';
  for (let i = 0; i < Math.min(bytes.length, 6); ++i)
    text += String.fromCharCode(bytes[i]);
  return text;
}

// A 2007 drawing is read here as the library will read it: the library
// reads one whose header, page map or section map is damaged, or that is
// cut short, as an empty drawing.
function check2007Layout(bytes) {
  const fault = layoutFault2007(bytes);
  return fault && fault !== 'cut-short' ? `damaged ${fault}` : fault;
}

// The library finds every object through the object map: a map that does
// not read or fails its check would lose objects without a word.
function checkObjectMap(bytes) {
  try {
    objectMap(bytes);
    return null;
  } catch (error) {
    if (error instanceof ObjectMapDamage)
      return 'damaged handles';
    throw error;
  }
}

function uint32(bytes, at) {
  return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) + bytes[at + 3] * 0x1000000;
}

// A drawing of the versions before R13 names where its entity, block and
// extra sections end; the library reads a file cut short inside them without
// end, so such a file is refused here, as is one up to R2000 whose
// sections end past the end of the file. Newer versions carry their own
// section map, which the library checks; but a 2007 drawing cut short or
// damaged the library reads as an empty drawing with an error it does not
// count as a refusal, so that one is weighed here too, and so is every
// newer drawing's object map. Returns why, or null.
export function checkHeader(bytes) {
  if (bytes.length < 6)
    return 'not-dwg';
  const magic = magicOf(bytes);
  if (!magic.startsWith('AC') && !magic.startsWith('MC'))
    return 'not-dwg';
  const layout = magic === kVersion2007 ? check2007Layout(bytes) : null;
  if (layout)
    return layout;
  if (plainSectionPastEnd(bytes))
    return 'cut-short';
  if (pagedObjectsDamaged(bytes))
    return 'damaged objects';
  if (headerOrClassesDamaged(bytes))
    return 'damaged sections';
  if (!kOldVersions.some(version => magic.startsWith(version)))
    return checkObjectMap(bytes);
  if (bytes.length < 0x2c)
    return 'cut-short';
  const entitiesEnd = uint32(bytes, 0x18);
  const blocksStart = uint32(bytes, 0x1c);
  const blocksSize = uint32(bytes, 0x20) & 0xffffff;
  const extrasStart = uint32(bytes, 0x24);
  const extrasSize = uint32(bytes, 0x28) & 0xffffff;
  if (entitiesEnd > bytes.length || blocksStart + blocksSize > bytes.length || extrasStart + extrasSize > bytes.length)
    return 'cut-short';
  return oldSectionsDamaged(bytes) ? 'damaged records' : null;
}
