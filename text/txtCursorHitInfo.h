#pragma once
// What a text block reports when it is hit: kind 1 a span end point, kind 2
// a point on a span, of one character's outline. Besides the hit point it
// names the character, its word and line, the contour and span hit, which
// end of the span was nearest, and the transform that placed the
// character, so that the measuring tool can inspect the glyph.

#include "cad/vCursorHitInfo.h"
#include "geometry/geMatrix3.h"
#include "platform/Export.h"

class txtBlock;
class txtChar;
class txtLine;
class txtWord;
class vdContour;
class vdSpan;

class DZ_EXPORT txtCursorHitInfo : public vCursorHitInfo {
    DECLARE_DYNAMIC(txtCursorHitInfo)
public:
    static constexpr int kEndPointHit = 1;
    static constexpr int kSpanHit = 2;

    txtCursorHitInfo(int kind, txtBlock* block, const gePoint2& hitPoint, const gePoint2& cursorPoint);

    txtChar* character = nullptr;
    txtWord* word = nullptr;
    txtLine* line = nullptr;
    // The outline contour and span hit, owned by the character.
    const vdContour* contour = nullptr;
    const vdSpan* span = nullptr;
    // 0 when the span's start was nearest, 1 for its end.
    double endParameter = 0.0;
    geMatrix3 characterTransform;
};
