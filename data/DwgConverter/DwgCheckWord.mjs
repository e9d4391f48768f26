// The check word of a DWG's objects and object map sections: a CRC-16
// (polynomial 0xA001, bits taken lowest first) seeded with 0xC0C1.

const kSeed = 0xc0c1;
const kPolynomial = 0xa001;

const kTable = new Uint16Array(256);
for (let byte = 0; byte < 256; ++byte) {
  let crc = byte;
  for (let bit = 0; bit < 8; ++bit)
    crc = crc & 1 ? (crc >>> 1) ^ kPolynomial : crc >>> 1;
  kTable[byte] = crc;
}

// The check word of bytes[from .. to).
export function checkWord(bytes, from, to) {
  let crc = kSeed;
  for (let at = from; at < to; ++at)
    crc = (crc >>> 8) ^ kTable[(crc ^ bytes[at]) & 0xff];
  return crc;
}
