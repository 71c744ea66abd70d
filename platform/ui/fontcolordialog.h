#pragma once
#include "platform/dialogs.h"

#include <QFontDialog>

class QComboBox;
class QLineEdit;

namespace kv {

// The font dialog "with effects": Qt's choice of family, style, size,
// strikeout and underline, and in its Effects group the colour of the text,
// spoken as "Color". The colour list holds the sixteen basic named colours;
// a colour not among them shows as a "Custom" entry, and "Custom..." opens
// the colour dialog for any other. The sample shows the text in its colour.
class FontColorDialog : public QFontDialog {
    Q_OBJECT

public:
    explicit FontColorDialog(const FontChoice &initial, QWidget *parent = nullptr);

    // The font and colour shown now.
    FontChoice choice() const;
    uint32_t color() const { return m_color; } // 0x00BBGGRR
    void setColor(uint32_t bgr);
    QComboBox *colorBox() const { return m_colorBox; }

private:
    void placeColorBox(QWidget *label);
    void colorIndexChanged(int index);
    int customIndex() const;

    QComboBox *m_colorBox = nullptr;
    QLineEdit *m_sample = nullptr;
    uint32_t m_color = 0;
    QString m_initialName;
    QString m_shownFamily; // the family shown for m_initialName
    bool m_updating = false;
};

} // namespace kv
