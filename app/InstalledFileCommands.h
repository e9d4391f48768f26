#pragma once
// The files of the installation folder that menu commands open, by command:
// the sample projects of Archivo and the help pages of Ayuda (the support,
// forum and tutorial items open the program's own local pages). Paths are
// relative to the installation folder, with "/".

#include "platform/Export.h"

#include <vector>

struct InstalledFileCommand {
    int command;
    const char* path;
};

// The sample projects' folder, with its "/".
inline constexpr const char* kSampleFolder = "Sample Files/";

namespace dz::app {

DZ_EXPORT const std::vector<InstalledFileCommand>& SampleFileCommands();
DZ_EXPORT const std::vector<InstalledFileCommand>& HelpPageCommands();

} // namespace dz::app
