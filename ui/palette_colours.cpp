/*
 * Measures colours by relative luminance and contrast ratio, as the WCAG formulas define them. It
 * uses these measures to pick panel shades and text colours that stay readable on both light and
 * dark palettes.
 */
#include "ui/palette_colours.h"

#include <algorithm>
#include <cmath>

namespace quorvane {
namespace {

double Channel(double value)
{
    value /= 255.0;
    // Example: a channel of 255 gives 1.0 and one of 0 gives 0.0, so white's luminance is 1 and
    // black's is 0.
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c)
{
    return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

// `amount` of b in a.
QColor Mix(const QColor& a, const QColor& b, double amount)
{
    const auto mix = [amount](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * amount)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

double WorstContrast(const QColor& text, const PanelShades& panel)
{
    return std::min(ContrastRatio(text, panel.from), ContrastRatio(text, panel.to));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The result is never below 1; white against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette)
{
    return Luminance(palette.color(QPalette::Window)) < Luminance(palette.color(QPalette::WindowText));
}

PanelShades PanelShadesFor(const PanelShades& light, const QPalette& palette)
{
    if (!IsDarkPalette(palette))
        return light;
    const QColor window = palette.color(QPalette::Window);
    const QColor highlight = palette.color(QPalette::Highlight);
    // On a dark palette the shades are derived from the window colour: the window lightened, then
    // mixed with 15% and with 50% of the highlight.
    return {window.lighter(112), Mix(window, highlight, 0.15), Mix(window, highlight, 0.5)};
}

QColor ReadableOn(const QColor& wanted, const PanelShades& panel, const QPalette& palette)
{
    if (WorstContrast(wanted, panel) >= kReadableContrast)
        return wanted;
    const QColor text = palette.color(QPalette::WindowText);
    // Each step keeps less of the wanted colour (50%, then 35%, then 20%), the rest being window
    // text. The first mix that is readable against both the panel's from and to shades wins.
    for (const double tint : {0.5, 0.35, 0.2}) {
        const QColor tinted = Mix(text, wanted, tint);
        if (WorstContrast(tinted, panel) >= kReadableContrast)
            return tinted;
    }
    return text;
}

} // namespace quorvane
