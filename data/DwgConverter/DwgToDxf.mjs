// Turns a DWG drawing into the DXF text stream that the program's DXF
// reader reads, so that a DWG is imported exactly as a DXF is: its units,
// layers, text styles, blocks and the entities of its model space (and of
// its paper space, marked so, which the reader counts and leaves out).
//
//     node DwgToDxf.mjs DRAWING.dwg OUTPUT.dxf
//
// The DWG is read by the npm package @mlightcad/libredwg-web (GNU GPL 3), a
// WebAssembly build of the LibreDWG library. Its database gives most
// entities; a field it drops or misreads is taken from the library's raw
// data. An entity the library cannot give at all is counted, not written.
// An insert whose block cannot be read is written naming no block (its
// attributes still stand); a DWG drawing's blocks all have names, so the
// program counts such an insert as the conversion's failure. An old
// drawing's dimension whose block cannot be told, and a record with a
// field that is not a finite number (or, from R11, whose check word
// fails; or whose option bits announce fields it does not hold), a
// polyline whose vertex sequence is broken and a block table that lies
// elsewhere than its header says, are left out and counted. An old drawing
// whose records do not walk to their sections' ends is refused before the
// library reads it (OldSectionWalk.mjs). From R13 on every object the
// library gave is weighed against its check word and the drawing's object
// map (ObjectMapCheck.mjs): one whose check fails is left out and counted
// as damaged, one the map lists that the library did not give is counted
// as lost; a drawing of which nothing is left to draw after that is
// refused as damaged, never given as an empty drawing.
//
// The output is UTF-8 DXF text with AC1015 group codes. It opens with five
// comments that the program checks: the stream's format ("DZ-DWG 3"), the
// number of entities the library could not give ("others N"), of records
// left out for a damaged field or check word ("damaged N"), of dimensions
// left out because their block could not be told ("dimension-blocks N")
// and of objects lost ("lost N"); and it ends with "0 / EOF" (an output cut
// short is refused). Exit codes: 0 written; 2 wrong arguments; 3 the DWG
// file cannot be read; 4 the drawing was refused; 5 the library is not
// installed; 6 the output cannot be written; 7 anything else (the program
// tells the user the drawing could not be read). The reason goes to
// standard error, one line; after a refusal it is a key the program words
// for the user (DwgChecks.mjs).

import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { DrawingWriter } from './DrawingWriter.mjs';
import { writeEntity } from './DxfEntities.mjs';
import { DxfOut } from './DxfOut.mjs';
import { checkHeader } from './DwgChecks.mjs';
import { checkObjects } from './ObjectMapCheck.mjs';

const here = dirname(fileURLToPath(import.meta.url));

function fail(code, reason) {
  process.stderr.write(`${reason}\n`);
  process.exit(code);
}

// The library's errors from this bit on mean that no drawing came back.
const kCriticalError = 128;

async function loadLibrary() {
  try {
    const module = await import('@mlightcad/libredwg-web');
    const wasm = join(here, 'node_modules', '@mlightcad', 'libredwg-web', 'wasm') + '/';
    return { lib: await module.LibreDwg.create(wasm), encodingOf: module.dwgCodePageToEncoding };
  } catch (error) {
    fail(5, `@mlightcad/libredwg-web: ${error.message}`);
  }
}

// An error after which the library gave no object at all is a drawing it
// could not read, however it rates the error: never an empty drawing.
function readDrawing(lib, bytes) {
  lib.FS.writeFile('/drawing.dwg', bytes);
  try {
    const result = lib.dwg_read_file('/drawing.dwg');
    if (result.error >= kCriticalError || !result.data)
      fail(4, `library ${result.error}`);
    if (result.error !== 0 && lib.dwg_get_num_objects(result.data) === 0)
      fail(4, `no-objects ${result.error}`);
    return result.data;
  } finally {
    lib.FS.unlink('/drawing.dwg');
  }
}

async function main() {
  const [input, output] = process.argv.slice(2);
  if (!input || !output)
    fail(2, 'usage: node DwgToDxf.mjs DRAWING.dwg OUTPUT.dxf');
  let bytes;
  try {
    bytes = new Uint8Array(readFileSync(input));
  } catch (error) {
    fail(3, error.message);
  }
  const refusal = checkHeader(bytes);
  if (refusal)
    fail(4, refusal);
  const { lib, encodingOf } = await loadLibrary();
  const data = readDrawing(lib, bytes);
  const check = checkObjects(lib, data, bytes);
  const out = new DxfOut();
  const writer = new DrawingWriter(lib, data, out, writeEntity, bytes, encodingOf, check);
  writer.write();
  const unread = writer.lost + writer.damaged;
  if (check && unread > 0 && writer.drawn === 0)
    fail(4, `nothing-left ${unread}`);
  try {
    writeFileSync(output, out.toString());
  } catch (error) {
    fail(6, error.message);
  }
}

main().catch(error => fail(7, error && error.stack ? error.stack.split('\n').slice(0, 2).join(' ') : String(error)));
