#pragma once
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QScrollBar;

// The map window. Other windows read and set its public view variables
// directly, as the map editor's windows talk to each other.
//
// Flags are signed 16-bit, -1 true and 0 false. The four overlay colours
// live in kv::state() (GridColor, ExpAreaColor, HeightsColor, SegmentColor)
// with the settings they are saved with.
class FrmKVMap : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVMap(QWidget *parent = nullptr);
    ~FrmKVMap() override;

    // View variables
    int16_t Zoom = 1;
    int16_t Busy = 0;
    int16_t PickExportStart = 0;
    int16_t PickExportEnd = 0;
    int32_t ExportX1 = -1;
    int32_t ExportY1 = -1;
    int32_t ExportX2 = -1;
    int32_t ExportY2 = -1;
    int32_t ImportX = 0;
    int32_t ImportY = 0;
    int16_t PickImport = 0;
    int16_t ShowGrid = 0;
    int16_t ShowExpArea = 0;
    int16_t ShowHeights = 0;
    int16_t ShowSegments = 0;
    int16_t TilesPerSide = 5;
    int32_t TileWidth = 0;
    int32_t MenuSerial = 0;

    // Shift held over the window: the wheel scrolls horizontally.
    int16_t ShiftDown = 0;
    // The last wheel turn: -1 away from the user, 0 towards the user.
    int16_t WheelDirection = 0;

    // Lays the window out for the zoom, tiles per side and tile width.
    void LoadImageControls(int16_t zoom);
    // Takes the saved view over once a map is loaded.
    void InitForm();
    // Shows or hides the map editor's windows as the main control window's
    // window switches say, and copies its overlay switches.
    void RestoreChildWindows();
    // Redraws the whole view.
    void RefreshPicArray(int16_t zoom);
    // Writes the L2/O2 pair: an empty name rewrites the loaded files.
    // Reports a failure in a message box; returns true when saved.
    bool SaveTheater(const QString &name);
    // Tile block export and import (.exp files) of the picked region.
    void ExportTiles(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void ImportTiles(int32_t x, int32_t y);
    // Feature export (.tdf files) of the picked region.
    void SubExportTDFs(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // Controls
    QWidget *PicShow;     // the map picture; takes the mouse, carries the tooltip
    QScrollBar *HScroll1; // ViewOriginX
    QScrollBar *VScroll1; // -ViewOriginY: the top of the bar is the north edge
    QMenu *mnupup1;       // the map's pop-up menu
    QAction *mnuTileProperties;
    QAction *sep1;
    QAction *mnuLocInBIN;
    QAction *mnuLocColMAP;

    // Image1(0): one map cell, in twips.
    float Image1Width() const;
    float Image1Height() const;
    // The picture PicShow shows (null before the first drawing).
    QImage PicShowImage() const;
    // The text of PicShow's tooltip.
    QString PicShowToolText() const;

    // Mouse on PicShow; X and Y in twips from the picture's top-left corner.
    void PicShow_MouseDown(Qt::MouseButton button, float X, float Y);
    void PicShow_MouseMove(float X, float Y);

public slots:
    void mnuTileProperties_Click();
    void mnuLocInBIN_Click();
    void mnuLocColMAP_Click();
    void HScroll1_Change();
    void VScroll1_Change();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void createControls();
    void MapWheel(const QWheelEvent *event);
    void scrollByWheel(QScrollBar *bar);
    void moveViewTo(int32_t x, int32_t y);
    void paintPost(int32_t serial);
    void editLevel0Post(float X, float Y);
    void setToolTipText(float X, float Y);

    struct Impl;
    std::unique_ptr<Impl> d;
};
