// Reads the records of one drawing before R13 from the file
// (OldRecords.mjs): whether a record is damaged, an insert's fields and a
// dimension's block. The block table and the library's block records are
// laid out once, each record at its entry's address. A table whose entries
// point at no BLOCK record (OldBlockEntries.mjs) is damaged: no place in it
// names a block.

import { kDamaged } from './DxfOut.mjs';
import { blockEntriesLand } from './OldBlockEntries.mjs';
import { optionFieldsOverrun } from './OldRecordFields.mjs';
import { readOldInsert } from './OldInserts.mjs';
import { checkWordHolds, oldBlockTable, oldRecordLayout, openOldRecord, recordWords } from './OldRecords.mjs';
import { versionOf } from './DwgObjectBytes.mjs';

const kDimensionKind = 23;

export class OldRecordReader {
  constructor(lib, data, fileBytes, handleOf) {
    this.lib = lib;
    this.bytes = fileBytes;
    this.version = fileBytes ? versionOf(fileBytes) : '';
    this.layout = oldRecordLayout(this.version);
    this.table = fileBytes ? oldBlockTable(fileBytes) : null;
    this.tableDamaged = this.table !== null && !blockEntriesLand(fileBytes, this.version, this.table);
    this.blockAt = new Map();
    if (!this.table || this.tableDamaged)
      return;
    const count = lib.dwg_get_num_objects(data);
    for (let i = 0; i < count; ++i) {
      const object = lib.dwg_get_object(data, i);
      if (object && lib.dwg_object_get_name(object)?.data === 'BLOCK_HEADER')
        this.blockAt.set(recordWords(lib, object)?.address, handleOf(lib, object));
    }
  }

  // The file's record of an entity the library read from the file (one it
  // made up itself has none).
  record(object) {
    const record = this.bytes ? recordWords(this.lib, object) : null;
    return record && record.size > 0 ? record : null;
  }

  // Whether the entity's record fails its check word (from R11), or its
  // option bits announce more fields than it holds.
  damaged(object) {
    const record = this.layout ? this.record(object) : null;
    if (record === null)
      return false;
    if (this.layout.checkWord && !checkWordHolds(this.bytes, record.address, record.size))
      return true;
    return optionFieldsOverrun(this.bytes, this.version, record.address, record.size);
  }

  // The handle of the library's block record at that place in the block
  // table; '' where the table has no such place or the library no record
  // there.
  blockHandleAt(place) {
    if (!this.table || this.tableDamaged || !(place < this.table.count))
      return '';
    return this.blockAt.get(this.table.address + place * this.table.size) ?? '';
  }

  // Each library block record's place in the block table.
  places() {
    const places = new Map();
    if (this.table)
      for (const [address, handle] of this.blockAt) {
        const place = (address - this.table.address) / this.table.size;
        if (Number.isInteger(place) && place >= 0 && place < this.table.count)
          places.set(handle, place);
      }
    return places;
  }

  // The insert's fields from the file, with blockHandle (blockHandleAt of
  // its place); kDamaged where its record is damaged; null where the file
  // cannot say (the library's reading stands).
  insert(object) {
    const record = this.record(object);
    const insert = record ? readOldInsert(this.bytes, this.version, record.address, record.size) : null;
    if (!insert || insert === kDamaged || !this.table)
      return insert === kDamaged ? kDamaged : null;
    insert.blockHandle = this.blockHandleAt(insert.blockIndex);
    return insert;
  }

  // A dimension's block, the first of its own fields (its place in the
  // block table): the handle of the library's block record there ('' where
  // there is none), or null where the file cannot say.
  dimensionBlock(object) {
    const record = this.record(object);
    if (!record || !this.table)
      return null;
    try {
      const opened = openOldRecord(this.bytes, this.version, record.address, record.size, kDimensionKind);
      return opened ? this.blockHandleAt(opened.bits.rs()) : null;
    } catch {
      return '';
    }
  }
}
