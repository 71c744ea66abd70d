#pragma once
// What the map window keeps behind its public face; shared by its sources.
#include "core/programstate.h"
#include "core/ui/clstooltip.h"
#include "mapview/mapgeometry.h"
#include "mapview/maprenderer.h"
#include "mapview/ui/frmkvmap.h"

#include <QImage>
#include <QWidget>
#include <cstdint>

class FrmKVMain;

namespace kv::mapwindow {

// PicShow: shows the picture the last drawing made, pixel for pixel.
class MapPicture : public QWidget {
public:
    explicit MapPicture(QWidget *parent);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// A mouse position on the map picture, from twips to posts.
struct MapPosition {
    bool InView = false; // a cell of the view is drawn under the position
    bool OnMap = false;  // and its post lies on the map
    int32_t X = 0;      // tx: 0-based column of the level-2 post
    int32_t Y = 0;      // ty: 0-based row
    int32_t Serial = 0; // XYToSerial(tx + 1, ty + 1, MapWidth) when on the map
};

struct Level0Position {
    bool OnMap = false;
    int32_t X = 0; // x0, from 1
    int32_t Y = 0; // y0, from 1
};

} // namespace kv::mapwindow

struct FrmKVMap::Impl {
    kv::MapRenderer Renderer;
    clsToolTip ToolTip;
    kv::MapWindowLayout Layout;
    int WheelRemainder = 0; // angle delta not yet turned into a step (high-resolution wheels)
};

namespace kv::mapwindow {

// The view the window draws at a zoom: its cells, and so where a press
// lands, come from makeCellGrid of it.
kv::MapView viewOf(const FrmKVMap &w, int16_t zoom);

// The main control window, or nullptr before the editor's windows exist.
FrmKVMain *mainWindow();

// Sets the text of a label or text box of the main control window by name;
// nothing when it has no such control.
void setMainText(const char *name, const QString &text);

// Shows or hides the main control window's progress bar PB3.
void showProgressBar(bool visible);
// Starts the bar at 0 of 0..100 and shows it.
void startProgress();

// The post map's level-0 heights grid: element of (x0, y0), both from 1;
// -1 when the grid does not hold (4 × MapWidth)² heights or the post lies
// off it.
int64_t level0Element(int32_t x0, int32_t y0);

} // namespace kv::mapwindow
