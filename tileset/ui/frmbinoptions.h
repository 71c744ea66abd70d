#pragma once
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The tile-set editor's options: automatic correction of the map's tile
// numbers, the side a new set goes, the sizes of the smaller tile pictures.
// Shows and stores five fields of the settings; OK stores, Cancel and the
// close box do not.
class FrmBINOPtions : public QDialog {
    Q_OBJECT
public:
    explicit FrmBINOPtions(QWidget *parent = nullptr);

    QGroupBox *FraSetOptions;
    QCheckBox *chkAutomaticallyCorrect;
    QLabel *Label1;
    QRadioButton *OptAfterSelected_0; // "After Selected Set"
    QRadioButton *OptAfterSelected_1; // "Before Selected Set"
    QGroupBox *FraPictureOptions;
    QLabel *lblMTile;
    QLineEdit *txtM;
    QLabel *lblLTile;
    QLineEdit *txtL;
    QLabel *lblTTile;
    QLineEdit *txtT;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void cmdOK_Click();

private:
    void Form_Load();
};
