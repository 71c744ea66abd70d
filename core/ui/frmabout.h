#pragma once
#include <QDialog>

class QLabel;
class QGroupBox;
class QPushButton;

// The small modal window that states the program's name and version.
class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QGroupBox *Frame1;
    QLabel *Image1;
    QLabel *Image2;
    QPushButton *Command1;

private slots:
    void Command1_Click();

private:
    void Form_Load();
};
