// Fuzz target: the configuration tokenizer that reads post-processor
// definitions and the PostScript converter's output. The first byte
// chooses the comment characters (none, "+", or "+;"); the rest is the
// file, read to its end (or its first error) with every token taken.
//
// Seeds: post-processor-like definitions with quotes, brackets, comments
// and a line longer than one read piece. No program writes these files;
// the definitions shipped are authored here.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "util/ConfigTokenizer.h"

namespace {

const char* const kCommentChars[] = {"", "+", "+;"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray comments(kCommentChars[data[0] % 3]);
    ConfigTokenizer tokenizer(WriteScratchFile(InputBytes(data + 1, size - 1), "tokens.pp"), comments);
    // Every call reads at least one piece: the file's size bounds the calls.
    for (std::size_t calls = 0; calls <= size; ++calls) {
        const int status = tokenizer.ReadNextLine();
        for (int i = -1; i <= tokenizer.GetTokenCount(); ++i)
            tokenizer.GetToken(i);
        if (status == ConfigTokenizer::endOfFile || status == ConfigTokenizer::cannotOpen)
            break;
    }
    tokenizer.CloseFile();
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    const auto seed = [&](const char* name, char comments, const QByteArray& text) {
        seeds.push_back({name, QByteArray(1, comments) + text});
    };
    seed("seed-post-processor", 2,
         "+ G-code, millimetres\n"
         "POST_NAME = \"G-code (mm) (*.nc)\"\n"
         "FILE_EXTENSION = \"nc\"\n"
         "UNITS = MM\n"
         "LINE_NUMBER_START = 10\n"
         "begin HEADER\n"
         "\"G21 G90\"\n"
         "\"G0 [ZH]\"\n"
         "begin RAPID_MOVE\n"
         "\"G0 [X] [Y] [Z]\"\n"
         "begin FEED_MOVE\n"
         "\"G1 [X] [Y] [Z] [F]\"\n"
         "; end\n");
    seed("seed-brackets-and-quotes", 1, "[A B]x \"quoted text\" plain\"word with\" \"\" [unclosed\n\"open quote\n");
    seed("seed-long-line", 0, QByteArray(5000, 'a') + " tail\n\r\nnext line\n");
    seed("seed-many-tokens", 0, QByteArray("t ").repeated(120) + "\n");
    return seeds;
}
