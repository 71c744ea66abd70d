#pragma once
#include <QWidget>
#include <cstdint>

// A rectangle outline drawn over its container (the frame around the
// selected tile picture); it takes no clicks.
class OutlineRect : public QWidget {
public:
    explicit OutlineRect(QWidget *parent = nullptr);
    // 0x00BBGGRR
    void setColor(int32_t bgr);
    int32_t color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int32_t m_color = 0x0000FF;
};
