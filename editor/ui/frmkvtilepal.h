#pragma once
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QFrame;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QToolButton;

namespace kv {
class TextureCache;
}

// The tile palette: the tiles of one terrain type as a grid of picture
// buttons drawn from their day textures. The pressed button is the tile a
// left press on the map paints; the first button stands for no tile.
class FrmKVTilePal : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVTilePal(QWidget *parent = nullptr);
    ~FrmKVTilePal() override;

    // The tile the map paints: a tile number, or -1 for none.
    int32_t SelectedPaletteTile = -1;

    QFrame *Frame2;         // top bar with the type list and Refresh
    QComboBox *Combo1;      // terrain types, in the order TerrainTypeFromIndex maps
    QPushButton *Command1;  // "Refresh"
    QWidget *Frame1;        // the grid; 960 twips per row
    QScrollBar *VScroll;    // first grid row shown, from 0
    QStatusBar *StatusBar1;

    // Grid geometry, in twips.
    static constexpr int kCellTwips = 960;
    static constexpr int kTopBarTwips = 975;
    static constexpr int kScrollBarTwips = 255;

    // Rebuilds the grid for the terrain type code setType: the no-tile
    // button, then every named tile of that type in tile-number order, row
    // after row as they fit the grid's width now. Leaves the no-tile button
    // down and SelectedPaletteTile at -1.
    void Refresh_Pal(int16_t setType);

    // Button n of the grid: 0 the no-tile button, n ≥ 1 tile n − 1;
    // nullptr when that tile is not shown.
    QAbstractButton *Op2(int32_t index) const;
    // The tile numbers shown, in grid order.
    const std::vector<int32_t> &shownTiles() const { return m_shown; }
    // The picture a tile's button carries (cell size), null when not shown.
    QImage tilePicture(int32_t tile) const;

public slots:
    void Command1_Click();
    void Op2_Click(int index);
    void VScroll_Change(int value);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Resize();
    void PaletteWheel(const QWheelEvent *event);
    QToolButton *newCellButton(int32_t index);
    QImage pictureOf(int32_t tile, QSize size);

    QButtonGroup *m_group;
    std::map<int32_t, QToolButton *> m_buttons; // by Op2 index
    std::map<int32_t, QImage> m_pictures;       // by tile number
    std::vector<int32_t> m_shown;
    std::unique_ptr<kv::TextureCache> m_textures; // decoded day textures, kept between rebuilds
};
