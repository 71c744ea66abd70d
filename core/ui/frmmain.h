#pragma once
#include <QWidget>
#include <cstdint>

class QLabel;
class QTimer;

// The splash window shown at program start. It closes itself after five
// seconds or at a click, and its close leads on to the start-up window.
class FrmMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmMain(QWidget *parent = nullptr);

    QLabel *Picture1;
    QTimer *Timer1; // 100 ms

    // Milliseconds the splash has been up, counted by the timer.
    int32_t Elapsed() const { return m_elapsed; }

public slots:
    void Timer1_Timer();
    void Picture1_Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Activate();
    void Form_QueryUnload();

    int32_t m_elapsed = 0;
    bool m_unloaded = false;
};
