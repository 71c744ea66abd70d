#pragma once
#include <QWidget>

class QPushButton;

// The theater rebuild tool's window, made for each use and gone when closed;
// closing it in any way hands back to the map editor.
class FrmKVRebiuldTheater : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVRebiuldTheater(QWidget *parent = nullptr);

    QPushButton *cmdExit;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void cmdExit_Click();
};
