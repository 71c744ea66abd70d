#pragma once
#include "tileset/ui/tileentrydialog.h"

#include <cstdint>

// "Path Details": one path of the working tile by value.
class FrmBINPathEdit : public TileEntryDialog {
    Q_OBJECT
public:
    // itemIndex: the path, counted from 1.
    FrmBINPathEdit(FrmBINTileDet *owner, int32_t itemIndex, QWidget *parent = nullptr);
    const int32_t ItemIndex;
    QComboBox *ComPathType;
    QLineEdit *txtStartX;
    QLineEdit *txtStartY;
    QLineEdit *txtEndX;
    QLineEdit *txtEndY;
    QLineEdit *txtWidth;

protected:
    void storeType(int position) override;
    void updateListItem() override;
};
