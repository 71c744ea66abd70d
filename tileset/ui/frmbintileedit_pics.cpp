// The sixteen tile pictures of the selected set, the outline around the
// selected one, the tile details and the hover texts.
#include "core/programstate.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "mapview/texturecache.h"
#include "platform/paths.h"
#include "platform/units.h"
#include "tileset/ui/frmbintileedit.h"
#include "tileset/ui/outlinerect.h"
#include "tileset/ui/tilepicture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int32_t kUsedGreen = 0x00FF00;
constexpr int32_t kUnusedRed = 0x0000FF;

const kv::TileSet *setOf(int32_t set)
{
    const kv::BinData &bin = kv::state().BinData;
    return set >= 1 && set <= bin.NumSets() ? &bin.set(set) : nullptr;
}

int32_t useCount(int64_t tileNumber)
{
    const kv::TileIndexEntry *e = kv::findEntry(kv::state().TileIndex, tileNumber);
    return e ? e->UseCount : 0;
}

// The picture of tile number k: its day texture when the index found one and
// it decodes, else "NoTile.jpg", else a grey square; never what the slot
// showed before.
QPixmap tilePicture(kv::TextureCache &cache, const kv::TileIndexEntry *entry, QSize size)
{
    const kv::ProgramState &s = kv::state();
    const QImage *image = nullptr;
    if (entry && entry->DdsFound == 1)
        image = cache.scaled(s.DDSFolder + entry->DayDds, kv::TextureKind::Day, size);
    if (!image)
        image = cache.scaled(kv::noTilePicturePath(s.AppPath), kv::TextureKind::NoTile, size);
    if (image)
        return QPixmap::fromImage(*image);
    QPixmap grey(size);
    grey.fill(Qt::gray);
    return grey;
}

} // namespace

void FrmBINTileEdit::RefreshTilePics(int32_t set, int16_t tile)
{
    const int64_t base = int64_t(set - 1) * 16;
    const kv::TileSet *ts = setOf(set);
    SelSet = set;
    if (tile == -1 || !ts) {
        // A set outside the tile set has no details to show either.
        SelTile = tile;
        Highlightrect->move(kv::TwipsToPixels(-1000, true), Highlightrect->y());
        FraTileDetails->setEnabled(false);
        lblAreasPaths->clear();
        lblTileNum->clear();
        txtTilename->clear();
        for (QPushButton *b : {cmdDeleteTile, cmdEditTile, cmdAppendTile})
            b->setEnabled(false);
    } else {
        SelTile = tile;
        placeHighlight(tile);
        cmdAppendTile->setEnabled(true);
        showTileDetails(int32_t(base), tile, false);
    }
    const kv::FolderListingScope listings; // names in another case: one listing of the DDS folder for all
    m_textures->beginDrawing();
    const QSize size(kv::TwipsToPixels(780, true), kv::TwipsToPixels(780, false));
    for (int i = 0; i < 16; ++i) {
        const kv::TileIndexEntry *entry = ts ? kv::findEntry(kv::state().TileIndex, base + i) : nullptr;
        PicTile.at(i)->setPixmap(tilePicture(*m_textures, entry, size));
    }
}

void FrmBINTileEdit::placeHighlight(int16_t tile)
{
    const TilePicture *picture = PicTile.at(tile);
    const int dx = kv::TwipsToPixels(30, true);
    const int dy = kv::TwipsToPixels(30, false);
    Highlightrect->move(picture->x() - dx, picture->y() - dy);
    Highlightrect->setColor(useCount(int64_t(SelSet - 1) * 16 + tile) > 0 ? kUsedGreen : kUnusedRed);
}

// The details of slot tile of the selected set; an empty slot clears them
// and leaves the frame enabled only when frameOnEmpty (a picture click).
void FrmBINTileEdit::showTileDetails(int32_t base, int16_t tile, bool frameOnEmpty)
{
    const kv::TileSet *ts = setOf(SelSet);
    if (!ts || tile > ts->TileCount() - 1) {
        lblTileNum->clear();
        lblAreasPaths->clear();
        txtTilename->clear();
        FraTileDetails->setEnabled(frameOnEmpty);
        cmdDeleteTile->setEnabled(false);
        cmdEditTile->setEnabled(false);
        return;
    }
    const kv::TileRecord &record = ts->tile(tile + 1);
    FraTileDetails->setEnabled(true);
    txtTilename->setText(kv::TrimTileName(record.Name));
    lblAreasPaths->setText(QStringLiteral("%1 Areas and %2 Paths").arg(record.NumAreas()).arg(record.NumPaths()));
    lblTileNum->setText(QStringLiteral("Tile Number: ") + QString::number(int64_t(base) + tile));
    cmdDeleteTile->setEnabled(!(tile == 0 && ts->TileCount() == 1));
    cmdEditTile->setEnabled(true);
}

void FrmBINTileEdit::PicTile_Click(int index)
{
    if (!setOf(SelSet))
        return; // no set shown
    const int32_t base = (SelSet - 1) * 16;
    SelTile = int16_t(index);
    placeHighlight(SelTile);
    showTileDetails(base, SelTile, true);
    selectListRow(ListView2, base + index);
    selectListRow(ListView1, SelSet - 1);
    cmdAppendTile->setEnabled(true);
}

void FrmBINTileEdit::PicTile_MouseMove(int index)
{
    const int64_t k = int64_t(SelSet - 1) * 16 + index;
    const kv::TileIndexEntry *entry = kv::findEntry(kv::state().TileIndex, k);
    const kv::TileSet *ts = setOf(SelSet);
    QStringList lines;
    bool red = false;
    if (!entry || entry->DdsFound == 0) {
        lines << QStringLiteral("Empty Tile");
        red = true;
    } else {
        lines << QStringLiteral("Loaded from DDS");
        lines << (ts && index < ts->TileCount() ? kv::TrimTileName(ts->tile(index + 1).Name) : QString());
    }
    lines << QStringLiteral("Tile Number: ") + QString::number(k);
    const int32_t used = useCount(k);
    if (used > 0) {
        lines << QStringLiteral("Used %1 times in L2").arg(used);
    } else {
        lines << QStringLiteral("Not used in L2");
        red = true;
    }
    ToolTips.setBackColor(0xFFFFCC);
    ToolTips.setForeColor(red ? 0x0000FF : 0);
    ToolTips.setToolText(PicTile.at(index), lines.join(QStringLiteral("\r\n")));
}

QString FrmBINTileEdit::HoverText(int i) const
{
    return ToolTips.ToolText(PicTile.at(i));
}
