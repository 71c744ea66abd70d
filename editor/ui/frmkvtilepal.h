#pragma once
#include <QWidget>
#include <cstdint>

class FrmKVTilePal : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVTilePal(QWidget *parent = nullptr);
    int32_t SelectedPaletteTile = -1;
};
