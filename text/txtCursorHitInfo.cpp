/*
 * Hands a text block's hit to the base class; the glyph fields keep their defaults.
 */
#include "text/txtCursorHitInfo.h"

#include "text/txtBlock.h"

IMPLEMENT_DYNAMIC(txtCursorHitInfo, vCursorHitInfo)

txtCursorHitInfo::txtCursorHitInfo(int kind, txtBlock* block, const gePoint2& hitPoint, const gePoint2& cursorPoint)
    : vCursorHitInfo(kind, block, hitPoint, cursorPoint)
{
}
