#pragma once
// The values of the material form, taken when it opens and again on OK, so
// that OK can tell what the user changed: a change of size, origin, units,
// mode, diameter or output direction asks for the simulation and the
// toolpaths to follow.

struct SheetSettings {
    int valid = 1;
    double width = 0.0;
    double height = 0.0;
    bool zZeroOnSurface = true;
    double thickness = 0.0;
    int xyOrigin = 0;
    bool useOriginOffset = false;
    double originX = 0.0;
    double originY = 0.0;
    bool reserved = false;
    bool millimetres = true;
    // 0 plate, 1 cylinder.
    int mode = 0;
    double diameter = 0.0;
    // 0 unless the XY origin is the centre; an offset is not used above 0.
    int outputDirection = 0;

    // Width, height, XY origin, the use of the offset, the offset itself
    // (only while used), units, mode, the diameter (only for a cylinder) or
    // the output direction differ. Z zero and thickness do not count.
    bool DiffersFrom(const SheetSettings& other) const
    {
        if (width != other.width || height != other.height || xyOrigin != other.xyOrigin ||
            useOriginOffset != other.useOriginOffset || reserved != other.reserved ||
            millimetres != other.millimetres || mode != other.mode || outputDirection != other.outputDirection)
            return true;
        if (useOriginOffset && (originX != other.originX || originY != other.originY))
            return true;
        return mode == 1 && diameter != other.diameter;
    }
};
