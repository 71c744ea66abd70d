#pragma once
#include <QWidget>
#include <cstdint>

// The tile-set editor.
class FrmBINTileEdit : public QWidget {
    Q_OBJECT
public:
    explicit FrmBINTileEdit(QWidget *parent = nullptr);
    int16_t BinChanged = 0;

protected:
    void closeEvent(QCloseEvent *event) override;
};
