#pragma once
// The program's own cursors by resource id, as tools hand them to the view
// (vcDrawingView::SetCursor). The view makes each picture; the system's
// shapes have their own ids (vcSystemCursor).

enum vcCursorResource : int {
    // The polyline tools: drawing, and over the first node (closing).
    kCursorSmoothPolyline = 256,
    kCursorPolyline = 257,
    kCursorClosePolyline = 327,
    kCursorCloseSmoothPolyline = 328,
    // The shape tools.
    kCursorDrawRectangle = 319,
    kCursorDrawEllipse = 320,
    kCursorDrawCircle = 321,
    kCursorDrawPolygon = 477,
    kCursorDrawStar = 478,
    // The node edit tool: idle, over a handle, over a span of the edited
    // object.
    kCursorNodeEdit = 306,
    kCursorNodeHandle = 313,
    kCursorNodeSpan = 314,
    // The measure tool: measuring, and over a span end it snaps to.
    kCursorMeasure = 347,
    kCursorMeasureSnap = 348,
    // The pan tool.
    kCursorPan = 326,
    // The fillet tool: no corner here, and a corner it can round.
    kCursorFillet = 479,
    kCursorCanFillet = 480,
    // Over a rotation handle of the select tool (and of a text on an arc).
    kCursorRotate = 316,
    // The text tools: the arrow of the text entry and text edit tools; over
    // the bend handles of a text on an arc (up, down) and its radius handles.
    kCursorText = 346,
    kCursorArcBendDown = 304,
    kCursorArcBendUp = 305,
    kCursorArcRadius = 315,
    // The text edit tool over a character, a word or a line: kerning it
    // closer, and with Shift further.
    kCursorKernCharacterCloser = 307,
    kCursorKernCharacterFurther = 308,
    kCursorKernLineCloser = 309,
    kCursorKernLineFurther = 310,
    kCursorKernWordCloser = 311,
    kCursorKernWordFurther = 312,
    // The holding-tab tool: elsewhere, over a tab, over a selected curve.
    kCursorTabElsewhere = 322,
    kCursorTabOnTab = 323,
    kCursorTabOnCurve = 324,
    // The zoom tool.
    kCursorZoom = 325,
    // The select tool in transform mode.
    kCursorTransform = 457,
    // What a snapped point snapped to.
    kCursorSnapVerticalGuide = 465,
    kCursorSnapHorizontalGuide = 466,
    kCursorSnapGuideCrossing = 467,
    kCursorSnapGridPoint = 468,
    kCursorSnapNode = 469,
    kCursorSnapMidPoint = 470,
    kCursorSnapCentre = 471,
    kCursorSnapVerticalAlignment = 472,
    kCursorSnapHorizontalAlignment = 473,
    kCursorSnapAngle = 474,
    kCursorSnapNothing = 475,
    kCursorSnapSpare = 476,
};
