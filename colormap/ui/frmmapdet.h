#pragma once
#include "core/colormapfile.h"

#include <QDialog>
#include <cstdint>
#include <optional>

class QLineEdit;
class QPushButton;

// Takes only "0" to "9" and Backspace into the text boxes it watches.
class DigitKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The value of a box that holds a byte: a whole number, held to 0..255
// (a run of digits beyond 255 gives 255). A text that is not a whole number
// (pasted past the key filter, or an emptied box) is told to the user,
// naming the field, and gives nothing; the box then has the focus.
std::optional<uint8_t> byteOfBox(QLineEdit *box, const QString &field);

// The modal details dialog of one palette entry. OK leaves the index and
// the four values in DetailResultIndex and DetailResult; Cancel, Escape or
// closing the window leave -1 in DetailResultIndex.
class frmMAPDet : public QDialog {
    Q_OBJECT
public:
    frmMAPDet(uint8_t entryIndex, QWidget *parent = nullptr);

    const uint8_t EntryIndex;
    static inline kv::PaletteEntry DetailResult{};
    static inline int16_t DetailResultIndex = 0;

    QLineEdit *Text1; // RED
    QLineEdit *Text2; // GREEN
    QLineEdit *Text3; // BLUE
    QLineEdit *Text4; // ALPHA
    QPushButton *Command1; // "OK"
    QPushButton *Command2; // "CANCEL"

public slots:
    void reject() override;

private slots:
    void Command1_Click();
};
