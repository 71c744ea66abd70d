#pragma once
#include "core/lxpost.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The modal dialog in which the user edits the five values of one post, or
// in level-0 mode one level-0 elevation. It changes no map itself: the
// caller fills the boxes, runs the dialog and, when PostEditAccepted is set
// afterwards, takes the values from PostEditBuffer. Create one for each use.
class FrmKVTileDetails : public QDialog {
    Q_OBJECT
public:
    // In level-0 mode the tile, palette and X boxes show "0" and are disabled.
    explicit FrmKVTileDetails(bool L0Mode, QWidget *parent = nullptr);

    // The result, kept beyond the dialog's life so the caller reads it after
    // the dialog has gone. The buffer is written by Update, field by field.
    static inline kv::LxPost PostEditBuffer{};
    // Set only when the dialog closed through a successful Update.
    static inline bool PostEditAccepted = false;

    // Fills the boxes that can be edited with the post's values (in level-0
    // mode the elevation only).
    void showPost(const kv::LxPost &post);

    bool L0Mode() const { return m_l0Mode; }

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLineEdit *Text1; // TileOffset
    QLineEdit *Text2; // Elevation
    QLineEdit *Text3; // Palette
    QLineEdit *Text4; // X1
    QLineEdit *Text5; // X2
    QPushButton *Command2; // "Update"
    QPushButton *Command1; // "Close"

signals:
    // A successful Update marks the edited map changed, even when no value
    // differs; emitted before the dialog closes.
    void L2NeedSave();
    void L0NeedSave();

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Command1_Click();
    void Command2_Click();
    void Text2_Change();
    void Text3_Change();
    void Text4_Change();
    void Text5_Change();

private:
    void Form_Load();
    QLineEdit *box(int field) const;
    int fieldOf(const QObject *watched) const;
    void resetIfTooHigh(int field);

    bool m_l0Mode;
};
