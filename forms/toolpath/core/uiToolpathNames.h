#pragma once
// The names the toolpath forms propose: a title string with "%d" and a
// running number kept for the whole run of the program, raised past names
// already in use (without regard to case), but not beyond 99; once the
// number has passed 99 no name is proposed.

#include "platform/Export.h"

#include <QString>

class mcToolpathManager;

namespace dz::forms {

// `counter` is the form kind's own running number (starting at 1).
DZ_EXPORT QString ProposeToolpathName(const QString& format, int& counter, const mcToolpathManager& manager);

} // namespace dz::forms
