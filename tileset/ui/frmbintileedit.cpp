#include "tileset/ui/frmbintileedit.h"
#include "core/ui/module1.h"

#include <QCloseEvent>

FrmBINTileEdit::FrmBINTileEdit(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmBINTileEdit"));
    setWindowTitle(QStringLiteral("BIN Editor"));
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
