#include "mapview/ui/frmkvmap.h"

FrmKVMap::FrmKVMap(QWidget *parent) : QWidget(parent, Qt::Window), d(nullptr)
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

// Interim bodies until the map window is built.
struct FrmKVMap::Impl {};
FrmKVMap::~FrmKVMap() = default;
void FrmKVMap::LoadImageControls(int16_t) {}
bool FrmKVMap::SaveTheater(const QString &) { return false; }
void FrmKVMap::ExportTiles(int32_t, int32_t, int32_t, int32_t) {}
void FrmKVMap::ImportTiles(int32_t, int32_t) {}
