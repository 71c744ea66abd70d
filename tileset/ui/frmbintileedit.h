#pragma once
#include <QWidget>
#include <cstdint>

class FrmBINTileEdit : public QWidget {
    Q_OBJECT
public:
    explicit FrmBINTileEdit(QWidget *parent = nullptr);
    int16_t BinChanged = 0;
};
