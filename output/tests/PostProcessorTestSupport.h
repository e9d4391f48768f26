#pragma once
// Post-processor files written into a temporary folder for one test, the
// records a run is driven with, and the texts of the messages a reading
// reports.

#include "output/mcConfigPostProcessor.h"
#include "machining/mcToolpathOutputData.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The statements every readable file needs.
inline const char* kRequiredStatements = "POST_NAME = \"Test\"\n"
                                         "FILE_EXTENSION = \"nc\"\n"
                                         "UNITS = MM\n";

inline QString WriteFile(const TempFolder& folder, const QString& name, const QByteArray& text)
{
    const QString path = folder.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// A post-processor read from the text; the messages of the reading stay in
// the sink.
struct ReadPost {
    ReadPost(const QByteArray& text, const QString& name = QStringLiteral("test.pp"))
    {
        path = WriteFile(folder, name, text);
        post = std::make_unique<mcConfigPostProcessor>(path);
    }
    TempFolder folder;
    utRecordingMessageSink messages;
    QString path;
    std::unique_ptr<mcConfigPostProcessor> post;
};

// A run's record: document in millimetres, home (0, 0, 20), safe gap 6 on a
// material whose top is at 0, feed 1000 and plunge 300 mm/min, tool 3.
inline std::unique_ptr<mcToolpathOutputData> RunData(const QString& file)
{
    auto data = std::make_unique<mcToolpathOutputData>();
    data->SetFileName(file);
    data->toolpathName = QByteArray("Perfil 1");
    data->documentUnits = 1;
    data->toolData.FeedRate = 1000;
    data->toolData.PlungeRate = 300;
    data->toolData.RateUnits = 1;
    data->toolData.SpindleSpeed = 18000;
    data->toolData.ToolNumber = 3;
    data->materialMaxX = 100;
    data->materialMaxY = 100;
    data->materialMinZ = -10;
    // The default gap above a material whose top is Z 0.
    data->safeZ = 6.0;
    return data;
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
