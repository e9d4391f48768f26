// Folder listing: the folder tree with a symbolic-link loop, wildcards
// without case, and the sort keys.

#include "util/utDirRead.h"
#include "util/tests/WriteFile.h"
#include "tests/support/QtPrinters.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Cuts the root off the front but leaves the slash after it: with root /tmp/x, the path
// /tmp/x/a.jpg becomes /a.jpg. The tests can then compare against fixed names wherever the
// temporary folder lies.
std::vector<QString> Paths(const std::vector<utDirEntry>& entries, const QString& root)
{
    std::vector<QString> paths;
    for (const utDirEntry& entry : entries)
        paths.push_back(entry.path.mid(root.size()));
    return paths;
}

// Works as Paths does, for plain folder names; the root itself becomes an empty string.
std::vector<QString> Relative(const std::vector<QString>& folders, const QString& root)
{
    std::vector<QString> relative;
    for (const QString& folder : folders)
        relative.push_back(folder.mid(root.size()));
    return relative;
}

// root/                 a.jpg  b.JPG  c.txt  .hidden.jpg
// root/Sub1/            d.jpg  again -> root/Sub1
// root/Sub1/Deep/       e.jpg  loop -> root
// root/sub2/
class DirReadTree : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running on half a tree. The files have
    // different lengths, so a test on sizes can tell them apart.
    void SetUp() override
    {
        root_ = folder_.path();
        QDir dir(root_);
        ASSERT_TRUE(dir.mkpath("Sub1/Deep"));
        ASSERT_TRUE(dir.mkpath("sub2"));
        WriteFile(folder_, "a.jpg", "aa");
        WriteFile(folder_, "b.JPG", "b");
        WriteFile(folder_, "c.txt", "ccc");
        WriteFile(folder_, ".hidden.jpg", "");
        WriteFile(folder_, "Sub1/d.jpg", "dddd");
        WriteFile(folder_, "Sub1/Deep/e.jpg", "eeeee");
        // One link leads to its own parent folder and the other from the deepest folder back to
        // the root. A walk that followed them blindly would list the same folders again and again.
        ASSERT_TRUE(QFile::link(root_ + "/Sub1", root_ + "/Sub1/again"));
        ASSERT_TRUE(QFile::link(root_, root_ + "/Sub1/Deep/loop"));
    }

    TempFolder folder_;
    QString root_;
};

TEST_F(DirReadTree, WalksTheTreeOnceEachFolderAfterItsSubfolders)
{
    utDirRead reader;
    // The two extra slashes must not reach the stored name, or cutting off root_ by its length
    // would leave wrong remainders.
    EXPECT_TRUE(reader.AddFolder(root_ + "//", true));
    EXPECT_EQ(reader.CurrentFolder(), root_);
    // The links back to the tree are not entered again.
    EXPECT_EQ(Relative(reader.Folders(), root_),
              (std::vector<QString>{"/Sub1/Deep", "/Sub1", "/sub2", ""}));
    // Sorting turns the order round for parents: the root now comes first and Sub1 stands before
    // Sub1/Deep.
    EXPECT_TRUE(reader.SortFolders());
    EXPECT_EQ(Relative(reader.Folders(), root_),
              (std::vector<QString>{"", "/Sub1", "/Sub1/Deep", "/sub2"}));
}

TEST_F(DirReadTree, FindsFilesWithoutRegardToCase)
{
    utDirRead reader;
    reader.AddFolder(root_, true);
    ASSERT_TRUE(reader.FindFiles("*.jpg", {.files = true}));
    // The sort ignores case as well. By character code the capital S of /Sub1/d.jpg would put it
    // before /a.jpg.
    ASSERT_TRUE(reader.SortFiles(utdsPath, false));
    EXPECT_EQ(Paths(reader.Entries(), root_),
              (std::vector<QString>{"/.hidden.jpg", "/a.jpg", "/b.JPG", "/Sub1/d.jpg", "/Sub1/Deep/e.jpg"}));
    for (const utDirEntry& entry : reader.Entries()) {
        EXPECT_FALSE(entry.isFolder);
        EXPECT_EQ(entry.attributes & kAttributeDirectory, 0u);
    }
    // The leading dot alone makes a file hidden. An ordinary file such as a.jpg carries exactly
    // the normal attribute and nothing else.
    EXPECT_EQ(reader.Entries()[0].attributes & kAttributeHidden, kAttributeHidden);
    EXPECT_EQ(reader.Entries()[1].attributes, kAttributeNormal);
    EXPECT_EQ(reader.Entries()[1].size, 2u);
}

TEST_F(DirReadTree, FoldersOnlyWhenAskedAndNeverDots)
{
    utDirRead reader;
    reader.AddFolder(root_, false);
    // The pattern *.* also finds names without a dot, such as Sub1. The folder was added without
    // its subfolders, so Deep does not appear.
    ASSERT_TRUE(reader.FindFiles("*.*", {.folders = true}));
    reader.SortFiles(utdsPath, false);
    EXPECT_EQ(Paths(reader.Entries(), root_), (std::vector<QString>{"/Sub1", "/sub2"}));
    EXPECT_TRUE(reader.Entries()[0].isFolder);
    EXPECT_EQ(reader.Entries()[0].attributes & kAttributeDirectory, kAttributeDirectory);
    // A folder's size is given as 0, not the size the file system holds for it.
    EXPECT_EQ(reader.Entries()[0].size, 0u);

    utDirRead files;
    files.AddFolder(root_, false);
    ASSERT_TRUE(files.FindFiles("*", {.files = true}));
    // The four are a.jpg, b.JPG, c.txt and .hidden.jpg; the two folders match the pattern but were
    // not asked for.
    EXPECT_EQ(files.Entries().size(), 4u);
}

