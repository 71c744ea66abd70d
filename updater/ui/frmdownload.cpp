/*
 * Runs the update download as a modal dialog. Init_Download checks the address, empties the update
 * folder and starts a Download on the dialog's socket. The Download's progress, completion and
 * error signals then drive the labels, the progress bar and the closing. On completion the archive
 * is applied from the event queue, after the socket's signal has returned. The way the program
 * must end is kept in m_exit until the caller takes it after exec returns, and m_complete keeps
 * Cancel, Esc and closing from interrupting the application.
 */
#include "updater/ui/frmdownload.h"

#include "core/numtext.h"
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/urlparse.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "colormap/ui/twipsrect.h"
#include "platform/units.h"
#include "updater/download.h"
#include "updater/httpreply.h"
#include "updater/ui/frmdisptxt.h"
#include "updater/updatefolder.h"

#include <QCloseEvent>
#include <QPointer>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSslSocket>
#include <QTimer>
#include <algorithm>

namespace {

// What the update application asks of the windows.
class DownloadWindows : public kv::modUpdate::UpdateWindows {
public:
    explicit DownloadWindows(QWidget *window)
        : m_window(window)
    {
    }
    void HideDownloadWindow() override { m_window->hide(); }
    void ShowTextFile(const QString &path) override
    {
        kv::Forms &f = kv::forms();
        // The viewer is made once and kept in the shared forms, so later read-me files reuse it.
        if (!f.frmDispTxt)
            f.frmDispTxt = new ::frmDispTxt;
        f.frmDispTxt->OpenTxtFile(path);
        f.frmDispTxt->exec();
    }

private:
    QWidget *m_window;
};

QString freshUpdateFolder()
{
    kv::ProgramState &s = kv::state();
    if (s.UpdateFolder.isEmpty())
        s.UpdateFolder = kv::joinPath(s.AppPath, QStringLiteral("UpdateTemp")) + u'/';
    return kv::modUpdate::FreshUpdateFolder(s.UpdateFolder);
}

} // namespace

frmDownload::frmDownload(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(QStringLiteral("Downloading..."));
    setFont(QFont(QStringLiteral("Tahoma")));
    setModal(true);
    kv::fixWindowSize(this, QSize(kv::TwipsToPixels(4680, true), kv::TwipsToPixels(1860, false)));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(240, 240, 3285, 315));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(240, 480, 3765, 315));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Download progress"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(twipsRect(240, 840, 3975, 375));
    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(1680, 1320, 990, 360));
    connect(Command1, &QPushButton::clicked, this, &frmDownload::Command1_Click);
    Winsock1 = new QSslSocket(this);
    Winsock1->setObjectName(QStringLiteral("Winsock1"));
}

frmDownload::~frmDownload()
{
    delete mDownload;
}

bool frmDownload::Init_Download()
{
    // Every per-download state is reset, because the same dialog is reused for each download and
    // may still hold the last one's completion and exit.
    m_complete = false;
    m_exit.reset();
    Command1->setEnabled(true);
    ProgressBar1->setValue(0);
    Label2->clear();
    const QString refused = kv::checkArchiveAddress(DownloadURL, kv::state().VersionCheckURL);
    if (!refused.isEmpty()) {
        showError(kv::Download::kStartFailed, refused);
        return false;
    }
    const kv::UrlParts url = kv::ParseURL(DownloadURL); // checked above
    // The previous Download is deleted before the new one is connected, so its signals can no
    // longer reach this dialog's slots.
    delete mDownload;
    mDownload = new kv::Download(Winsock1, this);
    connect(mDownload, &kv::Download::DownloadProgress, this, &frmDownload::mDownload_DownloadProgress);
    connect(mDownload, &kv::Download::DownloadCompleted, this, &frmDownload::mDownload_DownloadCompleted);
    connect(mDownload, &kv::Download::Error, this, &frmDownload::mDownload_Error);
    try {
        const QString folder = freshUpdateFolder();
        Label1->setText(QStringLiteral("Downloading Update..."));
        mDownload->setLocalPath(folder);
        mDownload->setSecure(true);
        mDownload->setRemoteHost(url.Host);
        // A port of 0 falls back to 443, the https port, which matches setSecure(true).
        mDownload->setRemotePort(url.Port ? url.Port : 443);
        mDownload->setRemoteFile(url.Path);
        mDownload->StartDownload();
    } catch (const kv::FileError &e) {
        showError(kv::Download::kStartFailed, e.message());
        return false;
    } catch (const kv::DownloadFailure &f) {
        showError(f.number, f.description);
        return false;
    }
    return true;
}

