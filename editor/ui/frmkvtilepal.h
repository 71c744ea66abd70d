#pragma once
#include <QWidget>
#include <cstdint>

class QComboBox;

// The tile palette.
class FrmKVTilePal : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVTilePal(QWidget *parent = nullptr);
    int32_t SelectedPaletteTile = -1;

    QComboBox *Combo1; // terrain types, in the order TerrainTypeFromIndex maps

    void Refresh_Pal(int16_t setType);
};
