/*
 * Gives the tests a fixed dark QPalette and an RAII guard that switches the whole application to
 * Fusion with it. On destruction the guard restores the earlier style by name and the earlier
 * palette.
 */
#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace quorvane::testing {

// A dark palette as desktops ship them: light text on dark grey, a blue
// highlight.
inline QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, QColor(0x7a, 0xb8, 0xff));
    // Disabled text roles get a mid grey, so disabled labels read fainter than enabled ones on the
    // dark grey.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return p;
}

// Fusion with the dark palette while it lives; the previous look after.
class DarkTheme {
public:
    // The current palette and style name are captured before anything changes, since they are what
    // the destructor restores.
    DarkTheme() : palette_(QApplication::palette()), style_(QApplication::style()->name())
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }
    ~DarkTheme()
    {
        // setStyle can apply the style's own palette, so the saved palette is set after it, not
        // before.
        QApplication::setStyle(QStyleFactory::create(style_));
        QApplication::setPalette(palette_);
    }
    // Copying is deleted because two guards would each restore the same look.
    DarkTheme(const DarkTheme&) = delete;
    DarkTheme& operator=(const DarkTheme&) = delete;

private:
    QPalette palette_;
    QString style_;
};

} // namespace quorvane::testing
