#pragma once
#include <QWidget>
#include <cstdint>

class QPushButton;

// The tile-set editor.
class FrmBINTileEdit : public QWidget {
    Q_OBJECT
public:
    explicit FrmBINTileEdit(QWidget *parent = nullptr);
    int16_t BinChanged = 0;

    // The selected set (from 1) and tile within it (from 0); none yet
    // while 0 and -1.
    int32_t SelSet = 0;
    int16_t SelTile = -1;
    // Makes set the selected set and shows its tiles with tile's details
    // (tile -1: none).
    void RefreshTilePics(int32_t set, int16_t tile);

    // "Open Kelvane": back to the map editor.
    QPushButton *cmdOpenTerrain;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void cmdOpenTerrain_Click();
};
