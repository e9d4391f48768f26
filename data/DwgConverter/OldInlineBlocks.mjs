// The blocks a drawing of R1.x or R2.x defines in its entity section: a
// BLOCK entity (the block's name and base point), the block's entities,
// then an ENDBLK. The library has no block record for them and counts
// their entities as model space's; here they become blocks of their own,
// and model space keeps none of their entities.

// The library's entity mode of an entity of the entity section (a block
// section's entities have another).
const kEntitySection = 2;

function isLayoutName(name) {
  return /^\*(model|paper)_space/i.test(name ?? '');
}

export class OldInlineBlocks {
  constructor(lib) {
    this.lib = lib;
    this.blocks = [];
    this.open = null;
    // The handle of each entity inside a bracket, to its block.
    this.ownerOf = new Map();
  }

  value(object, field, common = false) {
    try {
      const tio = this.lib.dwg_object_to_entity_tio(object);
      const result = common ? this.lib.dwg_dynapi_common_value(tio, field)
                            : this.lib.dwg_dynapi_entity_value(tio, field);
      return result && result.success ? result.data : undefined;
    } catch {
      return undefined;
    }
  }

  // Takes the entity stream's objects in order (an erased one without its
  // name: it neither opens nor closes a bracket).
  see(object, name, handle) {
    if (name === 'BLOCK' && this.value(object, 'entmode', true) === kEntitySection) {
      const blockName = this.value(object, 'name');
      if (blockName && !isLayoutName(blockName)) {
        const base = this.value(object, 'base_pt') ?? {};
        this.close();
        this.open = { name: blockName, storedName: blockName, flags: 0, entities: [],
                      basePoint: { x: base.x ?? 0, y: base.y ?? 0, z: base.z ?? 0 } };
        return;
      }
    }
    if (!this.open || this.value(object, 'entmode', true) !== kEntitySection)
      return;
    if (name === 'ENDBLK')
      this.close();
    else
      this.ownerOf.set(handle, this.open);
  }

  // A bracket the stream does not close ends with it.
  close() {
    if (this.open)
      this.blocks.push(this.open);
    this.open = null;
  }

  // Moves each bracket's entities out of model space into its block, which
  // joins the drawing's blocks.
  apply(blocks) {
    this.close();
    if (this.blocks.length === 0)
      return;
    for (const block of blocks) {
      if (!/^\*model_space$/i.test(block.name ?? ''))
        continue;
      const kept = [];
      for (const entity of block.entities ?? []) {
        const owner = this.ownerOf.get(String(entity.handle).toUpperCase());
        (owner ? owner.entities : kept).push(entity);
      }
      block.entities = kept;
    }
    blocks.push(...this.blocks);
  }
}
