#include "editor/ui/frmkvmain.h"

FrmKVMain::FrmKVMain(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVMain"));
    setWindowTitle(QStringLiteral("Kelvane"));
}
