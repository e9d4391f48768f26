// The sequences of an old drawing's entity stream (before R13): a POLYLINE,
// its VERTEX records, then a SEQEND; an INSERT whose attributes follow it,
// its ATTRIB records, then a SEQEND. A polyline whose sequence is broken
// (another entity before its SEQEND) cannot tell which of what follows is
// its own, and a VERTEX or SEQEND where no sequence is open belongs to none:
// both are damage. The polyline is left out whole and counted once, as is a
// run of vertices without their polyline; an entity that broke into a
// sequence that goes on after it (a vertex misread as another kind) goes
// with the damage, never drawn as a stray.

// The library names polylines and vertices by their kind: 2D, 3D, mesh,
// face.
const kPolyline = /^POLYLINE_/;
const kVertex = /^VERTEX_/;
// What may stand before a run of vertices without their own polyline and
// is no damaged polyline: the records that end a sequence or a block.
const kNoStrayBefore = /^(SEQEND|BLOCK|ENDBLK|JUMP)$/;

export class OldSequences {
  constructor() {
    // The handles of the damage, each counted once.
    this.damaged = new Set();
    // The handles left out with a damage counted under another handle.
    this.leftOut = new Set();
    this.polyline = null;
    this.attributesMayFollow = false;
    // After a damage: { suspect } (an entity to leave out if the broken
    // sequence goes on after it), while its vertices may still come.
    this.broken = null;
    this.previous = null;
  }

  // Takes the stream's entities in order (erased ones left aside) by their
  // library names and handles.
  see(name, handle) {
    const previous = this.previous;
    this.previous = { name, handle };
    const isVertex = kVertex.test(name);
    const isEnd = name === 'SEQEND';
    if (name === 'JUMP')
      return;
    if (this.broken && (isVertex || isEnd)) {
      if (this.broken.suspect)
        this.leftOut.add(this.broken.suspect);
      this.broken.suspect = null;
      this.leftOut.add(handle);
      if (isEnd)
        this.broken = null;
      return;
    }
    this.broken = null;
    if (this.polyline !== null) {
      if (isVertex)
        return;
      if (isEnd) {
        this.polyline = null;
        return;
      }
      this.damaged.add(this.polyline);
      this.polyline = null;
      if (!kPolyline.test(name)) {
        this.broken = { suspect: handle };
        this.attributesMayFollow = name === 'INSERT';
        return;
      }
    }
    if (kPolyline.test(name)) {
      this.polyline = handle;
      this.attributesMayFollow = false;
    } else if (name === 'INSERT') {
      this.attributesMayFollow = true;
    } else if (this.attributesMayFollow && (name === 'ATTRIB' || isEnd)) {
      this.attributesMayFollow = !isEnd;
    } else {
      this.attributesMayFollow = false;
      if (isVertex || isEnd) {
        // A vertex's polyline misread as another kind is that entity.
        if (isVertex && previous && !kNoStrayBefore.test(previous.name) && !kVertex.test(previous.name)) {
          this.damaged.add(previous.handle);
          this.leftOut.add(handle);
        } else {
          this.damaged.add(handle);
        }
        this.broken = { suspect: null };
      }
    }
  }
}
