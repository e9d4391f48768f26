/*
 * Two fixed tables pair menu command numbers with files below the installation folder, each built
 * on its first call and then shared by reference.
 */
#include "app/InstalledFileCommands.h"

const std::vector<InstalledFileCommand>& dz::app::SampleFileCommands()
{
    static const std::vector<InstalledFileCommand> files = {
        {33006, "Sample Files/Bulls_Head.kfx"},    {33007, "Sample Files/Open_Sign.kfx"},
        {33011, "Sample Files/Cabinet_Door.kfx"},  {33012, "Sample Files/Clipart.kfx"},
        {33013, "Sample Files/3D_Texture.kfx"},    {33115, "Sample Files/3D_Bevel_Sign.kfx"},
        {33116, "Sample Files/Engraving_Text.kfx"}, {33117, "Sample Files/Import_Toolpaths.kfx"},
    };
    return files;
}

const std::vector<InstalledFileCommand>& dz::app::HelpPageCommands()
{
    // Commands 57670, 57666 and 57668 share one page, so a path does not identify a single command
    // here.
    static const std::vector<InstalledFileCommand> pages = {
        {57670, "Help/index.htm"},       {57666, "Help/index.htm"},          {57668, "Help/index.htm"},
        {33042, "Help/WhatsNew/WhatsNew.htm"}, {33022, "Help/support.htm"},  {33023, "Help/forum.htm"},
        {33041, "Help/tutorials.htm"},
    };
    return pages;
}
