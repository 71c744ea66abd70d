#pragma once
#include "core/progress.h"
#include "core/simcatalogue.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class VersionCheck;
}

// The window in which the user chooses the theater to open: from the
// simulator's catalogue or by typing or browsing its four paths. Its load
// button reads the theater and hands over to the map editor.
class FrmStartUp : public QWidget {
    Q_OBJECT
public:
    // Creating the window runs its load handler.
    explicit FrmStartUp(QWidget *parent = nullptr);

    QComboBox *Combo1;       // "MANUALLY OPEN PATH", then the catalogue's theaters
    QLineEdit *Text1;        // L2 file
    QLineEdit *Text2;        // texture.bin
    QLineEdit *Text4;        // theater.map
    QLineEdit *Text5;        // DDS folder
    QPushButton *Command1;   // browse for the four paths
    QPushButton *CmdShowTheater;
    QCheckBox *CheckDebug;
    QCheckBox *chkCheckupdate;
    QLabel *Label2;          // status of the load and of the version check
    QFrame *PB1;             // progress bar: its width is the progress
    QLabel *Image1;          // banner
    QLabel *Image3;          // online help link
    QList<QPixmap> ImageList1; // pictures 1 and 2 of the banner (index 0 and 1), 3 the help link

    float PBRange = 0;
    float PBMin = 0;
    int16_t TheaterOpened = 0;
    int16_t BannerPressed = 0;

    // The version check: its socket is the child "WS1", its time-out "Timer1".
    kv::VersionCheck *versionCheck() const { return m_versionCheck; }
    bool Busy() const;
    void setBusy(bool busy);
    const QString &ReplyText() const;

    // What the catalogue offered when the window loaded.
    const kv::FalconInfoRecord &FalconInfo() const { return m_falconInfo; }

    // Full length of the progress bar in twips.
    static constexpr int kPB1Twips = 7020;
    // Bar width: 7020 × (value − PBMin) / PBRange twips.
    void SetPB1(double value);

    // Reads the L2/O2 pair named by LFilename and OFilename into the
    // program state, with progress on this window.
    void LoadLFile();

public slots:
    void Combo1_Click();
    void Command1_Click();
    void CheckDebug_Click();
    void chkCheckupdate_Click();
    void CmdShowTheater_Click();
    void Image3_Click();

signals:
    // After every piece of the version page, with all of it received so far.
    void VersionReplyReceived(const QString &replyText);
    // A banner sound was played ("S1" to "S14").
    void SoundPlayed(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void CheckForNewVersion();
    void Image1_MouseDown(QMouseEvent *event);
    void Image1_MouseMove();
    void Image1_MouseUp(QMouseEvent *event);
    void Image3_MouseMove();
    void PlayRandomSound();
    bool checkPaths();
    void readTheater();
    kv::Progress loadProgress();
    void letEventsRun();
    void enableLoadControls();
    void unload();

    kv::VersionCheck *m_versionCheck;
    kv::FalconInfoRecord m_falconInfo;
    QString m_CD1FileName; // the file dialog keeps its last file name
    QWidget *m_pbTrack = nullptr;
};
