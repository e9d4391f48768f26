#pragma once

#include "platform/Export.h"
// Labels and buttons with a modified copy of the font they would have, most
// often bold (section titles of forms, the product line of the About box).
//
// The control keeps only the modification (weight, italic, underline,
// strike-out, size): the rest of its font still comes from its dialog, so a
// control made before it is placed in a dialog shows the dialog's font with
// the change, before the dialog first paints. Applying again gives the same
// font.
//
//     CBoldCtrl<QLabel> title(QStringLiteral("Trayectorias"), dialog);

#include <QEvent>
#include <QFont>
#include <QWidget>

#include <optional>

namespace dz::detail {
// The font change of the style bits and height over a starting description.
DZ_EXPORT QFont ModifiedFont(QFont start, int setBits, int clearBits, int height);
} // namespace dz::detail

template <class BASE>
class DZ_EXPORT CFontCtrl : public BASE {
public:
    // Style bits: set in the set bits switches a style on, in the clear bits
    // off (a bit in both ends off).
    enum Style { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };

    using BASE::BASE;

    // Sets the bits and a height (0 keeps the height; else the pixel height)
    // and applies them.
    void SetFontStyle(int setBits, int clearBits, int height = 0)
    {
        set_ = setBits;
        clear_ = clearBits;
        height_ = height;
        ApplyFont(true);
    }

    void ApplyFont(bool redraw)
    {
        if (set_ == 0 && clear_ == 0 && height_ == 0) {
            if (own_)
                this->setFont(*own_);
        } else {
            // The control's own font when it has one, else "the font it has":
            // a description with nothing set, which Qt completes from the dialog.
            own_ = dz::detail::ModifiedFont(own_.value_or(QFont()), set_, clear_, height_);
            this->setFont(*own_);
        }
        if (redraw)
            this->update();
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            ApplyFont(false);
        return BASE::event(event);
    }

    int set_ = 0;
    int clear_ = 0;
    int height_ = 0;

private:
    std::optional<QFont> own_;
};

template <class BASE, int SET, int CLEAR>
class DZ_EXPORT CFontCtrlEx : public CFontCtrl<BASE> {
public:
    template <class... Args>
    explicit CFontCtrlEx(Args&&... args) : CFontCtrl<BASE>(std::forward<Args>(args)...)
    {
        this->set_ = SET;
        this->clear_ = CLEAR;
        this->ApplyFont(false);
    }
};

template <class BASE>
using CBoldCtrl = CFontCtrlEx<BASE, 1, 0>;
