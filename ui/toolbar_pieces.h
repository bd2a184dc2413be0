#pragma once

#include <QFrame>
#include <QToolButton>
#include <QWidget>
#include <initializer_list>

#include "ui/shaded_panel.h"

namespace quorvane {

// The toolbar's height: a row of buttons, each a 24 x 24 picture above its
// caption, and each toolbar's caption under its buttons.
inline constexpr int kToolbarHeight = 45;

// A toolbar button: its picture above its caption, drawn tight so that the
// toolbar keeps its height with the desktop's fonts.
class ToolbarButton : public QToolButton {
    Q_OBJECT
public:
    ToolbarButton(QWidget* parent, const QString& caption, const QIcon& picture);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kHeight = 35;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A button with a menu opens it from the keyboard too: Alt+Down, F4 or
    // the menu key, as a drop-down does; Return presses the button.
    void keyPressEvent(QKeyEvent* event) override;
};

// One toolbar: its buttons in a row and its caption under them, in a
// colour that reads on the panel behind it.
class ToolbarGroup : public QWidget {
    Q_OBJECT
public:
    ToolbarGroup(const ShadedPanel& panel, const QString& caption, std::initializer_list<QToolButton*> buttons);

    QString Caption() const { return caption_; }
    QColor CaptionColour() const;
    // Where the caption is drawn.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ShadedPanel& panel_;
    QString caption_;
};

// The line between two toolbars, in the panel's line colour.
class ToolbarDivider : public QFrame {
    Q_OBJECT
public:
    explicit ToolbarDivider(ShadedPanel& panel);
};

} // namespace quorvane
