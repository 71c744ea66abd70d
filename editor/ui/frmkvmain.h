#pragma once
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QPushButton;
class QSlider;

// The map editor's main control window.
class FrmKVMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVMain(QWidget *parent = nullptr);
    int16_t L2Changed = 0;
    int16_t L0Changed = 0;

    // Overlay switches
    QCheckBox *chkShowGrid;
    QCheckBox *chkShowExport;
    QCheckBox *chkShowHeights;
    QCheckBox *chkShowSegments;
    QCheckBox *chkShowAreas;
    QCheckBox *chkApplyNight;
    QCheckBox *chkApplyMAP;
    // Window switches
    QCheckBox *chkShowMain;
    QCheckBox *chkShowFeatures;
    QCheckBox *chkShowTile;
    QCheckBox *chkShowTheater;
    QCheckBox *chkShowResults;

    QSlider *sldrBrightness;
    double CurrentBrightness = 0; // percent

    // Buttons whose back colour shows an overlay colour
    QPushButton *CmdGridCol;
    QPushButton *CmdExpAreaCol;
    QPushButton *CmdSegCol;
    QPushButton *CmdHeightCol;

protected:
    void closeEvent(QCloseEvent *event) override;
};
