// Group-code pairs of DXF text. Reals keep a decimal point and full
// precision. A field the drawing does not hold comes as undefined (or null)
// and is written as 0; a number that is not finite is a damaged field: the
// record it stands in is taken back (record) and counted, never written
// with a stand-in that would move or turn what it draws. Texts lose their
// line breaks and are cut to the 250 characters a DXF line may hold; a long
// MTEXT goes out in pieces (longText).

const kMostTextChars = 250;

// What record() answers for a record taken back for a damaged field.
export const kDamaged = 'damaged';
// What an entity's writer answers for a dimension it leaves out because
// the conversion could not tell its block.
export const kUnreadBlock = 'unread-block';

export class DxfOut {
  constructor() {
    this.lines = [];
    // Whether a field of the record being written was not finite.
    this.damaged = false;
  }

  // Writes one record through `write` (which returns whether it wrote
  // one). A record with a field that is not finite is taken back whole:
  // the answer is then kDamaged.
  record(write) {
    const mark = this.lines.length;
    const outer = this.damaged;
    this.damaged = false;
    const written = write();
    const damaged = this.damaged;
    this.damaged = outer;
    if (!damaged)
      return written;
    this.lines.length = mark;
    return kDamaged;
  }

  // The number a field holds, or null where it holds none; a value that
  // is no finite number marks the record damaged.
  number(value) {
    if (value === undefined || value === null)
      return null;
    const number = Number(value);
    if (Number.isFinite(number))
      return number;
    this.damaged = true;
    return null;
  }

  pair(code, value) {
    this.lines.push(String(code).padStart(3, ' '), String(value));
  }

  text(code, value) {
    const clean = String(value ?? '').replace(/[\r\n]+/g, ' ');
    this.pair(code, [...clean].slice(0, kMostTextChars).join(''));
  }

  // MTEXT, TOLERANCE and similar texts: pieces of 250 characters under
  // code 3, the last under the main code.
  longText(code, pieceCode, value) {
    const chars = [...String(value ?? '').replace(/\r\n|\r|\n/g, '\\P')];
    while (chars.length > kMostTextChars)
      this.pair(pieceCode, chars.splice(0, kMostTextChars).join(''));
    this.pair(code, chars.join(''));
  }

  real(code, value) {
    const text = String(this.number(value) ?? 0);
    this.pair(code, /[.eE]/.test(text) ? text : `${text}.0`);
  }

  int(code, value) {
    this.pair(code, String(Math.trunc(this.number(value) ?? 0)));
  }

  // A point under code, code + 10 and code + 20 (z only when asked).
  point(code, p, withZ = true) {
    this.real(code, p?.x);
    this.real(code + 10, p?.y);
    if (withZ)
      this.real(code + 20, p?.z ?? 0);
  }

  comment(text) {
    this.pair(999, text);
  }

  // Inserts pairs at the start (the comments known only at the end).
  prepend(other) {
    this.lines.unshift(...other.lines);
  }

  toString() {
    return this.lines.join('\n') + '\n';
  }
}
