// The control points and knots a CAD program writes for a spline that the
// drawing holds by its fit points alone. The drawing keeps only the fit
// points and the end tangents; a DXF file gives the curve itself as well,
// which the CAD program makes so: the cubic B-spline through the points
// whose parameter is the chord length walked from the first point (knots
// at those lengths, each end knot four times), and at each end either the
// stored tangent, made one unit long, as its first derivative, or, where
// none is stored, no bending (a second derivative of zero).
//
// Its control points are one more at each end than the fit points. They
// solve one system of equations: the first and last control points are the
// end points, the curve passes through each inner fit point at its knot,
// and each end meets its condition. A row of the system involves three
// neighbouring control points at most, so it is solved as a tridiagonal
// one.

const kDegree = 3;

// The values and first and second derivatives of the kDegree + 1 basis
// functions that do not vanish at u, in the knot span that starts at
// knots[span]: rows [values, first, second].
function basisWithDerivatives(knots, span, u) {
  const p = kDegree;
  const ndu = Array.from({ length: p + 1 }, () => new Array(p + 1).fill(0));
  const left = new Array(p + 1).fill(0);
  const right = new Array(p + 1).fill(0);
  ndu[0][0] = 1;
  for (let j = 1; j <= p; ++j) {
    left[j] = u - knots[span + 1 - j];
    right[j] = knots[span + j] - u;
    let saved = 0;
    for (let r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      const share = ndu[r][j - 1] / ndu[j][r];
      ndu[r][j] = saved + right[r + 1] * share;
      saved = left[j - r] * share;
    }
    ndu[j][j] = saved;
  }
  const rows = [ndu.map(row => row[p]), new Array(p + 1).fill(0), new Array(p + 1).fill(0)];
  for (let r = 0; r <= p; ++r) {
    let a = [1, 0, 0, 0];
    for (let k = 1; k <= 2; ++k) {
      const b = [0, 0, 0, 0];
      let d = 0;
      const rk = r - k;
      const pk = p - k;
      if (r >= k) {
        b[0] = a[0] / ndu[pk + 1][rk];
        d = b[0] * ndu[rk][pk];
      }
      const j1 = rk >= -1 ? 1 : -rk;
      const j2 = r - 1 <= pk ? k - 1 : p - r;
      for (let j = j1; j <= j2; ++j) {
        b[j] = (a[j] - a[j - 1]) / ndu[pk + 1][rk + j];
        d += b[j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        b[k] = -a[k - 1] / ndu[pk + 1][r];
        d += b[k] * ndu[r][pk];
      }
      rows[k][r] = d;
      a = b;
    }
  }
  for (let j = 0; j <= p; ++j) {
    rows[1][j] *= p;
    rows[2][j] *= p * (p - 1);
  }
  return rows;
}

function unit(v) {
  const length = Math.hypot(v.x, v.y, v.z ?? 0);
  return length > 0 ? { x: v.x / length, y: v.y / length, z: (v.z ?? 0) / length } : null;
}

// Solves rows of (below, on, above) coefficients with their right-hand
// points, the first row without below, the last without above.
function solveTridiagonal(rows, rightSides) {
  const count = rows.length;
  const above = new Array(count).fill(0);
  const sides = rightSides.map(p => ({ x: p.x, y: p.y, z: p.z ?? 0 }));
  for (let i = 0; i < count; ++i) {
    const [below, on, over] = rows[i];
    const pivot = i > 0 ? on - below * above[i - 1] : on;
    if (!(Math.abs(pivot) > 0))
      return null;
    above[i] = over / pivot;
    for (const axis of ['x', 'y', 'z']) {
      const carried = i > 0 ? sides[i][axis] - below * sides[i - 1][axis] : sides[i][axis];
      sides[i][axis] = carried / pivot;
    }
  }
  for (let i = count - 2; i >= 0; --i)
    for (const axis of ['x', 'y', 'z'])
      sides[i][axis] -= above[i] * sides[i + 1][axis];
  return sides;
}

// { knots, controlPoints } for fit points and the stored end tangents (a
// zero or missing one counts as none); null where two neighbouring fit
// points coincide (no chord to measure), for fewer than two points, or
// where the numbers do not come out finite.
export function splineThroughFitPoints(fitPoints, startTangent, endTangent) {
  const n = fitPoints.length - 1;
  if (n < 1)
    return null;
  const points = fitPoints.map(p => ({ x: p.x, y: p.y, z: p.z ?? 0 }));
  const lengths = [0];
  for (let i = 0; i < n; ++i) {
    const chord = Math.hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y, points[i + 1].z - points[i].z);
    if (!(chord > 0))
      return null;
    lengths.push(lengths[i] + chord);
  }
  const first = lengths[0];
  const last = lengths[n];
  const knots = [first, first, first, first, ...lengths.slice(1, n), last, last, last, last];
  const count = n + kDegree;
  const zero = { x: 0, y: 0, z: 0 };
  const rows = [[0, 1, 0]];
  const sides = [points[0]];
  // An end's row: its three control points' coefficients, the end's own
  // control point on the outside.
  const endRow = (basis, tangent, fromEnd) => {
    const derivative = tangent ? basis[1] : basis[2];
    const coefficients = fromEnd ? derivative.slice(1) : derivative.slice(0, 3);
    rows.push(coefficients);
    sides.push(tangent ?? zero);
  };
  endRow(basisWithDerivatives(knots, kDegree, first), unit(startTangent ?? zero), false);
  for (let i = 1; i < n; ++i) {
    rows.push(basisWithDerivatives(knots, kDegree + i, lengths[i])[0].slice(0, 3));
    sides.push(points[i]);
  }
  endRow(basisWithDerivatives(knots, count - 1, last), unit(endTangent ?? zero), true);
  rows.push([0, 1, 0]);
  sides.push(points[n]);
  const controlPoints = solveTridiagonal(rows, sides);
  if (!controlPoints || !controlPoints.every(p => Number.isFinite(p.x) && Number.isFinite(p.y) && Number.isFinite(p.z)))
    return null;
  return { knots, controlPoints };
}
