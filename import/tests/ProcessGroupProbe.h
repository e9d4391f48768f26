#pragma once
// How many live processes (zombies not counted) a process group still has,
// read from /proc. A killed group's members may take a moment to go, so
// the check waits up to a second for the count to reach zero.

#include <QDir>
#include <QFile>
#include <QThread>

#include <chrono>

inline int LiveProcessesInGroup(qint64 group)
{
    int count = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid pgrp ...": the name may hold spaces.
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 2 && fields[0] != "Z" && fields[2].toLongLong() == group)
            ++count;
    }
    return count;
}

inline int GroupLeftAfterASecond(qint64 group)
{
    for (int i = 0; i < 20; ++i) {
        if (LiveProcessesInGroup(group) == 0)
            return 0;
        QThread::msleep(50);
    }
    return LiveProcessesInGroup(group);
}
