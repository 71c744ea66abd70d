#include "loader/updatelog.h"

#include <QDir>

namespace kv {

UpdateLog::UpdateLog(const QString &programFolder)
    : m_file(QDir(programFolder).filePath(QLatin1String(kFileName)))
{
    // A log that cannot be opened stays closed and every write is dropped.
    (void)m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void UpdateLog::start(const QString &fromVersion, const QString &toVersion)
{
    append(QStringLiteral("\r\n\r\nUpdate Started at %1\r\nUpgrading from v%2 to %3\r\n")
               .arg(timeText(QDateTime::currentDateTime()), fromVersion, toVersion));
}

void UpdateLog::write(const QString &message)
{
    append(QStringLiteral("<%1> %2\r\n").arg(timeText(QDateTime::currentDateTime()), message));
}

void UpdateLog::close()
{
    m_file.close();
}

QString UpdateLog::timeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void UpdateLog::append(const QString &text)
{
    if (!m_file.isOpen())
        return;
    m_file.write(text.toLatin1());
    // Each line reaches the file at once: the program may end right after.
    m_file.flush();
}

} // namespace kv
