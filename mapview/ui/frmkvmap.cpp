#include "mapview/ui/frmkvmap.h"

FrmKVMap::FrmKVMap(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVMap"));
    setWindowTitle(QStringLiteral("Kelvane"));
}
