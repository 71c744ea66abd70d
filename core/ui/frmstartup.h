#pragma once
#include <QWidget>

// The window in which the user chooses the theater to open.
class FrmStartUp : public QWidget {
    Q_OBJECT
public:
    explicit FrmStartUp(QWidget *parent = nullptr);
};
