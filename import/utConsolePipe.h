#pragma once
// Runs one outside program (the PostScript converter, Ghostscript) and waits
// for it on the user-interface thread, keeping the interface alive through
// the caller's busy progress bar.
//
// CONTRACT
// - The program gets an argument list, never a shell command line; its
//   working folder is the job's private folder, which is also its TMPDIR,
//   TMP and TEMP, so that every temporary file of the program and of the
//   interpreters it starts lands there (the interpreter's SAFER mode lets
//   PostScript write into the temporary folder). The environment has
//   LC_ALL=C; GS (the converter's choice of interpreter), GS_OPTIONS and
//   GS_LIB are removed so that nothing outside the program changes what
//   runs. Standard input is empty.
// - The program leads a process group of its own (setsid in the child); a
//   time-out, a cancel and the end of the run kill the whole group, so an
//   interpreter the converter started never outlives the job. Should this
//   program be killed before it can kill the group, the program gets
//   SIGKILL with it, and every process of the job stops at a processor-time
//   limit of the deadline plus a few seconds.
// - With a resident-memory bound, the resident memory of the whole job
//   (every live process of its group together, read from /proc at every
//   poll) above it kills the group: a limit on an interpreter's own heap
//   leaves out memory it maps beside it (a WebAssembly module's), and the
//   program's own memory leaves out the interpreter it starts, which this
//   one counts.
// - With an address-space bound, the program and every process it starts
//   (the limit is set in the child before it runs, and inherited) cannot
//   map more than that: an allocation beyond it fails inside the process,
//   which reports it as it reports running out of memory.
// - Lines that start with the report prefix are the program's reports to
//   the caller (a count its interpreter prints, say): each is handed over,
//   without the prefix, and none is kept among the last lines.
// - When Run returns, no process of the group is alive: a killed group is
//   waited for (a few seconds at most) until the last of it has gone.
// - Output (standard output and error together) is read while the program
//   runs and only its last lines are kept, so a program that prints without
//   end costs bounded memory.
// - Run never throws and never ends the process.

#include "platform/Export.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>

class utProgressBar;

class DZ_EXPORT utConsolePipe {
public:
    enum class Outcome {
        finished,       // exited on its own; see exitCode
        failedToStart,  // no such program, or it could not be started
        crashed,        // ended by a signal it did not get from us
        timedOut,       // the deadline passed; the group was killed
        cancelled,      // the progress bar was cancelled; the group was killed
        memoryExceeded  // the job's resident memory passed the bound; the group was killed
    };

    struct Result {
        Outcome outcome = Outcome::failedToStart;
        int exitCode = -1;
        // The last lines the program printed (at most kKeptLines), and the
        // first line that reads like an interpreter error ("Error: ..."),
        // which usually names the fault better than the last lines.
        QStringList lastLines;
        QString errorLine;
        // The process group the program led (0 when it never started).
        qint64 processGroup = 0;
    };

    struct Options {
        // The resident memory of the whole job, all its processes
        // together (0: no bound).
        qint64 mostResidentBytes = 0;
        // The address space of each process of the job (0: no bound). Not
        // for an interpreter that reserves far more address space than it
        // uses (node's WebAssembly memory).
        qint64 mostAddressSpaceBytes = 0;
        // Lines that start with this (when it is not empty) go to onReport,
        // without it.
        QByteArray reportPrefix;
        std::function<void(const QByteArray& report)> onReport;
    };

    static constexpr int kKeptLines = 4;
    // Longer lines are cut: a message box is no place for a whole dump.
    static constexpr int kMostLineChars = 200;
    // How often the progress bar is stepped while the program runs.
    static constexpr int kPollMilliseconds = 50;

    // `folder` is the working and temporary folder; `progress` (borrowed,
    // may be null) is stepped while the program runs and cancels it;
    // `mostResidentBytes` bounds the job's resident memory (0: no bound).
    static Result Run(const QString& program, const QStringList& arguments, const QString& folder,
                      const QDeadlineTimer& deadline, utProgressBar* progress, qint64 mostResidentBytes = 0);
    static Result Run(const QString& program, const QStringList& arguments, const QString& folder,
                      const QDeadlineTimer& deadline, utProgressBar* progress, const Options& options);
};
