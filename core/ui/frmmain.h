#pragma once
#include <QWidget>

class QLabel;

// The splash window shown at program start.
class FrmMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmMain(QWidget *parent = nullptr);

private:
    QLabel *Picture1;
};
