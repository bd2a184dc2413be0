#pragma once

#include <QColor>
#include <QFrame>

namespace quorvane {

// A panel filled with a two-colour gradient and an optional line along its
// bottom edge. Painted directly: style sheets would cost a style object of
// their own at start.
class ShadedPanel : public QFrame {
public:
    ShadedPanel(QColor from, QColor to, Qt::Orientation orientation, QWidget* parent = nullptr);
    void SetBottomLine(QColor colour) { bottomLine_ = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor from_;
    QColor to_;
    Qt::Orientation orientation_;
    QColor bottomLine_;
};

} // namespace quorvane
