#include "mapview/ui/frmkvtheaterpreview.h"

FrmKVTheaterPreview::FrmKVTheaterPreview(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVTheaterPreview"));
    setWindowTitle(QStringLiteral("Theater Preview"));
}
