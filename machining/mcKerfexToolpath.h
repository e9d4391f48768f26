#pragma once
// The V-bit carving toolpath kind that older project files hold. The
// carving form makes contour-group toolpaths; this kind is only ever read
// from a file, and editing it reopens the carving form.
//
// IMPLEMENTATION DETAILS
// Stored form: the mcToolpath record, then int32 version 1.

#include "machining/mcToolpath.h"

class DZ_EXPORT mcKerfexToolpath : public mcToolpath {
    DECLARE_SERIAL(mcKerfexToolpath)
public:
    mcKerfexToolpath();

    void Serialize(CArchive& ar) override;
    // Writes the carving form's keys and opens the form on this toolpath.
    void Edit() override;
};
