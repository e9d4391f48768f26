// Fuzz target: a machine's directive file (".cfg"), read into a parameter
// list. Every line is also split on its own, and the list read must store
// and read back to the same bytes.
//
// Seeds: directive files of every type letter with comments, blank lines,
// quotes and a bad line, in UTF-8 with a byte-order mark and in
// Windows-1252. No program writes these files; they are authored here as
// the machine folders are.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "util/MachineDirectives.h"
#include "util/MessageBoxes.h"
#include "util/utParameter.h"
#include "util/utParameterList.h"

#include <QByteArrayList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = InputBytes(data, size);
    for (const QByteArray& line : bytes.split('\n'))
        dz::util::ParseDirective(QString::fromUtf8(line).trimmed());

    // A bad line shows a message: recorded, not shown.
    utRecordingMessageSink messages;
    utParameterList list;
    dz::util::LoadDirectives(list, WriteScratchFile(bytes, "directives.cfg"));
    for (const auto& entry : list.Entries()) {
        list.GetDouble(entry->GetName(), 0.0);
        list.GetInt(entry->GetName(), 0);
        list.GetBool(entry->GetName(), false);
        list.GetString(entry->GetName(), QString());
    }
    RequireStableRoundTrip(list);
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-every-type", QByteArray("; Tavik A settings\r\n"
                                                   "D|Feed = 12.5\r\n"
                                                   "\r\n"
                                                   "   ; indented comment\r\n"
                                                   "b|Rotary=TRUE\r\n"
                                                   "B|Spindle=0\r\n"
                                                   "I|Axes= 4 \r\n"
                                                   "d|Scale=2.5e-1\r\n"
                                                   "S|Name=\"a b\"\r\n"
                                                   "s|Empty=\r\n"
                                                   "S|Formula=x=y\r\n")});
    seeds.push_back({"seed-utf8-bom", QByteArray("\xEF\xBB\xBFS|Nombre=Grabadora \xC3\xB1\nD|Ancho=300\n")});
    seeds.push_back({"seed-cp1252", QByteArray("S|Nombre=Grabadora \xF1 \x80\nI|Ejes=3")});
    seeds.push_back({"seed-bad-line", QByteArray("D|Good=1\nX-bad line\nD|After=2\n")});
    return seeds;
}
