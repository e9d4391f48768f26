#pragma once
// Gauss-Jordan inverse shared by the 3x3 and 4x4 matrices.

#include <cmath>
#include <utility>

namespace dz::detail {

// Inverts a (n x n) into inv. The pivot of each column is the first row with
// the strictly largest magnitude; false when a pivot is exactly zero (the
// matrix is singular), with inv unspecified.
template <int n>
bool GaussJordanInverse(double (&a)[n][n], double (&inv)[n][n])
{
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            inv[r][c] = r == c ? 1.0 : 0.0;
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c]))
                p = r;
        if (p != c) {
            for (int k = 0; k < n; ++k) {
                std::swap(a[c][k], a[p][k]);
                std::swap(inv[c][k], inv[p][k]);
            }
        }
        const double pivot = a[c][c];
        if (pivot == 0.0)
            return false;
        const double scale = 1.0 / pivot;
        for (int k = 0; k < n; ++k) {
            a[c][k] *= scale;
            inv[c][k] *= scale;
        }
        for (int r = 0; r < n; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c];
            for (int k = 0; k < n; ++k) {
                a[r][k] -= f * a[c][k];
                inv[r][k] -= f * inv[c][k];
            }
        }
    }
    return true;
}

} // namespace dz::detail
