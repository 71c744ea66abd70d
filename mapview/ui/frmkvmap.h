#pragma once
#include <QWidget>
#include <cstdint>

class FrmKVMap : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVMap(QWidget *parent = nullptr);

};
