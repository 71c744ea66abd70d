#pragma once
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QWidget>
#include <vector>

class FrmBINTileDet;

// The tile details window's picture: the texture as its background, the
// overlays drawn on it (kept until cleared, as on a picture box) and the
// rubber band of an add. Positions are in pixels of the picture.
class TileDetailsPicture : public QWidget {
    Q_OBJECT
public:
    explicit TileDetailsPicture(FrmBINTileDet *owner);

    struct Circle {
        QPointF Centre;
        double Radius;
        QColor Colour;
    };
    struct Line {
        QLineF Segment;
        int Width;
        QColor Colour;
    };
    void setBackground(const QImage &picture);
    const QImage &background() const { return m_background; }
    void clear();
    void drawCircle(const Circle &circle);
    void drawLine(const Line &line);
    const std::vector<Circle> &circles() const { return m_circles; }
    const std::vector<Line> &lines() const { return m_lines; }

    // The rubber band: Line1 (a line) and Shape1 (a circle outline).
    struct {
        bool Visible = false;
        QPointF From, To;
    } Line1;
    struct {
        bool Visible = false;
        QRectF Bounds;
    } Shape1;

    // What is on screen, as one picture.
    QImage rendered() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paint(QPainter &painter) const;
    FrmBINTileDet *m_owner;
    QImage m_background;
    std::vector<Circle> m_circles;
    std::vector<Line> m_lines;
};
