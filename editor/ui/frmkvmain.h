#pragma once
#include <QWidget>
#include <cstdint>

class FrmKVMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVMain(QWidget *parent = nullptr);
    int16_t L2Changed = 0;
    int16_t L0Changed = 0;
};
