#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class frmMAPMain;

// The modal dialog that asks for one alpha for every palette entry. It
// answers through owner's AlphaResult: 0 to 255, or -1 when cancelled
// (Cancel, Escape or closing the window).
class frmMAPSetAlpha : public QDialog {
    Q_OBJECT
public:
    explicit frmMAPSetAlpha(frmMAPMain *owner);

    QLineEdit *Text1;
    QPushButton *Command1; // "OK"
    QPushButton *Command2; // "Cancel"

public slots:
    void reject() override;

private slots:
    void Command1_Click();

private:
    frmMAPMain *m_owner;
};
