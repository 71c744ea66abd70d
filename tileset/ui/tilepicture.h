#pragma once
#include <QPixmap>
#include <QWidget>

// A tile picture: a control of its own (it carries a tooltip tool and takes
// clicks) that shows its picture from the top-left corner, unscaled.
class TilePicture : public QWidget {
public:
    explicit TilePicture(QWidget *parent = nullptr);
    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};
