// How a DWG drawing reaches the converter: through a link in the job's
// private folder, so nothing is copied however large the drawing (a 6 GB
// file once took 20 s of copying before Cancel or the time limit could
// act); and what the user is told when the converter finds the temporary
// folder full (node's English "ENOSPC" once reached the message) or stops
// on an error of its own. A shell
// script stands in for node, run as node would be.

#include "import/CadDwgConverter.h"
#include "import/CadStrings.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace dz::import;

namespace {

// A converter folder with the script and the package the converter looks
// for, and a stand-in for node that runs `body` in the job's folder.
CadDwgConverterOptions StandIn(const TempFolder& folder, const QByteArray& body)
{
    CadDwgConverterOptions options;
    options.converterFolder = folder.file(QStringLiteral("DwgConverter"));
    EXPECT_TRUE(QDir().mkpath(QFileInfo(DwgConverterPackage(options.converterFolder)).path()));
    for (const QString& path : {DwgConverterScript(options.converterFolder), DwgConverterPackage(options.converterFolder)}) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    options.nodeProgram = folder.file(QStringLiteral("node"));
    QFile node(options.nodeProgram);
    EXPECT_TRUE(node.open(QIODevice::WriteOnly));
    node.write("#!/bin/sh\n" + body + "\n");
    node.close();
    node.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    options.timeLimitSeconds = 20;
    return options;
}

TEST(DwgConverterStaging, TheDrawingIsLinkedNotCopiedAndAFullTemporaryFolderIsToldInWords)
{
    TempFolder folder;
    // Sparse: 6 GB that take no room, beginning as a drawing does.
    const QString drawing = folder.file(QStringLiteral("grande.dwg"));
    {
        QFile file(drawing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("AC1015");
        ASSERT_TRUE(file.resize(qint64{6} << 30));
    }

    // The stand-in says whether it was handed a link to the drawing itself.
    const CadDwgConverterOptions linked = StandIn(
        folder, "if [ -L \"$3\" ] && [ \"$(head -c 6 \"$3\")\" = AC1015 ]; then echo enlazado; else echo copiado; fi; exit 4");
    QElapsedTimer clock;
    clock.start();
    const CadDwgConversion conversion = ConvertDwg(drawing, linked);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(conversion.outcome, CadDwgOutcome::refused);
    EXPECT_EQ(conversion.reason, CadString(CadStrings::kDwgConverterFailed, QStringLiteral("enlazado")));

    const CadDwgConverterOptions full =
        StandIn(folder, "echo \"ENOSPC: no space left on device, write\" >&2; exit 6");
    const CadDwgConversion refused = ConvertDwg(drawing, full);
    EXPECT_EQ(refused.outcome, CadDwgOutcome::refused);
    EXPECT_EQ(refused.reason,
              CadString(CadStrings::kDwgConverterTemporaryFull, QDir::toNativeSeparators(QDir::tempPath())));
}

// A converter that stops on an error of its own (the drawing led it where
// it could not go) says the drawing is damaged, in the user's words: never
// the script's error, which names the converter's files.
TEST(DwgConverterStaging, AConverterErrorIsToldAsDamageWithoutItsText)
{
    TempFolder folder;
    const QString drawing = folder.file(QStringLiteral("dibujo.dwg"));
    {
        QFile file(drawing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("AC1021");
    }
    for (const QByteArray& exit : {QByteArrayLiteral("7"), QByteArrayLiteral("9")}) {
        SCOPED_TRACE(exit.toStdString());
        const CadDwgConversion conversion = ConvertDwg(
            drawing, StandIn(folder, "echo \"TypeError: Cannot read properties of undefined (reading 'map') at "
                                     "/usr/share/dz/DwgConverter/DrawingWriter.mjs:178:62\" >&2; exit " +
                                         exit));
        EXPECT_EQ(conversion.outcome, CadDwgOutcome::refused);
        EXPECT_EQ(conversion.reason, CadString(CadStrings::kDwgConversionFailed));
    }
}

} // namespace
