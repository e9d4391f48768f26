// The help pages the Ayuda menu opens (data/Help): every link and picture
// of every page leads to a file of the help (and a link within a page to
// an element of that page), every page is reached from the contents, and
// every picture is shown somewhere.

#include "app/InstalledFileCommands.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

const QString kHelp = QStringLiteral(DZ_SOURCE_DIR "/data/Help/");

QString Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList Files(const QString& pattern)
{
    QStringList files;
    QDirIterator it(kHelp, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QFileInfo(it.next()).canonicalFilePath();
    return files;
}

struct Link {
    QString target;    // the file, canonical; empty when missing
    QString fragment;  // after '#'
    QString text;      // as written
};

// The href and src values of a page, outside links (with a scheme) left out.
std::vector<Link> Links(const QString& page)
{
    static const QRegularExpression attribute(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"));
    static const QRegularExpression scheme(QStringLiteral("^[a-z]+:"));
    std::vector<Link> links;
    const QString html = Read(page);
    for (auto it = attribute.globalMatch(html); it.hasNext();) {
        const QString value = it.next().captured(1);
        if (value.contains(scheme))
            continue;
        const qsizetype hash = value.indexOf(u'#');
        const QString file = hash < 0 ? value : value.left(hash);
        Link link;
        link.text = value;
        link.fragment = hash < 0 ? QString() : value.mid(hash + 1);
        link.target = file.isEmpty() ? page : QFileInfo(QFileInfo(page).dir(), file).canonicalFilePath();
        links.push_back(link);
    }
    return links;
}

} // namespace

TEST(HelpPages, EveryLinkAndPictureLeadsIntoTheHelp)
{
    const QString root = QFileInfo(kHelp).canonicalFilePath();
    const QStringList pages = Files(QStringLiteral("*.htm"));
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& page : pages) {
        for (const Link& link : Links(page)) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(page, link.text).toStdString());
            ASSERT_FALSE(link.target.isEmpty()) << "missing";
            EXPECT_TRUE(link.target.startsWith(root)) << "outside the help";
            if (!link.fragment.isEmpty())
                EXPECT_TRUE(Read(link.target).contains(QStringLiteral("id=\"%1\"").arg(link.fragment)));
        }
    }
    for (const InstalledFileCommand& command : dz::app::HelpPageCommands())
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(DZ_SOURCE_DIR "/data/") + QString::fromLatin1(command.path)))
            << command.path;
}

TEST(HelpPages, EveryPageIsReachedFromTheContentsAndEveryPictureIsShown)
{
    std::set<QString> reached;
    QStringList queue{QFileInfo(kHelp + QStringLiteral("index.htm")).canonicalFilePath()};
    std::set<QString> shown;
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        if (!reached.insert(page).second)
            continue;
        for (const Link& link : Links(page)) {
            if (link.target.endsWith(QStringLiteral(".htm")))
                queue << link.target;
            else
                shown.insert(link.target);
        }
    }
    for (const QString& page : Files(QStringLiteral("*.htm")))
        EXPECT_EQ(reached.count(page), 1u) << page.toStdString();
    const QStringList pictures = Files(QStringLiteral("*.png"));
    EXPECT_FALSE(pictures.isEmpty());
    for (const QString& picture : pictures)
        EXPECT_EQ(shown.count(picture), 1u) << picture.toStdString();
}
