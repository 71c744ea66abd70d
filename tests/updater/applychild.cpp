// Applies "UpdateTemp/update.7z" to a program folder as the program does, in
// a process of its own, and stops at the update's first message box until it
// is killed: a program ended in the middle of an update.
// Usage: applychild <program folder> <new version, "v1.0.1">
#include "core/programstate.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/scripteddialogs.h"
#include "updater/applyupdate.h"
#include "updater/versionpage.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

namespace {

class WaitingDialogs : public kv::ScriptedDialogs {
public:
    kv::MsgAnswer messageBox(const QString &text, kv::MsgButtons, kv::MsgIcon, const QString &) override
    {
        std::printf("waiting at: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
};

class NoWindows : public kv::modUpdate::UpdateWindows {
public:
    void HideDownloadWindow() override {}
    void ShowTextFile(const QString &) override {}
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    kv::ProgramState &s = kv::state();
    s.AppPath = kv::withTrailingSeparator(arguments[1]);
    s.UpdateFolder = s.AppPath + QStringLiteral("UpdateTemp/");
    kv::MemoryRegistry registry;
    kv::setRegistry(&registry);
    WaitingDialogs dialogs;
    kv::setDialogs(&dialogs);
    kv::modUpdate::updateChoice() = kv::modUpdate::UpdateChoice{2, arguments[2]};
    NoWindows windows;
    kv::modUpdate::ApplyUpdate(QStringLiteral("update.7z"), windows);
    return 1; // never reached: the update has a message box
}
