/*
 * Connects the judged version page to the user. ParseVersionPage is fed the reply so far. Once
 * JudgeVersionPage settles it, ParseVersionPage shows the status, ends the check and queues
 * ActOnVersionPage on the start-up window. ActOnVersionPage asks the questions, then runs the
 * download window or opens the old-version mail.
 */
#include "updater/ui/modupdatewindow.h"

#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "core/versionrequest.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "updater/ui/frmdownload.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>

namespace modUpdate {

using kv::modUpdate::PageCommand;
using kv::modUpdate::PageState;
using kv::modUpdate::VersionPageVerdict;

void ParseVersionPage(const QString &reply)
{
    // Reset on every call, so an incomplete or rejected page leaves no kind over from a previous
    // judgement.
    kv::modUpdate::updateChoice().UpdateKind = 0;
    const VersionPageVerdict verdict = kv::modUpdate::JudgeVersionPage(reply);
    FrmStartUp *startUp = kv::forms().FrmStartUp;
    if (!startUp || verdict.State == PageState::Incomplete)
        return;
    startUp->Label2->setText(verdict.StatusText);
    startUp->versionCheck()->finish();
    if (verdict.State == PageState::Rejected)
        return;
    kv::modUpdate::updateChoice().UpdateKind = verdict.UpdateKind;
    // The verdict is captured by value because the call runs after this function returns; the call
    // is dropped if the start-up window is gone by then.
    QTimer::singleShot(0, startUp, [verdict] { ActOnVersionPage(verdict); });
}

namespace {

bool askYesNo(const QString &question, const QString &title)
{
    return kv::dialogs().messageBox(question, kv::MsgButtons::YesNo, kv::MsgIcon::None, title)
           == kv::MsgAnswer::Yes;
}

void downloadUpdate(const QString &url)
{
    kv::Forms &f = kv::forms();
    if (!f.frmDownload)
        f.frmDownload = new ::frmDownload;
    frmDownload *window = f.frmDownload;
    window->DownloadURL = url;
    if (!window->Init_Download())
        return;
    window->exec();
    // An exit is present only after an update was applied; the program then ends with the program
    // and arguments it names.
    if (const auto exit = window->takeUpdateExit())
        Module1::ExitProgram(exit->Program, exit->Arguments);
}

} // namespace

void ActOnVersionPage(const VersionPageVerdict &verdict)
{
    kv::modUpdate::UpdateChoice &choice = kv::modUpdate::updateChoice();
    switch (verdict.Command) {
    case PageCommand::Current:
        kv::state().OnlineHelpURL = verdict.HelpURL;
        break;
    case PageCommand::Update:
    case PageCommand::Patch:
        choice.NewVersion = verdict.Version;
        if (!askYesNo(verdict.Question, verdict.QuestionTitle))
            break;
        // UpdateKind is 1 for a full update and 2 for a patch; the cases that download nothing set
        // 3. A declined question keeps the kind ParseVersionPage set from the verdict.
        choice.UpdateKind = verdict.Command == PageCommand::Update ? 1 : 2;
        downloadUpdate(verdict.DownloadURL);
        break;
    case PageCommand::OldinDB:
        choice.UpdateKind = 3;
        if (askYesNo(verdict.Question, verdict.QuestionTitle))
            kv::openUrl(kv::modUpdate::OldInDbMailLink(verdict.Version, QDateTime::currentDateTime()));
        break;
    case PageCommand::Other:
    case PageCommand::None:
        choice.UpdateKind = 3;
        break;
    }
}

} // namespace modUpdate
