#include "colormap/ui/frmmapmain.h"

frmMAPMain::frmMAPMain(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMAPMain"));
    setWindowTitle(QStringLiteral("MapEditor"));
}
