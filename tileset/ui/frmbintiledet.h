#pragma once
#include "tileset/tilepicturescale.h"

#include <QImage>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TileDetailsPicture;

// The tile details window: one tile's day texture at a zoom, its areas as
// circles and its paths as lines over it, both listed by value. It edits
// state().WorkingTile, a copy of the tile; OK writes it back to the tile
// set. Made for each use and deleted when closed; the tile-set editor is
// hidden meanwhile and shown again when it closes.
class FrmBINTileDet : public QWidget {
    Q_OBJECT
public:
    // Opens the window on tile tile (from 0) of set set (from 1), hiding
    // editor, which is shown again when the window closes.
    static FrmBINTileDet *open(int32_t set, int16_t tile, QWidget *editor);

    int16_t SelTile = 0;
    int32_t SelSet = 0;
    int32_t TileNumber = 0;
    bool Changed = false;

    void RefreshForm();
    void UpdateAreaListItem(int32_t &index);
    void UpdatePathListItem(int32_t &index);
    void FillAreaList(int32_t &selection);
    void FillPathList(int32_t &selection);
    void DrawAreas();
    void DrawPaths();
    float PicToTileX(float &x) const { return m_scale.PicToTileX(x); }
    float TileToPicX(float &f) const { return m_scale.TileToPicX(f); }
    float PicToTileY(float &y) const { return m_scale.PicToTileY(y); }
    float TileToPicY(float &f) const { return m_scale.TileToPicY(f); }
    // The first change puts "*" in front of the caption.
    void MarkChanged();

    double zoom() const { return Zoom; }
    int32_t selectedArea() const { return SelectedArea; }
    int32_t selectedPath() const { return SelectedPath; }

    TileDetailsPicture *TilePic;
    QGroupBox *FraAreas;
    QTreeWidget *ListAreas;
    QPushButton *cmdAreaEdit;
    QPushButton *cmdAreaDelete;
    QCheckBox *chkShowAreas;
    QPushButton *cmdAreaCol;
    QPushButton *CmdAreaColSel;
    QGroupBox *FraPaths;
    QTreeWidget *ListPaths;
    QPushButton *cmdPathEdit;
    QPushButton *cmdPathDelete;
    QCheckBox *chkShowPaths;
    QPushButton *cmdPathCol;
    QPushButton *CmdPathColSel;
    QGroupBox *FraActions;
    QPushButton *cmdAddArea;
    QComboBox *ComboAreasType;
    QPushButton *cmdAddPath;
    QComboBox *ComboPathType;
    QLabel *lblX;
    QLabel *lblY;
    QPushButton *cmdZoomOut;
    QPushButton *cmdZoomin;
    QLabel *lblZoom;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

signals:
    // OK wrote the working tile back into the tile set: the tile-set
    // editor shows the counts, rebuilds its lists and, when changed, marks
    // texture.bin changed.
    void tileStored(int32_t set, int16_t tile, bool changed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void cmdOK_Click();
    void cmdZoomin_Click();
    void cmdZoomOut_Click();
    void cmdAddArea_Click();
    void cmdAddPath_Click();
    void cmdAreaDelete_Click();
    void cmdPathDelete_Click();
    void cmdAreaEdit_Click();
    void cmdPathEdit_Click();
    void cmdAreaCol_Click();
    void CmdAreaColSel_Click();
    void cmdPathCol_Click();
    void CmdPathColSel_Click();
    void ListAreas_Click();
    void ListPaths_Click();

public:
    // Mouse on the picture; x and y in picture twips.
    void TilePic_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers keys, float x, float y);
    void TilePic_MouseMove(Qt::KeyboardModifiers keys, float x, float y);
    void TilePic_MouseUp(Qt::MouseButton button, float x, float y);

private:
    explicit FrmBINTileDet(int32_t set, int16_t tile, QWidget *editor);
    QImage loadTexture() const;
    void layOut(QSize picturePixels);
    void chooseColour(int32_t &field, QPushButton *button);
    void drawOverlays();

    QWidget *m_editor;
    double Zoom = 1;
    int32_t SelectedArea = 0;
    int32_t SelectedPath = 0;
    bool AddingArea = false;
    bool AddingPath = false;
    float DownX = 0, DownY = 0, CurX = 0, CurY = 0, DragRadius = 0;
    kv::TilePictureScale m_scale{1, 1};
};
