#pragma once
#include "tileset/ui/tileentrydialog.h"

#include <cstdint>

// "Area Details": one area of the working tile by value.
class FrmBINAreasEdit : public TileEntryDialog {
    Q_OBJECT
public:
    // itemIndex: the area, counted from 1.
    FrmBINAreasEdit(FrmBINTileDet *owner, int32_t itemIndex, QWidget *parent = nullptr);
    const int32_t ItemIndex;
    QComboBox *ComType;
    QLineEdit *txtCenterX;
    QLineEdit *txtCenterY;
    QLineEdit *txtRadius;

protected:
    void storeType(int position) override;
    void updateListItem() override;
};
