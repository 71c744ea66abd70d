#pragma once
#include <QWidget>
#include <cstdint>

class FrmKVFeatures : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVFeatures(QWidget *parent = nullptr);

};
