#pragma once
#include <QWidget>
#include <cstdint>

class FrmKVTheaterPreview : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVTheaterPreview(QWidget *parent = nullptr);

};
