// Group-code pairs of DXF text. Reals keep a decimal point and full
// precision; a value that is not a finite number is written as 0 (the
// library gives NaN for a field it never read). Texts lose their line
// breaks and are cut to the 250 characters a DXF line may hold; a long
// MTEXT goes out in pieces (longText).

const kMostTextChars = 250;

export class DxfOut {
  constructor() {
    this.lines = [];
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
    const number = Number(value);
    if (!Number.isFinite(number)) {
      this.pair(code, '0.0');
      return;
    }
    const text = String(number);
    this.pair(code, /[.eE]/.test(text) ? text : `${text}.0`);
  }

  int(code, value) {
    const number = Math.trunc(Number(value));
    this.pair(code, Number.isFinite(number) ? String(number) : '0');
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
