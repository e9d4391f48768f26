#pragma once
// Settings of a CAD window of the drawing engine. The program keeps its
// drawings in its own model and never opens such a window, so the settings
// that only such a window would use have no effect; the callers (the
// offset form sets the rubber-band selection when it closes) keep their
// calls.

// Rubber-band selection of entities in the engine's window; returns 0.
inline int CadSetAutoSelRect(int /*flag*/)
{
    return 0;
}
