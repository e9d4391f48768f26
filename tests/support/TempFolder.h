#pragma once
// A temporary folder for one test, and a profile (settings file) and user
// data folder redirected into one so that tests never touch the user's own
// and tests running side by side never touch each other's.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Points the profile of this process into a fresh temporary folder while it
// lives.
class ScopedTestProfile {
public:
    ScopedTestProfile();
    ~ScopedTestProfile();
    QString iniPath() const;

private:
    TempFolder folder_;
};

// Points this process's user data folder (QStandardPaths' data locations,
// where the forms keep their default tools) into a fresh temporary folder
// while it lives.
class ScopedUserData {
public:
    ScopedUserData();
    ~ScopedUserData();
    ScopedUserData(const ScopedUserData&) = delete;
    ScopedUserData& operator=(const ScopedUserData&) = delete;

private:
    TempFolder folder_;
    bool hadValue_ = false;
    QByteArray previous_;
};
