#pragma once
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

// "Areas/Paths Options": the modal dialog that switches the tiles' areas
// and paths on the map, chooses whether areas are filled and sets their six
// colours. OK applies them and redraws the map; the close box applies
// nothing. Create one for each use.
class FrmKVAreasPathsOptions : public QDialog {
    Q_OBJECT
public:
    explicit FrmKVAreasPathsOptions(QWidget *parent = nullptr);

    QGroupBox *FrameAreas; // "Areas"
    QCheckBox *chkShowAreas;
    QCheckBox *chkFilled;
    QPushButton *cmdAreasWaterColor;
    QPushButton *cmdAreasForestCol;
    QGroupBox *FramePaths; // "Paths"
    QCheckBox *chkShowPaths;
    QPushButton *cmdPathsRiverColor;
    QPushButton *cmdPathsRoadColor;
    QPushButton *cmdPathsRailColor;
    QPushButton *cmdPathsBridgeColor;
    QPushButton *Command1; // "OK"

private slots:
    void Command1_Click();

private:
    void Form_Load();
};
