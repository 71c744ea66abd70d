#include "mapview/ui/frmkvmap.h"

FrmKVMap::FrmKVMap(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVMap"));
    setWindowTitle(QStringLiteral("Kelvane"));
}

void FrmKVMap::RefreshPicArray(int16_t /*zoom*/)
{
    // Drawing the map comes with the map renderer.
}

void FrmKVMap::RestoreChildWindows()
{
    // Showing the tool windows by the main control window's switches comes with the map window.
}

void FrmKVMap::InitForm()
{
    // Taking over the saved view comes with the map window.
}