TEST_F(DirReadTree, SortsBySizeAndTimeBothWays)
{
    // This file gets no fixed time below, so it would disturb the expected lists.
    ASSERT_TRUE(QFile::remove(root_ + "/.hidden.jpg"));
    QFile huge(root_ + "/huge.bin");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // A sparse file: 5 GB that take no room.
    ASSERT_TRUE(huge.resize(5LL * 1024 * 1024 * 1024));
    huge.close();
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    const std::pair<const char*, int> ages[] = {{"a.jpg", 30}, {"b.JPG", 10}, {"c.txt", 20}, {"huge.bin", 40}};
    for (const auto& [name, seconds] : ages) {
        QFile file(root_ + "/" + name);
        // ReadWrite keeps the contents; WriteOnly would cut the files to nothing and spoil the
        // sort by size. The file has to be open for its time to be set.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(base.addSecs(seconds), QFileDevice::FileModificationTime));
    }

    utDirRead reader;
    reader.AddFolder(root_, false);
    ASSERT_TRUE(reader.FindFiles("*.*", {.files = true}));

    reader.SortFiles(utdsSize, true);
    EXPECT_EQ(Paths(reader.Entries(), root_), (std::vector<QString>{"/huge.bin", "/c.txt", "/a.jpg", "/b.JPG"}));
    // The order alone would not show a size cut to 32 bits: 5 GB would become 1 GB and still sort
    // first. The exact value does.
    EXPECT_EQ(reader.Entries()[0].size, 5ULL * 1024 * 1024 * 1024);
    reader.SortFiles(utdsModified, false);
    EXPECT_EQ(Paths(reader.Entries(), root_), (std::vector<QString>{"/b.JPG", "/c.txt", "/a.jpg", "/huge.bin"}));
    // File times count 100 ns steps from 1601.
    EXPECT_EQ(reader.Entries()[0].modified, (1'600'000'010ULL + 11'644'473'600ULL) * 10'000'000ULL);
    reader.SortFiles(utdsPath, true);
    EXPECT_EQ(Paths(reader.Entries(), root_), (std::vector<QString>{"/huge.bin", "/c.txt", "/b.JPG", "/a.jpg"}));
    // Another key leaves the order alone.
    reader.SortFiles(7, false);
    EXPECT_EQ(Paths(reader.Entries(), root_), (std::vector<QString>{"/huge.bin", "/c.txt", "/b.JPG", "/a.jpg"}));
}

TEST(DirRead, MissingAndEmptyFoldersAddNothing)
{
    TempFolder folder;
    utDirRead reader;
    reader.AddFolder(folder.file("absent"), true);
    reader.AddFolder("", false);
    // Both names are kept in the list, the missing folder and the empty one. They simply yield no
    // entries, and a search that finds nothing still returns true.
    EXPECT_EQ(reader.Folders().size(), 2u);
    EXPECT_TRUE(reader.FindFiles("*.*", {.files = true, .folders = true}));
    EXPECT_TRUE(reader.Entries().empty());
    EXPECT_TRUE(reader.ClearFolders());
    EXPECT_TRUE(reader.Folders().empty());
}

struct WildcardCase {
    const char* name;
    const char* pattern;
    bool matches;
};

class DirReadWildcard : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(DirReadWildcard, Matches)
{
    // The names hold UTF-8 bytes and must be decoded first, so that case is ignored by character:
    // Año.TXT has to match año.*.
    EXPECT_EQ(dz::util::MatchesWildcard(QString::fromUtf8(GetParam().name), QString::fromUtf8(GetParam().pattern)),
              GetParam().matches);
}

// A final .* also matches a name without a dot, as README and Makefile show. A question mark
// stands for exactly one character, so ac fails against a?c. The pattern must reach the end of the
// name, which is why x.gzip fails against *.gz, and an empty pattern does not match abc.
INSTANTIATE_TEST_SUITE_P(Cases, DirReadWildcard,
                         ::testing::Values(WildcardCase{"photo.JPG", "*.jpg", true},
                                           WildcardCase{"README", "*.*", true},
                                           WildcardCase{"Makefile", "make*.*", true},
                                           WildcardCase{"abc", "a?c", true},
                                           WildcardCase{"ac", "a?c", false},
                                           WildcardCase{"x.tar.gz", "*.gz", true},
                                           WildcardCase{"x.gzip", "*.gz", false},
                                           WildcardCase{"Año.TXT", "año.*", true},
                                           WildcardCase{"aXbYc", "a*b*c", true},
                                           WildcardCase{"aXbY", "a*b*c", false},
                                           WildcardCase{"abc", "", false}));

} // namespace
