// The Reed-Solomon code of a 2007 drawing's file header, page map and
// section map: blocks of 255 bytes, 239 of data then 16 check bytes, over
// GF(2^8) with the primitive polynomial x^8 + x^6 + x^5 + x^3 + 1 (0x169).
// A block read as a polynomial, its first byte the lowest coefficient,
// vanishes at the powers 1 to 16 of the field's generator: where it does
// not, a byte of the block has changed since it was written.

const kPrimitive = 0x169;
export const kCheckBytes = 16;

const kExp = new Uint8Array(512);
const kLog = new Int32Array(256);
{
  let x = 1;
  for (let i = 0; i < 255; ++i) {
    kExp[i] = x;
    kLog[x] = i;
    x <<= 1;
    if (x & 0x100)
      x ^= kPrimitive;
  }
  for (let i = 255; i < 512; ++i)
    kExp[i] = kExp[i - 255];
}

export function times(a, b) {
  return a && b ? kExp[kLog[a] + kLog[b]] : 0;
}

// The generator raised to `n` (0 <= n < 255).
export function power(n) {
  return kExp[n];
}

// Whether the 255-byte block whose i-th byte is bytes[at + i * stride]
// is a code word.
export function codeWordHolds(bytes, at, stride) {
  for (let j = 1; j <= kCheckBytes; ++j) {
    const root = kExp[j];
    let value = 0;
    for (let i = 254; i >= 0; --i)
      value = times(value, root) ^ bytes[at + i * stride];
    if (value !== 0)
      return false;
  }
  return true;
}