QString frmDownload::FormatSize(int32_t bytes)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // For example, 1536 bytes gives 1.50 kilobytes, shown as "1.50KB". 3145728 bytes gives 3072
    // kilobytes, which is not under 1024, so it is shown as "3.00MB".
    const double kilobytes = bytes / 1024.0;
    if (kilobytes < 1024)
        return locale.toString(kilobytes, 'f', 2) + QStringLiteral("KB");
    return locale.toString(kilobytes / 1024.0, 'f', 2) + QStringLiteral("MB");
}

std::optional<kv::modUpdate::UpdateExit> frmDownload::takeUpdateExit()
{
    // A moved-from std::optional still holds a (moved-from) value, so it is reset explicitly; a
    // second call then returns nothing.
    std::optional<kv::modUpdate::UpdateExit> exit = std::move(m_exit);
    m_exit.reset();
    return exit;
}

void frmDownload::Command1_Click()
{
    // Once the archive is whole the button does nothing, so an application in progress cannot be
    // cancelled.
    if (m_complete)
        return;
    if (mDownload)
        mDownload->Cancel();
    done(QDialog::Rejected);
}

void frmDownload::reject()
{
    // Esc cancels the download, but never the application of a whole archive.
    Command1_Click();
}

void frmDownload::closeEvent(QCloseEvent *event)
{
    if (m_complete) {
        // Ignoring the close keeps the window up while the update is applied; applyUpdate ends the
        // dialog itself.
        event->ignore();
        return;
    }
    if (mDownload)
        mDownload->Cancel();
    QDialog::closeEvent(event);
}

void frmDownload::mDownload_DownloadProgress(qint64 bytesReceived, qint64 bytesRemaining)
{
    const qint64 total = bytesReceived + bytesRemaining;
    // The percentage is rounded half to even and capped at 100. For example, 1 byte of 3 gives
    // 33.33 and so 33; 1 byte of 8 gives 12.5 and so 12.
    const double percent = total > 0 ? kv::roundHalfEven(double(bytesReceived) * 100.0 / double(total)) : 0;
    ProgressBar1->setValue(std::min(100, int(percent)));
    Label2->setText(FormatSize(int32_t(bytesReceived)) + QStringLiteral(" from ") + FormatSize(int32_t(total))
                    + QStringLiteral(" downloaded"));
}

void frmDownload::mDownload_DownloadCompleted()
{
    mDownload->Cancel();
    m_complete = true;
    Command1->setEnabled(false);
    Label1->setText(QStringLiteral("Applying Update..."));
    // The application asks questions and may end the program: not inside the
    // socket's signal. It goes with the start-up window.
    QObject *context = kv::forms().FrmStartUp ? static_cast<QObject *>(kv::forms().FrmStartUp)
                                              : static_cast<QObject *>(this);
    // The QPointer skips the call if the dialog was deleted before the queued call runs. The
    // context object ties the call to the start-up window's life when that window exists.
    QTimer::singleShot(0, context, [window = QPointer<frmDownload>(this)] {
        if (window)
            window->applyUpdate();
    });
}

void frmDownload::applyUpdate()
{
    DownloadWindows windows(this);
    try {
        // The archive's name is the last path segment of the remote file.
        m_exit = kv::modUpdate::ApplyUpdate(kv::GetFileNameFromURL(mDownload->RemoteFile()), windows);
    } catch (const kv::FileError &e) {
        // Runs from the event queue: nothing above would catch it.
        showError(kv::Download::kStartFailed, e.message());
    }
    // m_complete is cleared before done, so the dialog takes closing and cancelling again for the
    // next download.
    m_complete = false;
    done(QDialog::Accepted);
}

void frmDownload::mDownload_Error(int number, const QString &, const QString &description)
{
    // The box waits for the user: after the socket's signal, which closes it.
    QTimer::singleShot(0, this, [this, number, description] {
        showError(number, description);
        // An error that arrives after completion leaves the dialog open for applyUpdate to end.
        if (!m_complete)
            done(QDialog::Rejected);
    });
}

void frmDownload::showError(int number, const QString &description)
{
    kv::dialogs().messageBox(QStringLiteral("An error occured:\r\n%1: %2").arg(number).arg(description),
                             kv::MsgButtons::OK, kv::MsgIcon::None, QStringLiteral("Kelvane"));
}
