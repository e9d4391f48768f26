/*
 * Builds, multiplies and inverts 4x4 matrices and carries points through them. Points are columns,
 * so a translation sits in column 3 and a * b applies b first. Both point functions widen the
 * point to w = 1 and go through the geVector4 product; they differ just in what becomes of the
 * resulting w.
 */
#include "geometry/geMatrix4.h"

#include "geometry/geMatrixInverse.h"

geMatrix4::geMatrix4(const float (&a)[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows_[r][c] = a[r * 4 + c];
}

// Element 1 of the array becomes m[1][0] when columnMajor is set and m[0][1] otherwise.
geMatrix4::geMatrix4(const double (&a)[16], bool columnMajor)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows_[r][c] = columnMajor ? a[r + 4 * c] : a[r * 4 + c];
}

void geMatrix4::GetDoubles(double (&out)[16]) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = rows_[r][c];
}

std::optional<geMatrix4> geMatrix4::Inverse() const
{
    // The elimination overwrites its input, so it works on a copy and this matrix stays unchanged.
    double a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[r][c] = rows_[r][c];
    double inv[4][4];
    if (!dz::detail::GaussJordanInverse<4>(a, inv))
        return std::nullopt;
    geMatrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = inv[r][c];
    return m;
}

geMatrix4 dz::geometry::IdentityMatrix4()
{
    return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
}

geMatrix4 dz::geometry::TranslationMatrix4(const geVector3& t)
{
    return {{1, 0, 0, t.x}, {0, 1, 0, t.y}, {0, 0, 1, t.z}, {0, 0, 0, 1}};
}

geMatrix4 dz::geometry::ScalingMatrix4(const geVector3& s)
{
    return {{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}};
}

geMatrix4 operator*(const geMatrix4& a, const geMatrix4& b)
{
    geMatrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
    return m;
}

geVector4 operator*(const geMatrix4& m, const geVector4& v)
{
    geVector4 out;
    for (int r = 0; r < 4; ++r)
        out[r] = m[r].x * v.x + m[r].y * v.y + m[r].z * v.z + m[r].w * v.w;
    return out;
}

gePoint3 operator*(const geMatrix4& m, const gePoint3& p)
{
    const geVector4 v = m * geVector4(p);
    return {v.x, v.y, v.z};
}

// A product of (4, 6, 2) with w = 2 becomes (2, 3, 1). The w is not tested; zero gives infinities
// or NaN.
gePoint3 dz::geometry::ProjectPoint(const geMatrix4& m, const gePoint3& p)
{
    const geVector4 v = m * geVector4(p);
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}
