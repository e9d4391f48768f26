#pragma once
// The layer list of the layer management panel: the forms' report list
// without tips for its rows.

#include "util/widgets/CListCtrlEx.h"

class DZ_EXPORT CLayersCtrlEx : public CListCtrlEx {
public:
    using CListCtrlEx::CListCtrlEx;

    QString GetSubItemTip(int item, int column) const override;
    QString GetItemTip(int item) const override;
};
