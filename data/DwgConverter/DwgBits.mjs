// Reads the bit-coded fields of a DWG object: bits taken from the high bit
// of each byte down, multi-byte raw values little-endian. A read past the
// end throws, so a layout that does not fit the object is found out.

export class DwgBits {
  constructor(bytes, startBit = 0, endBit = bytes.length * 8) {
    this.bytes = bytes;
    this.at = startBit;
    this.end = Math.min(endBit, bytes.length * 8);
  }

  bit() {
    if (this.at >= this.end)
      throw new RangeError('past the end of the object');
    const value = (this.bytes[this.at >> 3] >> (7 - (this.at & 7))) & 1;
    ++this.at;
    return value;
  }

  bits(count) {
    let value = 0;
    for (let i = 0; i < count; ++i)
      value = value * 2 + this.bit();
    return value;
  }

  // Raw values.
  rc() {
    return this.bits(8);
  }

  rs() {
    return this.rc() | (this.rc() << 8);
  }

  rl() {
    return (this.rs() | 0) + this.rs() * 0x10000;
  }

  rd() {
    const raw = new Uint8Array(8);
    for (let i = 0; i < 8; ++i)
      raw[i] = this.rc();
    return new DataView(raw.buffer).getFloat64(0, true);
  }

  // Bit-coded values: a two-bit code says how many bits follow.
  bb() {
    return this.bits(2);
  }

  b() {
    return this.bit();
  }

  bs() {
    switch (this.bb()) {
      case 0: return this.rs();
      case 1: return this.rc();
      case 2: return 0;
      default: return 256;
    }
  }

  bl() {
    switch (this.bb()) {
      case 0: return this.rl();
      case 1: return this.rc();
      case 2: return 0;
      default: throw new RangeError('no such long code');
    }
  }

  bd() {
    switch (this.bb()) {
      case 0: return this.rd();
      case 1: return 1.0;
      case 2: return 0.0;
      default: throw new RangeError('no such double code');
    }
  }

  point3() {
    return { x: this.bd(), y: this.bd(), z: this.bd() };
  }

  // An extrusion from R2000 on: one bit for the usual (0, 0, 1).
  extrusion() {
    return this.b() ? { x: 0, y: 0, z: 1 } : this.point3();
  }
}

// A modular short at a byte offset: 15 bits a word, the top bit set while
// more follow. Returns the value and the offset after it.
export function modularShort(bytes, at) {
  let value = 0;
  for (let shift = 0; shift < 60 && at + 1 < bytes.length; shift += 15) {
    const word = bytes[at] | (bytes[at + 1] << 8);
    at += 2;
    value += (word & 0x7fff) * 2 ** shift;
    if (!(word & 0x8000))
      return { value, next: at };
  }
  return null;
}

// An unsigned modular char: 7 bits a byte, the top bit set while more follow.
export function modularChar(bytes, at) {
  let value = 0;
  for (let shift = 0; shift < 63 && at < bytes.length; shift += 7) {
    const byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    if (!(byte & 0x80))
      return { value, next: at };
  }
  return null;
}
