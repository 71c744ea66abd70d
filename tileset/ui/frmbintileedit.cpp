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
