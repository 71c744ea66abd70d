#pragma once
#include "updater/applyupdate.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QSslSocket;

namespace kv {
class Download;
}

// The update download window: fetches the archive the version page named
// into the update folder, shows the progress, and hands a complete archive
// to the update application.
class frmDownload : public QDialog {
    Q_OBJECT
public:
    explicit frmDownload(QWidget *parent = nullptr);
    ~frmDownload() override;

    QLabel *Label1;              // "Downloading Update..." / "Applying Update..."
    QLabel *Label2;              // size received
    QProgressBar *ProgressBar1;  // percent received
    QPushButton *Command1;       // "Cancel"
    QSslSocket *Winsock1;        // lent to the download

    QString DownloadURL;

    // Empties the update folder and starts the download of DownloadURL. An
    // address other than https on the version check's host is refused
    // before connecting. Failures are shown in the error box; false then,
    // and the window is not to be shown.
    bool Init_Download();

    // "1.50KB", "2.00MB": two decimals in the user's locale.
    static QString FormatSize(int32_t bytes);

    // How the program is to end after an applied update, once the window has
    // closed; taken once.
    std::optional<kv::modUpdate::UpdateExit> takeUpdateExit();

    kv::Download *download() const { return mDownload; }

public slots:
    void Command1_Click();
    void mDownload_DownloadProgress(qint64 bytesReceived, qint64 bytesRemaining);
    void mDownload_DownloadCompleted();
    void mDownload_Error(int number, const QString &source, const QString &description);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showError(int number, const QString &description);
    void applyUpdate();

    kv::Download *mDownload = nullptr;
    bool m_complete = false;   // the archive is whole: no more cancelling
    std::optional<kv::modUpdate::UpdateExit> m_exit;
};
