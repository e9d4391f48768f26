/*
 * Checks that a program started under a Spanish environment still writes and reads C library
 * numbers with a point. The second test starts this same executable again with a marker variable
 * set and a filter that picks the first test, then judges the child by its exit code and output.
 * The marker decides which test does its work in a process, so the child cannot start a child of
 * its own.
 */
#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kChildVariable[] = "DZ_NUMERIC_LOCALE_CHILD";

// Run in a process started under a Spanish environment: the C library's
// numbers take a point once the application object exists, while the
// program's read-outs still see the user's decimal comma.
TEST(CNumericLocale, ChildUnderSpanishEnvironment)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs only in the process the next test starts";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 2.5);
    EXPECT_STREQ(text, "2.50");
    EXPECT_EQ(std::strtod("1.25", nullptr), 1.25);
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","));
}

TEST(CNumericLocale, NumbersTakeAPointWhateverTheUsersLocale)
{
    if (!qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP();
    // Only a probe for the installed locale; the next call puts the parent back to "C".
    if (!std::setlocale(LC_ALL, "es_ES.UTF-8"))
        GTEST_SKIP() << "es_ES.UTF-8 locale missing";
    std::setlocale(LC_ALL, "C");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("es_ES.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_ES.UTF-8"));
    // LC_ALL outranks LC_NUMERIC, so the child's locale is settled by the line above.
    environment.remove(QStringLiteral("LC_NUMERIC"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CNumericLocale.ChildUnderSpanishEnvironment")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is 0 for a skipped test too; this line of output proves that the child's
    // checks ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
