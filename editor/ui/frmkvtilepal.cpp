#include "editor/ui/frmkvtilepal.h"

FrmKVTilePal::FrmKVTilePal(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVTilePal"));
    setWindowTitle(QStringLiteral("Tile Palette"));
}
