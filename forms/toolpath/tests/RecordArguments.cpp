// A controller program for the hand-over tests: writes each argument it
// gets on a line of its own into the file DZ_RECORD_ARGUMENTS names.

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* path = std::getenv("DZ_RECORD_ARGUMENTS");
    if (path == nullptr)
        return 1;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(file, "%s\n", argv[i]);
    std::fclose(file);
    return 0;
}
