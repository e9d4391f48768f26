#include "tools/MakeFormDefaults/FormDefaults.h"

#include "forms/toolpath/core/uiDefaultToolFile.h"
#include "forms/toolpath/core/uiTextureDefinitionFile.h"
#include "machining/mcTool.h"

namespace {

// The forms' files and the shipped tools each starts with, in the order the
// form keeps them (the V-bit carving form: the V-bit, then the flat-area
// tool).
struct DefaultFile {
    const char* file;
    std::vector<const char*> tools;
};

const std::vector<DefaultFile>& DefaultFiles()
{
    static const std::vector<DefaultFile> files = {
        {"Kerfex.default", {"V-Bit 60", "Fresa plana 3 mm"}},
        {"ProfileMachine.default", {"Fresa plana 6 mm"}},
        {"PocketMachine.default", {"Fresa plana 6 mm"}},
        {"Drilling.default", {"Broca 3 mm"}},
        {"uiTextureForm.default", {"Fresa de bola 6 mm"}},
        {"QuickEngrave.default", {"Grabador 30 grados punta 0,2"}},
    };
    return files;
}

const mcTool* FindTool(const mcToolList& tools, const QString& name)
{
    for (const auto& tool : tools)
        if (tool->GetName() == name)
            return tool.get();
    return nullptr;
}

// A texture for the 6 mm ball nose of the texture form's default file:
// lengths in millimetres for that radius, overlap as a fraction.
uiTextureDefinition Texture(double length, int lengthSlider, double depth, int depthSlider, double stepover,
                            int stepoverSlider, double overlap, int overlapSlider, double angle)
{
    uiTextureDefinition d;
    d.units = 1;
    d.toolRadius = 3.0;
    d.length = length;
    d.lengthSlider = lengthSlider;
    d.depth = depth;
    d.depthSlider = depthSlider;
    d.stepover = stepover;
    d.stepoverSlider = stepoverSlider;
    d.overlap = overlap;
    d.overlapSlider = overlapSlider;
    d.angle = angle;
    return d;
}

} // namespace

std::vector<ShippedFile> MakeDefaultToolFiles(const mcToolList& shipped)
{
    std::vector<ShippedFile> files;
    for (const DefaultFile& entry : DefaultFiles()) {
        std::vector<const mcTool*> tools;
        for (const char* name : entry.tools) {
            const mcTool* tool = FindTool(shipped, QString::fromUtf8(name));
            if (tool == nullptr)
                return {};
            tools.push_back(tool);
        }
        files.push_back({QString::fromLatin1(entry.file), dz::forms::WriteDefaultTools(tools)});
    }
    return files;
}

std::vector<ShippedFile> MakeTexturePresets()
{
    // Slider positions set how far the random values spread below their
    // base (length, depth) or about it (stepover, overlap).
    const std::pair<const char*, uiTextureDefinition> presets[] = {
        // The form's own starting values.
        {"Predeterminada", Texture(10.0, 50, 4.0, 50, 3.0, 50, 0.3, 50, 0.0)},
        // Short, shallow and close: a fine hammered look.
        {"Martillado", Texture(5.0, 70, 0.8, 40, 2.0, 30, 0.4, 60, 0.0)},
        // Long strokes across the sheet, like planed wood.
        {"Cepillado", Texture(40.0, 30, 1.0, 30, 3.5, 20, 0.2, 30, 0.0)},
        // Long, deep and uneven strokes, turned a little: tree bark.
        {"Corteza", Texture(25.0, 80, 2.5, 70, 4.0, 70, 0.5, 80, 15.0)},
    };
    std::vector<ShippedFile> files;
    for (const auto& [name, definition] : presets)
        files.push_back({QString::fromLatin1(name) + QStringLiteral(".vtexture"), uiTextureFile::Format(definition)});
    return files;
}
