#include "core/debuglog.h"
#include "platform/fileerror.h"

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

void writeLine(QFile &file, const QString &line)
{
    // Each line goes out at once, so a log survives a crash up to its last line.
    file.write(line.toLatin1() + "\r\n");
    file.flush();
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
    if (!d.file) {
        auto file = std::make_unique<QFile>(QDir(appPath).filePath(QStringLiteral("Debug.txt")));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FileError(QStringLiteral("Cannot create \"%1\": %2")
                                .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
        d.file = std::move(file);
    }
    writeLine(*d.file, DebugStampLine(QStringLiteral("Debug Started at ")));
}

void DebugWrite(const QString &line)
{
    DebugLog &d = log();
    if (d.on && d.file)
        writeLine(*d.file, line);
}

void DebugStop()
{
    DebugLog &d = log();
    if (!d.file)
        return;
    if (d.on)
        writeLine(*d.file, DebugStampLine(QStringLiteral("Debug Terminated at ")));
    d.file.reset();
    d.on = false;
}

bool DebugIsOpen()
{
    return log().file != nullptr;
}

} // namespace kv
