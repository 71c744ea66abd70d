#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

QString g_appPathOverride;

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (tools, some tests).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// The entry of folder named like wanted without regard to case; the exact
// spelling wins; empty when none.
QString matchInFolder(const QString &folder, const QString &wanted)
{
    const QString base = folder.isEmpty() ? QStringLiteral(".") : folder;
    if (QFileInfo::exists(base + u'/' + wanted))
        return wanted;
    QStringList entries = QDir(base).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    entries.sort(Qt::CaseSensitive);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString withTrailingSeparator(QString folder)
{
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString AppPath()
{
    if (!g_appPathOverride.isEmpty())
        return g_appPathOverride;
    const QString fromEnv = qEnvironmentVariable("KV_APP_PATH");
    if (!fromEnv.isEmpty())
        return withTrailingSeparator(fromEnv);
    return withTrailingSeparator(executableFolder());
}

void setAppPath(const QString &folder)
{
    g_appPathOverride = folder.isEmpty() ? QString() : withTrailingSeparator(folder);
}

QString joinPath(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    qsizetype end = a.size();
    while (end > 0 && isSeparator(a.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < b.size() && isSeparator(b.at(start)))
        ++start;
    return a.left(end) + QDir::separator() + b.mid(start);
}

QString resolvePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString normalised = path;
    normalised.replace(u'\\', u'/');
    const bool absolute = normalised.startsWith(u'/');
    const bool trailing = normalised.endsWith(u'/');
    const QStringList parts = normalised.split(u'/', Qt::SkipEmptyParts);

    QString joined = absolute ? QStringLiteral("/") : QString();
    joined += parts.join(u'/');
    if (trailing && !parts.isEmpty())
        joined += u'/';
    if (QFileInfo::exists(joined))
        return joined;

    QString resolved = absolute ? QStringLiteral("/") : QString();
    QString folder = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString match = matchInFolder(folder, part);
            if (match.isEmpty())
                matching = false;
            else
                part = match;
        }
        if (i > 0)
            resolved += u'/';
        resolved += part;
        folder = resolved;
    }
    if (trailing && !parts.isEmpty())
        resolved += u'/';
    return resolved;
}

bool theaterFileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(resolvePath(path)).isFile();
}

bool theaterFolderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(resolvePath(path)).isDir();
}

} // namespace kv
