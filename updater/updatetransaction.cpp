#include "updater/updatetransaction.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// On Linux a file in use can be renamed over and removed; only these say
// the system will not let go of it now.
bool isBusy(int number)
{
    return number == EBUSY || number == ETXTBSY;
}

enum class Kind { Missing, File, Folder };

// What the path itself is; a link counts as a file (it is replaced, never
// followed).
Kind kindOf(const QString &path)
{
    struct stat st {};
    if (::lstat(nativeName(path).constData(), &st) != 0)
        return Kind::Missing;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
}

QString partName(const QString &target)
{
    QString name;
    do {
        name = QStringLiteral("%1.%2.part").arg(target).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (kindOf(name) != Kind::Missing);
    return name;
}

[[noreturn]] void failWrite(QFile &out, const QString &target, const QString &why, int number = 0)
{
    out.close();
    out.remove();
    throw UpdateError(QStringLiteral("Cannot write \"%1\": %2").arg(target, why), number);
}

// Copies source into a new file beside target and returns its name; the
// file is whole and on the disk. Nothing is left behind on failure.
QString writePart(const QString &source, const QString &target, int permissions)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw UpdateError(QStringLiteral("Cannot read \"%1\": %2").arg(source, in.errorString()));
    QFile out(partName(target));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw UpdateError(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), block.size());
        if (got < 0)
            failWrite(out, target, QStringLiteral("cannot read \"%1\": %2").arg(source, in.errorString()));
        if (got == 0)
            break;
        if (out.write(block.constData(), got) != got)
            failWrite(out, target, out.errorString());
    }
    if (!out.flush())
        failWrite(out, target, out.errorString());
    if (::fsync(out.handle()) != 0)
        failWrite(out, target, systemError(errno), errno);
    if (!out.setPermissions(QFileDevice::Permissions(permissions)))
        failWrite(out, target, QStringLiteral("cannot set its permissions"));
    out.close();
    if (out.error() != QFileDevice::NoError)
        failWrite(out, target, out.errorString());
    return out.fileName();
}

// 0 or the system's error number.
int renameOver(const QString &from, const QString &to)
{
    return std::rename(nativeName(from).constData(), nativeName(to).constData()) == 0 ? 0 : errno;
}

QString restore(const QString &backup, const QString &target)
{
    int number = renameOver(backup, target);
    if (number == EXDEV) {
        try {
            copyFileStaged(backup, target, int(QFileInfo(backup).permissions()));
            number = 0;
        } catch (const UpdateError &e) {
            return e.message();
        }
    }
    if (number != 0)
        return QStringLiteral("Cannot put \"%1\" back: %2").arg(target, systemError(number));
    return {};
}

QString removeCreated(const QString &target)
{
    if (::unlink(nativeName(target).constData()) == 0 || errno == ENOENT)
        return {};
    return QStringLiteral("Cannot remove \"%1\": %2").arg(target, systemError(errno));
}

} // namespace

void copyFileStaged(const QString &source, const QString &target, int permissions)
{
    const QString part = writePart(source, target, permissions);
    if (const int number = renameOver(part, target)) {
        QFile::remove(part);
        throw UpdateError(QStringLiteral("Cannot replace \"%1\": %2").arg(target, systemError(number)), number);
    }
}

UpdateTransaction::UpdateTransaction(const QString &backupFolder, std::function<void()> step)
    : m_backupFolder(backupFolder), m_step(std::move(step))
{
}

QString UpdateTransaction::backupName(const QString &target)
{
    if (!QDir().mkpath(m_backupFolder))
        throw UpdateError(QStringLiteral("Cannot make the backup folder \"%1\".").arg(m_backupFolder));
    QString name;
    do {
        name = QDir(m_backupFolder).filePath(QStringLiteral("%1-%2").arg(++m_backups).arg(QFileInfo(target).fileName()));
    } while (kindOf(name) != Kind::Missing);
    return name;
}

// A hard link costs nothing and keeps the old file exactly; a copy where
// the folder cannot hold one.
QString UpdateTransaction::keepOldFile(const QString &target)
{
    m_step();
    const QString backup = backupName(target);
    if (::link(nativeName(target).constData(), nativeName(backup).constData()) == 0)
        return backup;
    if (!QFile::copy(target, backup))
        throw UpdateError(QStringLiteral("Cannot keep a copy of \"%1\" in \"%2\".").arg(target, m_backupFolder));
    return backup;
}

UpdateTransaction::Outcome UpdateTransaction::replaceFile(const QString &source, const QString &target)
{
    const Kind old = kindOf(target);
    if (old == Kind::Folder)
        throw UpdateError(QStringLiteral("\"%1\" is a folder.").arg(target));
    const QFileInfo permissionsOf(old == Kind::File ? target : source);
    m_step();
    const QString part = writePart(source, target, int(permissionsOf.permissions()));
    try {
        const QString backup = old == Kind::File ? keepOldFile(target) : QString();
        m_step();
        if (const int number = renameOver(part, target)) {
            QFile::remove(part);
            if (isBusy(number))
                return Outcome::Busy;
            throw UpdateError(QStringLiteral("Cannot replace \"%1\": %2").arg(target, systemError(number)), number);
        }
        if (old == Kind::File)
            m_undo.push_back([backup, target] { return restore(backup, target); });
        else
            m_undo.push_back([target] { return removeCreated(target); });
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    return Outcome::Done;
}

UpdateTransaction::Outcome UpdateTransaction::removeFile(const QString &target)
{
    const Kind old = kindOf(target);
    if (old == Kind::Missing)
        return Outcome::Missing;
    if (old == Kind::Folder)
        throw UpdateError(QStringLiteral("\"%1\" is a folder.").arg(target));
    m_step();
    const QString backup = backupName(target);
    // Moving the file into the backup folder is its deletion.
    int number = renameOver(target, backup);
    if (number == EXDEV) {
        if (!QFile::copy(target, backup))
            throw UpdateError(QStringLiteral("Cannot keep a copy of \"%1\" in \"%2\".").arg(target, m_backupFolder));
        m_step();
        number = ::unlink(nativeName(target).constData()) == 0 ? 0 : errno;
        if (number != 0)
            QFile::remove(backup);
    }
    if (isBusy(number))
        return Outcome::Busy;
    if (number != 0)
        throw UpdateError(QStringLiteral("Cannot delete \"%1\": %2").arg(target, systemError(number)), number);
    m_undo.push_back([backup, target] { return restore(backup, target); });
    return Outcome::Done;
}

void UpdateTransaction::saveFile(const QString &target, const QByteArray &bytes)
{
    const Kind old = kindOf(target);
    if (old == Kind::Folder)
        throw UpdateError(QStringLiteral("\"%1\" is a folder.").arg(target));
    const QString backup = old == Kind::File ? keepOldFile(target) : QString();
    m_step();
    saveFileAtomically(target, bytes);
    if (old == Kind::File)
        m_undo.push_back([backup, target] { return restore(backup, target); });
    else
        m_undo.push_back([target] { return removeCreated(target); });
}

void UpdateTransaction::addUndo(std::function<QString()> undo)
{
    m_undo.push_back(std::move(undo));
}

QStringList UpdateTransaction::rollback()
{
    QStringList failures;
    while (!m_undo.empty()) {
        const QString failure = m_undo.back()();
        m_undo.pop_back();
        if (!failure.isEmpty())
            failures.append(failure);
    }
    return failures;
}

} // namespace kv
