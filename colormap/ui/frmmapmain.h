#pragma once
#include <QWidget>
#include <cstdint>

class frmMAPMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMAPMain(QWidget *parent = nullptr);
    int16_t MAPChanged = 0;
};
