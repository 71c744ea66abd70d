#include "core/debuglog.h"
#include "platform/fileerror.h"
#include "platform/nametext.h"
#include "platform/savefile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTime>
#include <memory>

namespace kv {

namespace {

struct DebugLog {
    bool on = false;
    std::unique_ptr<QFile> file;
};

DebugLog &log()
{
    static DebugLog instance;
    return instance;
}

QByteArray lineBytes(const QString &line)
{
    // The lines name files: written as the system names them.
    return encodeNameText(line) + "\r\n";
}

// Each line goes out at once, so a log survives a crash up to its last line.
// A line that cannot be written closes the log, so the failure is reported
// once and not again with every later line.
void writeLine(DebugLog &d, const QString &line)
{
    const QByteArray bytes = lineBytes(line);
    const QString why = writeThrough(*d.file, bytes.constData(), bytes.size());
    if (why.isEmpty())
        return;
    const QString message = QStringLiteral("Cannot write \"%1\": %2")
                                .arg(QDir::toNativeSeparators(d.file->fileName()), why);
    d.file.reset();
    throw FileError(message);
}

} // namespace

QString DebugStampLine(const QString &prefix)
{
    // Date and time are read separately, as the log always did.
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat);
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    return prefix + date + QStringLiteral(" - ") + time;
}

void DebugStart(const QString &appPath, bool debugOn)
{
    DebugLog &d = log();
    d.on = debugOn;
    if (!debugOn)
        return;
    const QString startLine = DebugStampLine(QStringLiteral("Debug Started at "));
    if (d.file) {
        writeLine(d, startLine);
        return;
    }
    // The log of an earlier run is replaced only once the new one holds its
    // first line; later lines are appended.
    const QString path = QDir(appPath).filePath(QStringLiteral("Debug.txt"));
    saveFileAtomically(path, lineBytes(startLine));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        throw FileError(QStringLiteral("Cannot create \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), file->errorString()));
    d.file = std::move(file);
}

void DebugWrite(const QString &line)
{
    DebugLog &d = log();
    if (d.on && d.file)
        writeLine(d, line);
}

void DebugStop()
{
    DebugLog &d = log();
    if (!d.file)
        return;
    // The program is ending: a last line that cannot be written must not
    // stop the exit, so its failure is not raised.
    if (d.on) {
        const QByteArray last = lineBytes(DebugStampLine(QStringLiteral("Debug Terminated at ")));
        writeThrough(*d.file, last.constData(), last.size());
    }
    d.file.reset();
    d.on = false;
}

bool DebugIsOpen()
{
    return log().file != nullptr;
}

} // namespace kv
