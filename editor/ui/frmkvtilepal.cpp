#include "editor/ui/frmkvtilepal.h"

#include <QComboBox>

FrmKVTilePal::FrmKVTilePal(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVTilePal"));
    setWindowTitle(QStringLiteral("Tile Palette"));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setAccessibleName(QStringLiteral("Terrain type"));
    Combo1->addItems({QStringLiteral("Water"), QStringLiteral("Swamp"), QStringLiteral("Plains"),
                      QStringLiteral("Bush"), QStringLiteral("Thin Forest"), QStringLiteral("Thick Forest"),
                      QStringLiteral("Rocky"), QStringLiteral("Urban")});
    Combo1->setCurrentIndex(0);
}

void FrmKVTilePal::Refresh_Pal(int16_t /*setType*/)
{
    // Building the grid of tile buttons comes with the tile palette.
}
