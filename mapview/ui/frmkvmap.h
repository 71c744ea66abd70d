#pragma once
#include <QWidget>
#include <cstdint>

// The map window.
class FrmKVMap : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVMap(QWidget *parent = nullptr);

    int16_t Zoom = 0;
    int16_t Busy = 0;

    void RefreshPicArray(int16_t zoom);
    void RestoreChildWindows();
    void InitForm();
};
