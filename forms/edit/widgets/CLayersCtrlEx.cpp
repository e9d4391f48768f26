/*
 * Answers both tip queries with no text for any row.
 */
#include "forms/edit/widgets/CLayersCtrlEx.h"

QString CLayersCtrlEx::GetSubItemTip(int, int) const
{
    return {};
}

QString CLayersCtrlEx::GetItemTip(int) const
{
    return {};
}
