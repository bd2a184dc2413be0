/*
 * Caches, per font, one glyph and one advance for each of the eleven characters 0 to 9 and ':'.
 * They are checked by laying out a probe text that holds every triple of these characters. When
 * every occurrence of a character gives the same glyph, advance and baseline, Layout, Width and
 * Difference place text by summing advances alone. Difference then bounds what changed between two
 * texts.
 */
#include "ui/digit_glyphs.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <string>

namespace quorvane {
namespace {

// Index order matches Slot: 0 to 9 are the digits and 10 is the colon.
constexpr char kAlphabet[] = "0123456789:";

// A text holding every sequence of three of the characters once (a de
// Bruijn sequence), so that a kerning pair or a contextual form of up to
// three characters shows as a glyph or a position other than the
// character's own.
QString EveryTriple()
{
    // With 11 characters and triples, the sequence has 11^3 = 1331 characters; the 2 wrapped from
    // its start make the probe 1333 long.
    constexpr int k = 11;
    constexpr int n = 3;
    std::string out;
    int a[n + 1] = {};
    // The standard construction by Lyndon words.
    const auto extend = [&](auto& self, int t, int p) -> void {
        if (t > n) {
            if (n % p == 0) {
                for (int i = 1; i <= p; ++i)
                    out += kAlphabet[a[i]];
            }
            return;
        }
        a[t] = a[t - p];
        self(self, t + 1, p);
        for (int j = a[t - p] + 1; j < k; ++j) {
            a[t] = j;
            self(self, t + 1, t);
        }
    };
    extend(extend, 1, 1);
    out += out.substr(0, n - 1); // wraps around
    return QString::fromLatin1(out);
}

} // namespace

int DigitGlyphs::Slot(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    return u == u':' ? 10 : -1;
}

bool DigitGlyphs::Covers(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return Slot(c) >= 0; });
}

DigitGlyphs::DigitGlyphs(const QFont& font) : font_(font)
{
    const QFontMetricsF metrics(font);
    ascent_ = metrics.ascent();
    descent_ = metrics.descent();
    height_ = metrics.height();
    // With underline, overline or strike-out the font is left unusable, and every query gives
    // none.
    if (font.underline() || font.overline() || font.strikeOut())
        return;

    const QString probe = EveryTriple();
    QTextLayout layout(probe, font);
    QTextOption option;
    // ManualWrap keeps the whole probe on the single line created below, so one run on one
    // baseline is expected.
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return; // some character comes from another font
    const QList<quint32> glyphs = runs[0].glyphIndexes();
    const QList<QPointF> positions = runs[0].positions();
    if (glyphs.size() != probe.size() || positions.size() != probe.size())
        return;
    std::array<bool, kCharacters> seen{};
    // The last character has no following position and is not measured; every character still
    // occurs earlier in the probe.
    for (qsizetype i = 0; i + 1 < probe.size(); ++i) {
        const int slot = Slot(probe[i]);
        const qreal advance = positions[i + 1].x() - positions[i].x();
        if (positions[i + 1].y() != positions[i].y())
            return;
        if (!seen[slot]) {
            seen[slot] = true;
            glyph_[slot] = glyphs[i];
            advance_[slot] = advance;
        } else if (glyph_[slot] != glyphs[i] || advance_[slot] != advance) {
            return; // kerned, or a form chosen by its neighbours
        }
    }
    // All eleven slots must have been measured, or the font stays unusable.
    for (const bool s : seen) {
        if (!s)
            return;
    }
    raw_ = runs[0].rawFont();
    usable_ = raw_.isValid();
    // Collects how far any glyph's ink reaches past its box; for example, ink from -1 to 9 with
    // advance 8 gives inkBefore_ 1 and inkAfter_ 1.
    for (int slot = 0; slot < kCharacters && usable_; ++slot) {
        const QRectF ink = raw_.boundingRect(glyph_[slot]);
        inkBefore_ = std::max(inkBefore_, -ink.left());
        inkAfter_ = std::max(inkAfter_, ink.right() - advance_[slot]);
    }
}

std::optional<DigitGlyphs::Run> DigitGlyphs::Layout(const QString& text, Stretch within) const
{
    if (!usable_ || !Covers(text))
        return std::nullopt;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (const QChar c : text) {
        const int slot = Slot(c);
        // A glyph is kept when its ink span, from x - inkBefore_ to x + advance + inkAfter_,
        // overlaps within; x advances past skipped glyphs too, so later ones keep their places.
        if (x - inkBefore_ < within.to && x + advance_[slot] + inkAfter_ > within.from) {
            glyphs.append(glyph_[slot]);
            positions.append(QPointF(x, 0));
        }
        x += advance_[slot];
    }
    Run run;
    run.glyphs.setRawFont(raw_);
    run.glyphs.setGlyphIndexes(glyphs);
    run.glyphs.setPositions(positions);
    // The width is the full sum of advances, even when glyphs were left out.
    run.width = x;
    return run;
}

qreal DigitGlyphs::Advance(const QString& text, qsizetype first, qsizetype end) const
{
    qreal x = 0;
    // Callers check Covers first, since Slot gives -1 for any other character.
    for (qsizetype i = first; i < end; ++i)
        x += advance_[Slot(text[i])];
    return x;
}

std::optional<qreal> DigitGlyphs::Width(const QString& text) const
{
    if (!usable_ || !Covers(text))
        return std::nullopt;
    return Advance(text, 0, text.size());
}

std::optional<DigitGlyphs::Stretch> DigitGlyphs::Difference(const QString& before, const QString& after) const
{
    if (!usable_ || !Covers(before) || !Covers(after))
        return std::nullopt;
    // For example, "12:59" and "13:00" share "1": from is the advance of "1", and to adds the
    // longer of the advances of "2:59" and "3:00".
    const auto common =
        std::mismatch(before.cbegin(), before.cend(), after.cbegin(), after.cend()).first - before.cbegin();
    if (common == before.size() && common == after.size())
        return Stretch{};
    // The texts share their first `common` characters, and so their places.
    const qreal from = Advance(after, 0, common);
    const qreal to = from + std::max(Advance(before, common, before.size()), Advance(after, common, after.size()));
    return Stretch{from - inkBefore_, to + inkAfter_};
}

} // namespace quorvane
