#pragma once
#include "core/lxpost.h"
#include "core/progress.h"

#include <QImage>
#include <QPoint>
#include <cstdint>

namespace kv {

// Colours of the theater preview (settings, 0x00BBGGRR).
struct PreviewColors {
    uint32_t Preview_Sea = 0x720000;
    uint32_t Preview_Level_1 = 0xD3F7FF;
    uint32_t Preview_Level_2 = 0xABF2FF;
    uint32_t Preview_Level_3 = 0x99E0FF;
    uint32_t Preview_Level_4 = 0x86CDED;
    uint32_t Preview_Level_5 = 0x75BCDC;
    uint32_t Preview_Level_6 = 0x5FA6C6;
    uint32_t Preview_Level_7 = 0x488FAF;
    uint32_t Preview_Level_8 = 0x206787;
};

// MdlFalcon.HeightToColor: the band of an elevation (below 50, 50–100,
// 101–500, 501–1000, 1001–1500, 1501–3000, 3001–5000, above 5000).
uint32_t HeightToColor(int16_t h, const PreviewColors &colors);

// MdlFalcon.ShowLfile's picture (Picture0): one pixel per post, MapWidth ×
// MapWidth, post (1, 1) at the bottom left; elevation 0 in Preview_Sea,
// other heights by band. Progress after each map row, in whole percent.
// Posts missing from a short LxArr stay black.
QImage ShowLfile(const LxArray &posts, int32_t mapWidth, const PreviewColors &colors, const Progress &progress = {});

// The preview window's pictures: the overview (Picture0, saved by "Save
// Pic") and the reduced copy shown in Picture1, made once per overview;
// MakeViewPort draws the view and export boxes on a copy of the reduced
// picture after every map drawing.
class OverviewImage {
public:
    // A new overview; twips per pixel of the screen the preview shows on.
    void setImage(QImage overview, double twipsPerPixelX = 15.0, double twipsPerPixelY = 15.0);

    const QImage &full() const { return m_full; }
    const QImage &reduced() const { return m_reduced; }

    // FrmKVTheaterPreview.MakeViewPort: the reduced picture with the view's
    // box in pure green (view of zoom × tilesPerSide posts whose lower-left
    // post is (originX, originY), 0-based) and, when showExpArea, the export
    // box in expAreaColor between the corners as stored.
    const QImage &MakeViewPort(int32_t originX, int32_t originY, int16_t zoom, int16_t tilesPerSide, bool showExpArea,
                               int32_t exportX1, int32_t exportY1, int32_t exportX2, int32_t exportY2,
                               uint32_t expAreaColor);

    // FrmKVTheaterPreview.Picture1_MouseDown: the view origin a left click
    // at (x, y) twips on Picture1 asks for, held to 0 .. MapWidth − 1.
    QPoint clickToOrigin(double xTwips, double yTwips, int32_t mapWidth) const;

private:
    QImage m_full;
    QImage m_reduced;
    QImage m_viewPort;
    double m_tx = 15.0, m_ty = 15.0;
};

} // namespace kv
