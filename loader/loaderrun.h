#pragma once
#include <QString>
#include <QStringList>

namespace kv {

// The loader's one run over the program folder: waits for the main program
// (when its process id is given) to end, carries out "Loader.lst" ("$" name:
// the "$" file replaces the file by one rename; "*" name: delete), removes
// the list and starts "Kelvane". What it skips or gives up goes to
// "Update.log".
struct LoaderOptions {
    QString ProgramFolder;     // with or without a trailing separator
    qint64 WaitForPid = 0;     // 0: none given
    int WaitLimitMs = 60'000;  // for the main program to end
    int RetryPauseMs = 200;    // between attempts on one entry
    int EntryLimitMs = 30'000; // per entry, then given up
};

// The main program's file name in the program folder, and ours.
inline constexpr char kMainProgramName[] = "Kelvane";
inline constexpr char kLoaderProgramName[] = "Loader";

// Returns the process exit code: 0 when it ran (entries given up included),
// 1 when the main program did not end in time (nothing changed, nothing
// started), 2 for a bad command line.
int RunLoader(const LoaderOptions &options);

// Reads the command line: an optional process id. False when an argument is
// not a positive number.
bool ParseLoaderArguments(const QStringList &arguments, LoaderOptions &options);

} // namespace kv
