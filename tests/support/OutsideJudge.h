#pragma once
// Outside programs that judge the files we write: Debian's Python 3 with
// ezdxf for DXF, Ghostscript for PostScript. A judge runs with a time limit;
// what it printed comes back, with its exit code, so that a test shows the
// judge's own words when it disagrees.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct JudgeResult {
    bool ran = false;
    int exitCode = -1;
    QString output;  // standard output
    QString errors;  // standard error

    bool Ok() const { return ran && exitCode == 0; }
    // Output and errors, for a failure message.
    QString Transcript() const { return output + errors; }
};

// Runs a Python script (Debian's interpreter, where python3-ezdxf lives)
// with the arguments.
JudgeResult RunPythonJudge(const char* script, const QStringList& arguments = {});
// Runs Ghostscript quietly and without a display, safely, on the arguments.
JudgeResult RunGhostscriptJudge(const QStringList& arguments);
