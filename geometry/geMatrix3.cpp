/*
 * Builds and combines 3x3 matrices that act on 2D points as columns (x, y, 1), so translation sits
 * in the third column. In a product the right-hand factor therefore acts first, which the scaling
 * about a centre depends on. The two transform functions differ in the last step: one returns all
 * three components, the other divides by the third.
 */
#include "geometry/geMatrix3.h"

#include "geometry/geMatrixInverse.h"

#include <numbers>

using namespace dz::geometry;

double geMatrix3::At(int r, int c) const
{
    const geVector3& row = rows_[r];
    return c == 0 ? row.x : c == 1 ? row.y : row.z;
}

// Copies the rows into a plain array for the elimination routine; a false result from it becomes
// an empty optional, so callers must test before use.
std::optional<geMatrix3> geMatrix3::Inverse() const
{
    double a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = At(r, c);
    double inv[3][3];
    if (!dz::detail::GaussJordanInverse<3>(a, inv))
        return std::nullopt;
    return geMatrix3({inv[0][0], inv[0][1], inv[0][2]}, {inv[1][0], inv[1][1], inv[1][2]},
                     {inv[2][0], inv[2][1], inv[2][2]});
}

geMatrix3 dz::geometry::IdentityMatrix2D()
{
    return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
}

geMatrix3 dz::geometry::TranslationMatrix2D(const geVector2& v)
{
    return {{1, 0, v.x}, {0, 1, v.y}, {0, 0, 1}};
}

geMatrix3 dz::geometry::RotationMatrix2D(const gePoint2& centre, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // The third column is centre minus the rotated centre, which keeps the centre fixed. For 90
    // degrees about (1, 0) it is (1, -1), and (1, 0) maps to itself.
    return {{c, -s, (1.0 - c) * centre.x + s * centre.y},
            {s, c, (1.0 - c) * centre.y - s * centre.x},
            {0, 0, 1}};
}

geMatrix3 dz::geometry::ScalingMatrix2D(const geVector2& v)
{
    return {{v.x, 0, 0}, {0, v.y, 0}, {0, 0, 1}};
}

geMatrix3 dz::geometry::ScalingMatrix2D(const gePoint2& centre, const geVector2& v)
{
    // Read from the right: move the centre to the origin, scale, move back. With centre x 10 and
    // factor 2, x = 12 becomes 2, then 4, then 14.
    return TranslationMatrix2D({centre.x, centre.y}) * ScalingMatrix2D(v) *
           TranslationMatrix2D({-centre.x, -centre.y});
}

geMatrix3 operator+(const geMatrix3& a, const geMatrix3& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

geMatrix3 operator-(const geMatrix3& a, const geMatrix3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

geMatrix3 operator*(const geMatrix3& a, const geMatrix3& b)
{
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a.At(i, 0) * b.At(0, j) + a.At(i, 1) * b.At(1, j) + a.At(i, 2) * b.At(2, j);
    return {{r[0][0], r[0][1], r[0][2]}, {r[1][0], r[1][1], r[1][2]}, {r[2][0], r[2][1], r[2][2]}};
}

gePoint3 dz::geometry::TransformPoint3(const geMatrix3& m, const gePoint2& p)
{
    return {m[0].x * p.x + m[0].y * p.y + m[0].z, m[1].x * p.x + m[1].y * p.y + m[1].z,
            m[2].x * p.x + m[2].y * p.y + m[2].z};
}

gePoint2 dz::geometry::TransformPointProjective(const geMatrix3& m, const gePoint2& p)
{
    // For a last row of (0, 0, 1), as in the translation, rotation and scaling matrices above, w
    // is 1 and the division changes nothing.
    const double w = m[2].x * p.x + m[2].y * p.y + m[2].z;
    return {(m[0].x * p.x + m[0].y * p.y + m[0].z) / w, (m[1].x * p.x + m[1].y * p.y + m[1].z) / w};
}
