#pragma once
// A rectangle of window pixels, origin at the top left, as the 3D view's
// partial updates use it: right and bottom are included unless a caller
// says otherwise; right = -1 marks "none".

struct k3dRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool IsNone() const { return right < 0; }
    void Grow(int pixels)
    {
        left -= pixels;
        top -= pixels;
        right += pixels;
        bottom += pixels;
    }
    friend bool operator==(const k3dRect&, const k3dRect&) = default;
};
