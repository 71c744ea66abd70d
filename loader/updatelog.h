#pragma once
#include <QDateTime>
#include <QFile>
#include <QString>

namespace kv {

// "Update.log" in the program folder, to which every update and every run
// of the loader appends: Latin-1, lines ending in CR LF. A log that cannot
// be opened or written is ignored; the update goes on without it.
class UpdateLog {
public:
    static constexpr char kFileName[] = "Update.log";

    // Opens "<programFolder>/Update.log" for appending.
    explicit UpdateLog(const QString &programFolder);

    // The start lines of an update: two line ends, "Update Started at
    // <time>" and "Upgrading from v<from> to <to>".
    void start(const QString &fromVersion, const QString &toVersion);
    // "<time> message".
    void write(const QString &message);
    void close();

    // "dd/mm/yyyy hh:mm", the log's time form.
    static QString timeText(const QDateTime &when);

private:
    void append(const QString &text);
    QFile m_file;
};

} // namespace kv
