#pragma once
#include "core/ui/clstooltip.h"
#include "rebuild/builderreport.h"
#include "rebuild/theaterbuilder.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The theater rebuild tool's window, made for each use and gone when closed;
// closing it in any way hands back to the map editor. Its two runs let the
// message loop run after each segment row with the window's controls
// disabled, except Exit, which asks to stop the run.
class FrmKVRebiuldTheater : public QWidget, public kv::rebuild::BuilderReport {
    Q_OBJECT
public:
    explicit FrmKVRebiuldTheater(QWidget *parent = nullptr);

    QGroupBox *Frame1, *Frame2, *Frame3;
    QLabel *lblWithThis, *lblLxFolder, *lblTextureFolder, *Label1;
    QLineEdit *txtFarSize;
    QPushButton *cmdStart;
    QCheckBox *chkMakeL3;
    QLabel *lblWithThis2, *lblElevationFile;
    QPushButton *cmdBrowse, *cmdStartElv;
    QRadioButton *Option1[3];
    QLabel *PB2, *PB1, *LblStatus, *Label2;
    QPushButton *cmdExit;
    QLabel *lblTime;
    QWidget *PicFT, *PicFTN;
    clsToolTip ToolTip;

    // The bars' values and maxima, and their drawn widths in twips.
    int32_t PB1Value = 0, PB1Max = 100, PB2Value = 0, PB2Max = 100;
    float PB1Width = 0, PB2Width = 0;
    kv::rebuild::ElvSourceType MasterElvType = kv::rebuild::SourceNone;
    QString MasterElvPath;
    bool running() const { return m_running; }

    // BuilderReport
    void SetPB1_Max(int32_t value) override;
    void SetPB1_val(int32_t value) override;
    void Increase_PBs() override;
    void SetStatus(const QString &text) override;
    bool StopRequested() const override { return m_stop; }
    void SetCounter(const QString &text) override;
    void SetTimeLeft(const QString &text) override;
    void KeepResponsive() override;
    // Worker threads of the far tiles; 0 for every core.
    int FarTileWorkers = 0;

    // Runs in the middle of each segment row step and of each wait for the
    // far tiles' workers (tests answer the stop question from here).
    std::function<void()> onSegmentRow;

public slots:
    void cmdStart_Click();
    void cmdBrowse_Click();
    void cmdStartElv_Click();
    void cmdExit_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ResetPBs();
    void drawBar(QLabel *bar, int32_t value, int32_t max, float &width, uint32_t toColour);
    void clearSource();
    // Runs work with the window's controls disabled; an error or a stop is
    // reported. True when work completed. finishRun() then makes the window
    // usable again, or closes it when a stop was asked for.
    bool runGuarded(const std::function<void()> &work);
    void finishRun();
    bool m_running = false;
    bool m_stop = false;
    bool m_closeAfterRun = false;
};
