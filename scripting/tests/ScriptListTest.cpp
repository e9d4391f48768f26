// The script list behind the "Macro" menu, on temporary "Scripts" trees.

#include "scripting/luaScriptList.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A temporary installation folder with script files at the given paths
// (relative to it).
class InstallFolder {
public:
    explicit InstallFolder(std::initializer_list<const char*> files)
    {
        for (const char* file : files) {
            const QString path = root_.file(QString::fromUtf8(file));
            // Opening a QFile for writing creates the file but not its folders, so the parent path
            // is made first.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Ends in a slash, so that tests can append "Scripts" directly to get the expected folder
    // path.
    QString Root() const { return root_.path() + QStringLiteral("/"); }
    QString Path(const char* file) const { return root_.file(QString::fromUtf8(file)); }

private:
    TempFolder root_;
};

// "name" for a script, "[heading]" for a folder entry.
std::vector<QString> Shown(const luaScriptList& list)
{
    std::vector<QString> shown;
    for (const auto& entry : list.Entries())
        shown.push_back(entry->IsFolder() ? QStringLiteral("[%1]").arg(entry->Name()) : entry->Name());
    return shown;
}

TEST(ScriptList, FoldersBecomeHeadingsInPathOrderWithoutTheirLeadingDigits)
{
    const InstallFolder install({"Scripts/A.lua", "Scripts/_02Fit/B_one.lua", "Scripts/_01Text/C.lua",
                                 "Scripts/_01Text/_1Arcs/D.lua", "Scripts/_03Empty/_1Deeper/E.LUA",
                                 "Scripts/_04Only/notes.txt", "Scripts/_05Scripts/F.lua"});
    luaScriptList list;
    ASSERT_TRUE(list.Rescan(install.Root()));
    // _01Text comes before _02Fit, and the underscore and digits are then dropped from the
    // heading. _03Empty holds no script directly and _04Only just a text file, so neither gets a
    // heading, while E.LUA is listed in spite of its upper-case extension. F follows without a
    // heading, although it lies in _05Scripts.
    EXPECT_EQ(Shown(list), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("[Text]"), QStringLiteral("C"),
                                                 QStringLiteral("[Arcs]"), QStringLiteral("D"), QStringLiteral("[Fit]"),
                                                 QStringLiteral("B one"), QStringLiteral("[Deeper]"),
                                                 QStringLiteral("E"), QStringLiteral("F")}));
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list.ScriptsFolders(), QStringList{install.Root() + QStringLiteral("Scripts")});

    // Scripts are numbered from the first id in list order, headings not
    // counted.
    EXPECT_EQ(list.FindScript(32000, 32000)->Path(), install.Path("Scripts/A.lua"));
    // The six scripts take the ids 32000 to 32005: A, C, D, B one, E, F. So 32003 finds B one,
    // though it is the seventh entry of the list, and 32006 is the first id past the end.
    EXPECT_EQ(list.FindScript(32000, 32001)->Path(), install.Path("Scripts/_01Text/C.lua"));
    EXPECT_EQ(list.FindScript(32000, 32003)->Name(), QStringLiteral("B one"));
    EXPECT_EQ(list.FindScript(32000, 32006), nullptr);
    EXPECT_EQ(list.FindScript(32000, 31999), nullptr);
}

TEST(ScriptList, NamesDropTheFolderAndExtensionAndShowUnderscoresAsBlanks)
{
    // The name ends at the last dot, so "My_first.script.lua" keeps its inner dot. A heading is
    // cut the same way: "Version 2.1" becomes "Version 2". The name of 300 letters is cut to 255.
    const struct {
        QString pathOrHeading;
        bool folder;
        QString name;
    } cases[] = {
        {QStringLiteral("/x/Scripts/My_first.script.lua"), false, QStringLiteral("My first.script")},
        {QStringLiteral("Version 2.1"), true, QStringLiteral("Version 2")},
        {QStringLiteral("Ruedas & Ejes"), true, QStringLiteral("Ruedas & Ejes")},
        {QStringLiteral("/x/Scripts/") + QString(300, u'n') + QStringLiteral(".lua"), false, QString(255, u'n')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(luaScriptInfo(c.pathOrHeading, c.folder).Name(), c.name) << c.pathOrHeading.toStdString();
}

TEST(ScriptList, AnEmptyOrMissingScriptsFolderGivesAnEmptyListAndARescanStartsAfresh)
{
    const InstallFolder first({"Scripts/A.lua", "Scripts/B.lua"});
    const InstallFolder second({"Scripts/_1Only/C.lua"});
    const InstallFolder none({"Other/X.lua"});
    luaScriptList list;
    // An empty root makes Rescan fail, while a root without a "Scripts" folder is scanned with
    // success and gives an empty list.
    EXPECT_FALSE(list.Rescan(QString()));
    EXPECT_TRUE(list.Rescan(none.Root()));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Rescan(first.Root()));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Rescan(second.Root()));
    EXPECT_EQ(Shown(list), (std::vector<QString>{QStringLiteral("[Only]"), QStringLiteral("C")}));
    // With two roots the entries add up: A and B from the first, the heading [Only] and C from the
    // second.
    EXPECT_TRUE(list.Rescan(first.Root(), second.Root()));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.ScriptsFolders(),
              (QStringList{first.Root() + QStringLiteral("Scripts"), second.Root() + QStringLiteral("Scripts")}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.ScriptsFolders().isEmpty());
}

} // namespace
