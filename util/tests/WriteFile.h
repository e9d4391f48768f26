/*
 * Creates a file from a byte array and returns its path even when opening or writing fails, since
 * those failures are non-fatal expectations.
 */
#pragma once
// Writes test fixtures into a test's temporary folder.

#include "tests/support/TempFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

inline QString WriteFile(const TempFolder& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.file(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}
