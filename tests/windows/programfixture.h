#pragma once
// A program run inside a test: a temporary program folder (KV.ini, Debug.txt,
// Temp\ go there), a temporary system folder, an empty registry, and an exit
// that is recorded instead of ending the test.
#include "core/debuglog.h"
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/units.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

namespace kv::test {

// Deletes the windows whose deletion is pending.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ProgramRun {
public:
    ProgramRun()
    {
        kv::resetState();
        kv::DebugStop();
        m_oldTmp = qgetenv("TMPDIR");
        QDir(m_dir.path()).mkpath(QStringLiteral("program"));
        QDir(m_dir.path()).mkpath(QStringLiteral("system-temp"));
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("system-temp")).toLocal8Bit());
        kv::setAppPath(m_dir.filePath(QStringLiteral("program")));
        kv::state().AppPath = kv::AppPath();
        kv::setRegistry(&registry);
        kv::setScreenDpi(96, 96);
        kv::setExitHandler([this](int code) { exits << code; });
        kv::setUrlOpener([this](const QUrl &url) {
            openedUrls << url.toString();
            return true;
        });
    }

    ~ProgramRun()
    {
        kv::DebugStop();
        kv::destroyForms();
        flushDeletes();
        kv::setUrlOpener({});
        kv::setExitHandler({});
        kv::setRegistry(nullptr);
        kv::setScreenDpi(0, 0);
        kv::setAppPath(QString());
        if (m_oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmp);
        kv::resetState();
    }

    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // The program folder with a trailing separator, as AppPath gives it.
    QString programFolder() const { return kv::AppPath(); }
    QString programFile(const QString &name) const { return QDir(programFolder()).filePath(name); }
    QString systemTemp() const { return m_dir.filePath(QStringLiteral("system-temp")); }
    // A folder for theaters and other test files.
    QString scratch(const QString &name) const
    {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

    kv::MemoryRegistry registry;
    QList<int> exits;
    QStringList openedUrls;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldTmp;
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

} // namespace kv::test
