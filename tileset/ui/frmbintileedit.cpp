#include "tileset/ui/frmbintileedit.h"
#include "core/programstate.h"
#include "core/tileindex.h"
#include "core/ui/backcolor.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvtilepal.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>

namespace {

int px(double twips) { return kv::TwipsToPixels(twips, true); }
int py(double twips) { return kv::TwipsToPixels(twips, false); }

} // namespace

FrmBINTileEdit::FrmBINTileEdit(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmBINTileEdit"));
    setWindowTitle(QStringLiteral("BIN Editor"));

    // Where it sits in the actions frame (frame at 120, 3720; button at 240, 1800 in it).
    cmdOpenTerrain = new QPushButton(QStringLiteral("Open Kelvane"), this);
    cmdOpenTerrain->setObjectName(QStringLiteral("cmdOpenTerrain"));
    cmdOpenTerrain->setGeometry(px(360), py(5520), px(1695), py(480));
    kv::setBackColor(cmdOpenTerrain, 0xC0E0FF);
    connect(cmdOpenTerrain, &QPushButton::clicked, this, &FrmBINTileEdit::cmdOpenTerrain_Click);
    resize(px(4335), py(6960));
}

void FrmBINTileEdit::cmdOpenTerrain_Click()
{
    const kv::Forms &f = kv::forms();
    if (f.FrmKVMain)
        f.FrmKVMain->ShowMapEditor();
    // The tile set may have changed here: the palette shows it afresh for the
    // terrain type chosen in it.
    if (FrmKVTilePal *palette = f.FrmKVTilePal)
        palette->Refresh_Pal(int16_t(kv::TerrainTypeFromIndex(palette->Combo1->currentIndex())));
    hide();
}

void FrmBINTileEdit::closeEvent(QCloseEvent *event)
{
    Module1::QueryExitFromEditor(event);
}

void FrmBINTileEdit::RefreshTilePics(int32_t set, int16_t tile)
{
    // The tile pictures come with the editor's set and tile lists; until
    // then the selection is what the caller sees.
    SelSet = set;
    SelTile = tile;
}
