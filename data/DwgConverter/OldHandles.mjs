// An old drawing's objects by handle. A drawing before R13 that keeps
// handles stores each entity's own in its record, and the library's
// lookup by handle does not find an object whose handle the drawing
// stored: every field read from such an entity's raw record (its layer,
// its colour, an attribute's text) would be lost. The objects are indexed
// here from the library's list instead. Where two objects share a handle
// (one stored, one the library's own), the entity is taken: entities are
// what the conversion looks up by handle.

function handleText(lib, object) {
  try {
    return lib.dwg_object_get_handle_object(object).value.toString(16).toUpperCase();
  } catch {
    return '';
  }
}

// The library's object record of the handle (hexadecimal text), or 0.
export function oldObjectByHandle(context, handle) {
  const lib = context.lib;
  if (!context.oldObjectIndex) {
    const index = new Map();
    const count = lib.dwg_get_num_objects(context.data);
    for (let i = 0; i < count; ++i) {
      const object = lib.dwg_get_object(context.data, i);
      const key = object ? handleText(lib, object) : '';
      if (!key)
        continue;
      const held = index.get(key);
      if (!held || (lib.dwg_object_get_supertype(held) !== 0 && lib.dwg_object_get_supertype(object) === 0))
        index.set(key, object);
    }
    context.oldObjectIndex = index;
  }
  return context.oldObjectIndex.get(String(handle).toUpperCase()) ?? 0;
}
