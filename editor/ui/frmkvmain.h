#pragma once
#include <QString>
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

    // Public variables read and set by the other windows (flags -1/0)
    int16_t L2Changed = 0;
    int16_t L0Changed = 0;
    int16_t L0Mode = 0;
    QString L0FileName;
    int32_t PBRange = 100;
    int32_t PBMin = 0;
    int16_t SaveAsMode = 0;
    int16_t ExportTDFMode = 0;

    void ChangeControlsForL0Edit(bool L0On);
    void RedrawSaveButton();
    void RedrawExportButton();
    void L2NeedSave();
    void L0NeedSave();
    // Sets the progress bar PB3 to value within PBMin..PBMin+PBRange; the
    // caller shows and hides PB3.
    void SetPB3(int32_t value);
    QWidget *PB3 = nullptr;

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
