// Writes the tool database the program ships: MakeToolDatabase <file>.

#include "machining/mcToolDatabaseFile.h"
#include "tools/MakeToolDatabase/ShippedTools.h"

#include <QCoreApplication>

#include <cstdio>

using namespace dz::machining;

// Exit code 2 means a wrong argument count and 1 a database that could not be saved; 0 comes only
// after the save succeeded.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeToolDatabase <file.tool_db>\n");
        return 2;
    }
    const mcToolList tools = MakeShippedTools();
    // The tool count is printed only past this point, so that line on standard output means the
    // database was saved.
    if (!SaveToolDatabase(QString::fromLocal8Bit(argv[1]), tools))
        return 1;
    std::printf("%zu tools written\n", tools.size());
    return 0;
}
