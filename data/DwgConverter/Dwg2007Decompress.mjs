// The compression of a 2007 drawing's pages and file header: runs of
// literal bytes, stored in a shuffled order, between copies of earlier
// output. Each copy instruction gives how far back the copy starts, how
// long it is, and in its last byte's low three bits how many literal bytes
// follow it (none: another instruction or a long literal run follows).
//
// Everything is bounds-checked: a stream that reads past its end, copies
// from before the output's start or writes past the output's size throws.

// A literal run is stored in 32-byte blocks, each as its four 8-byte words
// last to first; a shorter tail is stored in the order these steps give,
// each [width, offset]: widths 1 to 3 are bytes stored last to first,
// 4 and 8 bytes in their order, 16 the two 8-byte halves swapped.
const kTailSteps = [
  [],
  [[1, 0]],
  [[2, 0]],
  [[3, 0]],
  [[4, 0]],
  [[1, 4], [4, 0]],
  [[1, 5], [4, 1], [1, 0]],
  [[2, 5], [4, 1], [1, 0]],
  [[8, 0]],
  [[1, 8], [8, 0]],
  [[1, 9], [8, 1], [1, 0]],
  [[2, 9], [8, 1], [1, 0]],
  [[4, 8], [8, 0]],
  [[1, 12], [4, 8], [8, 0]],
  [[1, 13], [4, 9], [8, 1], [1, 0]],
  [[2, 13], [4, 9], [8, 1], [1, 0]],
  [[16, 0]],
  [[8, 9], [1, 8], [8, 0]],
  [[1, 17], [16, 1], [1, 0]],
  [[3, 16], [16, 0]],
  [[4, 16], [16, 0]],
  [[1, 20], [4, 16], [16, 0]],
  [[2, 20], [4, 16], [16, 0]],
  [[3, 20], [4, 16], [16, 0]],
  [[8, 16], [16, 0]],
  [[8, 17], [1, 16], [16, 0]],
  [[1, 25], [8, 17], [1, 16], [16, 0]],
  [[2, 25], [8, 17], [1, 16], [16, 0]],
  [[4, 24], [8, 16], [16, 0]],
  [[1, 28], [4, 24], [8, 16], [16, 0]],
  [[2, 28], [4, 24], [8, 16], [16, 0]],
  [[1, 30], [4, 26], [8, 18], [16, 2], [2, 0]],
];
const kBlock = 32;
const kWord = 8;

// A literal run's length is its opcode plus this; the largest such opcode
// says that a longer length follows.
const kLiteralBase = 8;
const kLongLiteralOpcode = 0x0f;
// The opcode that opens a stream with a run of fewer than eight bytes.
const kShortFirstRun = 0x20;

class Stream {
  constructor(source, from, size, outSize) {
    this.source = source;
    this.at = from;
    this.end = Math.min(from + size, source.length);
    this.out = new Uint8Array(outSize);
    this.written = 0;
  }

  more() {
    return this.at < this.end;
  }

  next() {
    if (this.at >= this.end)
      throw new RangeError('compressed data cut short');
    return this.source[this.at++];
  }

  literalLength(opcode) {
    let length = opcode + kLiteralBase;
    if (opcode !== kLongLiteralOpcode)
      return length;
    let more = this.next();
    length += more;
    if (more === 0xff) {
      do {
        more = this.next() | (this.next() << 8);
        length += more;
      } while (more === 0xffff);
    }
    return length;
  }

  put(at, width, reversed) {
    for (let i = 0; i < width; ++i)
      this.out[this.written++] = this.source[at + (reversed ? width - 1 - i : i)];
  }

  literals(length) {
    if (this.at + length > this.end || this.written + length > this.out.length)
      throw new RangeError('literal run outside the data');
    const start = this.at;
    let block = 0;
    for (; block + kBlock <= length; block += kBlock)
      for (let word = kBlock - kWord; word >= 0; word -= kWord)
        this.put(start + block + word, kWord, false);
    for (const [width, offset] of kTailSteps[length - block]) {
      const at = start + block + offset;
      if (width === 16) {
        this.put(at + kWord, kWord, false);
        this.put(at, kWord, false);
      } else {
        this.put(at, width, width < 4);
      }
    }
    this.at += length;
  }

  // A copy instruction: { offset, length, opcode }, the opcode being the
  // instruction's last byte.
  instruction(opcode) {
    switch (opcode >> 4) {
      case 0: {
        const low = this.next();
        const last = this.next();
        return { length: (opcode & 0x0f) + 0x13 + ((last >> 3) & 0x10), offset: ((last & 0x78) << 5) + 1 + low,
                 opcode: last };
      }
      case 1: {
        const low = this.next();
        const last = this.next();
        return { length: (opcode & 0x0f) + 3, offset: ((last & 0xf8) << 5) + 1 + low, opcode: last };
      }
      case 2: {
        let offset = this.next() | (this.next() << 8);
        let length = opcode & 7;
        let last;
        if (opcode & 8) {
          ++offset;
          length += this.next() << 3;
          last = this.next();
          length += ((last & 0xf8) << 8) + 0x100;
        } else {
          last = this.next();
          length += last & 0xf8;
        }
        return { length, offset, opcode: last };
      }
      default: {
        const last = this.next();
        return { length: opcode >> 4, offset: ((last & 0xf8) << 1) + (opcode & 0x0f) + 1, opcode: last };
      }
    }
  }

  copy({ offset, length }) {
    const start = this.written - offset;
    if (start < 0 || this.written + length > this.out.length)
      throw new RangeError('copy outside the data');
    for (let i = 0; i < length; ++i)
      this.out[this.written++] = this.out[start + i];
  }
}

// Decompresses `size` bytes of `source` from `from` into `outSize` bytes
// (the rest of the output stays zero where the stream ends early).
export function decompress2007(source, from, size, outSize) {
  const stream = new Stream(source, from, size, outSize);
  let opcode = stream.next();
  let literals = 0;
  if ((opcode & 0xf0) === kShortFirstRun) {
    stream.next();
    stream.next();
    literals = stream.next() & 7;
    if (!literals)
      throw new RangeError('empty first run');
  }
  while (stream.more()) {
    stream.literals(literals || stream.literalLength(opcode));
    literals = 0;
    if (!stream.more())
      break;
    let step = stream.instruction(stream.next());
    for (;;) {
      stream.copy(step);
      literals = step.opcode & 7;
      if (literals || !stream.more())
        break;
      opcode = stream.next();
      if (opcode >> 4 === 0)
        break;
      step = stream.instruction(opcode >> 4 === 0x0f ? opcode & 0x0f : opcode);
    }
  }
  return stream.out;
}
