#include "tileset/ui/frmbintileedit.h"

FrmBINTileEdit::FrmBINTileEdit(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmBINTileEdit"));
    setWindowTitle(QStringLiteral("BIN Editor"));
}
