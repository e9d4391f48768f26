// Fuzz target: a vector texture definition file (".vtexture"), read when
// the texture form loads one. A definition read is applied to a texture
// record for a tool of another radius, and written again it must read
// back to the same values.
//
// Seeds: the millimetre and inch definitions of the form's defaults and a
// file with line feeds alone and no version line, written by the file's
// own writer; and a file fuzzing found, whose tool radius (2.2e-19) is
// finer than the five decimals the writer keeps.

#include "forms/toolpath/core/uiTextureDefinitionFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "machining/mcTextureParameterData.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const uiTextureReadResult read = uiTextureFile::Parse(InputBytes(data, size));
    if (!read.definition)
        return 0;
    mcTextureParameterData record;
    if (uiTextureFile::ApplyTo(*read.definition, 1.5, record)) {
        for (double value : {record.Length.GetBaseValue(), record.Depth.GetBaseValue(),
                             record.Stepover.GetBaseValue()})
            if (!std::isfinite(value))
                FuzzFailure("a rescaled length is not a number");
    }
    const QByteArray written = uiTextureFile::Format(*read.definition);
    const uiTextureReadResult again = uiTextureFile::Parse(written);
    if (!again.definition || uiTextureFile::Format(*again.definition) != written)
        FuzzFailure("a definition written again reads differently");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    const mcTextureParameterData record;
    const QByteArray metric = uiTextureFile::Format(uiTextureFile::DefinitionOf(record, 3.0, true));
    uiTextureDefinition inches = uiTextureFile::DefinitionOf(record, 0.125, false);
    inches.length = 0.4;
    inches.angle = -15.0;
    inches.overlapSlider = 100;
    QByteArray bare = metric;
    bare.replace("\r\n", "\n").replace("Version: 1\n", "");
    const QByteArray finerThanWritten = QByteArray::fromBase64(
        "S29ydmFuZSBWZWN0b3IgVGV4dHVyZSBEZWZpbml0aW9uDQpWZXJzaW9uOiAxDQpUeXBlOiAxDQpVbml0czogMg0KVG9vbFJhZGl1czou"
        "MDAwMDAwMDAwMDAwMDAwMDAwMjIwDQpMZW5ndGg6IDAuNDAwIDUwDQpEZXB0aDogOTk5OTk5OTAyNSA1MApTdGVwb3ZlcjogMzAgNTAN"
        "Ck92ZXJsYXA6MDAwIDEwMA0KQW5nbGU6MTk5OTk5OTAwMCAwDQo=");
    return {{"seed-metric", metric},
            {"seed-inches", uiTextureFile::Format(inches)},
            {"seed-no-version", bare},
            {"seed-radius-finer-than-written", finerThanWritten}};
}
