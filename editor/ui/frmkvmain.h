#pragma once
#include "core/ui/clstooltip.h"

#include <QString>
#include <QWidget>
#include <cstdint>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;

// The map editor's main control window: the overlay and window switches,
// the level-0 mode, the changed flags with the "*" of the titles, the save,
// export and import commands, zoom and view size, colours, brightness and
// transparency, undo and redo, the restore point and the menus. The other
// windows read and set its public variables directly.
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
    // The bar's width as SetPB3 last set it, in twips (3495 is full).
    float PB3Width = 0.0f;

    // Redraws the map with its current zoom. Every change made from this
    // window that shows on the map ends here.
    void RedrawMap();
    // The way back from the tile-set and colour map editors: shows this
    // window, re-applies its window switches and redraws the map.
    void ShowMapEditor();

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

    // Save, export and import; the pick prompt
    QPushButton *CmdSaveTheater;
    QPushButton *CmdExport;
    QPushButton *CmdImport;
    QGroupBox *Frame7;
    QLabel *lblExport;
    QLabel *lblImport;

    // Edit history and restore point
    QPushButton *cmdUndo;
    QPushButton *cmdRedo;
    QPushButton *Command3; // "Create Restore Point"
    QPushButton *Command4; // "RESTORE"

    // Level-0 mode
    QCheckBox *chkL0ELV;
    QPushButton *cmdLoadL0Elv;

    // Zoom, view size and tile width
    QScrollBar *ZoomScroll;
    QLabel *Label1; // the zoom
    QLabel *Label2; // tiles per side, "5 X 5"
    QPushButton *cmdminus;
    QPushButton *cmdplus;
    QPushButton *CmdZoomIn;
    QPushButton *CmdZoomOut;
    QComboBox *ComTileWidth;

    // Font and tile area options
    QPushButton *cmdFont;
    QPushButton *cmdAreasOptions;

    // Brightness and transparency
    QPushButton *cmdBMinus;
    QPushButton *cmdBPlus;
    QPushButton *cmdBrightReset;
    QSlider *sldrTrans;
    QPushButton *cmdTransMinus;
    QPushButton *cmdTransPlus;

    // The view's lower-left tile
    QLineEdit *LabelX;
    QLineEdit *LabelY;
    QPushButton *cmdGoXY;

    // The other editors
    QPushButton *cmdOpenBIN;
    QPushButton *cmdOpenMap;

    // Menus
    QAction *mnyExit;
    QAction *mnumkMEA;
    QAction *mnumktc;
    QAction *mnumktm;
    QAction *mnusearchTiles;
    QAction *mnuRebuildTheater;
    QAction *mnuSaveScreeshot;
    QAction *mnuOnlineHelp;
    QAction *mnuAbout;

signals:
    // Emitted by RedrawMap after the map was asked to redraw.
    void mapRedrawn();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private slots:
    // Switches
    void chkShowGrid_Click();
    void chkShowExport_Click();
    void chkShowHeights_Click();
    void chkShowSegments_Click();
    void chkShowAreas_Click();
    void chkApplyNight_Click();
    void chkApplyMAP_Click();
    void chkShowMain_Click();
    void chkShowFeatures_Click();
    void chkShowTile_Click();
    void chkShowTheater_Click();
    void chkShowResults_Click();
    void chkL0ELV_Click();

    // Commands
    void CmdSaveTheater_Click();
    void CmdExport_Click();
    void CmdImport_Click();
    void cmdminus_Click();
    void cmdplus_Click();
    void ZoomScroll_Change(int value);
    void CmdZoomIn_Click();
    void CmdZoomOut_Click();
    void ComTileWidth_Click(int index);
    void CmdGridCol_Click();
    void CmdExpAreaCol_Click();
    void CmdSegCol_Click();
    void CmdHeightCol_Click();
    void cmdAreasOptions_Click();
    void cmdFont_Click();
    void cmdBMinus_Click();
    void cmdBPlus_Click();
    void cmdBrightReset_Click();
    void sldrBrightness_Change(int value);
    void cmdTransMinus_Click();
    void cmdTransPlus_Click();
    void sldrTrans_Change(int value);
    void cmdGoXY_Click();
    void cmdOpenBIN_Click();
    void cmdOpenMap_Click();
    void cmdLoadL0Elv_Click();

    // Edit history and restore point
    void cmdUndo_Click();
    void cmdRedo_Click();
    void Command3_Click();
    void Command4_Click();

    // Menus
    void mnyExit_Click();
    void mnumkMEA_Click();
    void mnumktc_Click();
    void mnumktm_Click();
    void mnusearchTiles_Click();
    void mnuRebuildTheater_Click();
    void mnuSaveScreeshot_Click();
    void mnuOnlineHelp_Click();
    void mnuAbout_Click();

private:
    // Building the window (frmkvmain_layout.cpp)
    void createControls();
    void connectControls();
    void layOut();
    void Form_Load();

    // Keys and tooltips
    void Form_KeyDown(int key);
    void Form_KeyUp(int key);
    void setToolTipFor(QWidget *control);

    // Switches
    void applyOverlaySwitch(QCheckBox *box, int16_t &setting, int16_t *mapFlag);
    void applyWindowSwitch(QCheckBox *box, int16_t &setting, QWidget *window);

    // Titles and colours
    void recolor(int32_t color);
    void markChanged(int16_t &changed, bool modeShown);
    void removeChangeMarks();

    // Commands
    void saveL2();
    void saveL0();
    void chooseOverlayColor(QPushButton *button, int32_t &color);
    void tilesPerSideChanged();

    clsToolTip m_toolTip;
    QWidget *m_barHolder = nullptr;
};
