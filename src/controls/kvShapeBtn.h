// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TkvShapeBtn: a filled shape that behaves as a button; the program's colour
// swatches. Its outline thickens by one pixel under the mouse and again while
// pressed; when the outline colour equals the fill it turns black (or
// 0xFF8080 on a black or white fill) under the mouse, so it stays visible.
#include <QBrush>
#include <QPen>
#include <QWidget>

namespace tb {

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TkvShapeBtn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QBrush Brush READ Brush WRITE SetBrush)
    Q_PROPERTY(QPen Pen READ Pen WRITE SetPen)

public:
    static constexpr QSize kDefaultSize{25, 25};

    explicit TkvShapeBtn(QWidget* parent = nullptr);

    // The fill (the colour the swatch shows); any change repaints.
    QBrush Brush() const { return m_brush; }
    void SetBrush(const QBrush& brush);
    // The outline; setting it also makes its colour the normal outline colour.
    QPen Pen() const { return m_pen; }
    void SetPen(const QPen& pen);
    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType shape);
    QColor NormalPenColor() const { return m_normalPenColor; }

    // The box the shape is drawn in (right and bottom edges exclusive): inset
    // by half the pen width and, for the square kinds, centred square.
    QRect ShapeBox() const;
    // Draws the control as it looks now into `image` at (0, 0).
    void Render(QImage& image) const;

    QSize sizeHint() const override { return kDefaultSize; }

signals:
    void OnClick();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Draw(QPainter& painter) const;
    void ChangePenWidth(int delta);

    QBrush m_brush{Qt::white, Qt::SolidPattern};
    QPen m_pen{QColor(Qt::black), 1};
    QColor m_normalPenColor{Qt::black};
    TShapeType m_shape = TShapeType::stRectangle;
    bool m_pressed = false;
    bool m_hovered = false;  // enter and leave come in pairs
};

}  // namespace tb
