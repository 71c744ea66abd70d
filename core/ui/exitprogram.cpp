// The one way out of the program and the question asked before it.
#include "colormap/ui/frmmapmain.h"
#include "core/debuglog.h"
#include "core/filemanip.h"
#include "core/programstate.h"
#include "core/ui/errorbox.h"
#include "core/ui/forms.h"
#include "core/ui/frmmain.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/shell.h"
#include "tileset/ui/frmbintileedit.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdlib>

namespace kv {

namespace {

// std::exit ends the process from here without going back to the event loop.
void endProcess(int code)
{
    // A started program gets a moment before we are gone.
    QThread::msleep(1000);
    std::exit(code);
}

// A function-local static is empty until setExitHandler is called. While it is empty, ExitProgram
// ends the process through endProcess.
ExitHandler &exitHandler()
{
    static ExitHandler handler;
    return handler;
}

// Empty until setExitStarter is called. While it is empty, startProgram uses startDetached.
ExitStarter &exitStarter()
{
    static ExitStarter starter;
    return starter;
}

// False means the program could not be started. ExitProgram reports that and goes on with the
// exit.
bool startProgram(const QString &program, const QStringList &arguments)
{
    const ExitStarter &starter = exitStarter();
    return starter ? starter(program, arguments) : startDetached(program, arguments);
}

} // namespace

void setExitHandler(ExitHandler handler)
{
    exitHandler() = std::move(handler);
}

void setExitStarter(ExitStarter starter)
{
    exitStarter() = std::move(starter);
}

} // namespace kv

namespace Module1 {

namespace {

// One entry per changed flag, in the fixed order BIN, L2, L0/ELV, MAP, so at most four. A window
// that does not exist counts as unchanged.
QStringList changedFiles()
{
    const kv::Forms &f = kv::forms();
    QStringList files;
    if (f.FrmBINTileEdit && f.FrmBINTileEdit->BinChanged)
        files << QStringLiteral("BIN");
    if (f.FrmKVMain && f.FrmKVMain->L2Changed)
        files << QStringLiteral("L2");
    if (f.FrmKVMain && f.FrmKVMain->L0Changed)
        files << QStringLiteral("L0/ELV");
    if (f.frmMAPMain && f.frmMAPMain->MAPChanged)
        files << QStringLiteral("MAP");
    return files;
}

// Gets the one to four names from changedFiles. For example, {"L2", "MAP"} gives "Both L2 and MAP
// files have changed." before the fixed question.
QString exitQuestion(const QStringList &e)
{
    QString text;
    switch (e.size()) {
    case 1:
        text = QStringLiteral("The %1 file has changed.").arg(e[0]);
        break;
    case 2:
        text = QStringLiteral("Both %1 and %2 files have changed.").arg(e[0], e[1]);
        break;
    case 3:
        text = QStringLiteral("%1, %2 and %3 files have changed.").arg(e[0], e[1], e[2]);
        break;
    default:
        text = QStringLiteral("%1, %2, %3 and %4 files have changed.").arg(e[0], e[1], e[2], e[3]);
        break;
    }
    return text + QStringLiteral(" Are you sure you want to exit without saving it first?\r\n"
                                 "Press Yes to exit whithout saving.\r\n"
                                 "Press No to return to the program");
}

// Lets every window run its close handler, which sees Exiting and lets go.
void closeEveryWindow()
{
    // Null slots are skipped. Each close reaches that window's close handler while Exiting is
    // already set.
    const kv::Forms &f = kv::forms();
    const QList<QWidget *> windows = {f.FrmMain, f.FrmStartUp, f.FrmKVMain, f.FrmKVMap,
                                      f.FrmKVTilePal, f.FrmKVFeatures, f.FrmKVTheaterPreview,
                                      f.frmKVSearchResults, f.frmMAPMain, f.FrmBINTileEdit};
    for (QWidget *w : windows)
        if (w)
            w->close();
    // After the handlers have run, every window is hidden, scheduled for deletion and its Forms
    // slot set to null.
    kv::destroyForms();
}

} // namespace

bool ConfirmExitWithoutSaving()
{
    // The layout is recorded before the question, so it is kept even when the user answers No.
    RecordWindowLayout();
    const QStringList files = changedFiles();
    if (files.isEmpty())
        return true;
    // Only a Yes answer allows the exit. With no changed file it is allowed without asking.
    return kv::dialogs().messageBox(exitQuestion(files), kv::MsgButtons::YesNo, kv::MsgIcon::None,
                                    QStringLiteral("Confirm"))
           == kv::MsgAnswer::Yes;
}

void ExitProgram(const QString &program, const QStringList &arguments)
{
    kv::ProgramState &s = kv::state();
    kv::DebugStop();
    // Set before any window is closed. The close handlers read Exiting to accept the close instead
    // of asking again or only hiding.
    s.Exiting = -1;

    if (kv::FolderExists(s.WorkFolder))
        kv::DeleteFolder(s.WorkFolder);
    // This run's folder only: what other runs or users keep is theirs.
    s.RunFolder.reset();

    // The user's options would be lost without a word otherwise.
    try {
        SaveSettings();
    } catch (const kv::FileError &e) {
        kv::showErrorBox(QStringLiteral("The settings could not be saved.\r\n") + e.message());
    }

    closeEveryWindow();

    // An empty program name only exits. A start that fails is reported, and the exit still goes
    // on.
    if (!program.isEmpty() && !kv::startProgram(program, arguments))
        kv::showErrorBox(QStringLiteral("\"%1\" could not be started.").arg(QDir::toNativeSeparators(program)));

    const kv::ExitHandler &handler = kv::exitHandler();
    // An installed handler gets the exit code 0 in place of ending the process.
    if (handler)
        handler(0);
    else
        kv::endProcess(0);
}

void QueryExitFromEditor(QCloseEvent *event)
{
    // During the exit this close is part of closeEveryWindow and simply goes through.
    if (kv::state().Exiting) {
        event->accept();
        return;
    }
    if (!ConfirmExitWithoutSaving()) {
        // A No keeps the program and this window open.
        event->ignore();
        return;
    }
    // The window goes with all the others.
    event->ignore();
    // ExitProgram closes this window again with Exiting set, and that close takes the first
    // branch.
    ExitProgram();
}

} // namespace Module1
