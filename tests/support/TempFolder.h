#pragma once
// A temporary folder for one test, and a profile (settings file) redirected
// into it so that tests never touch the user's own settings.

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
