#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <array>
#include <optional>

namespace quorvane {

// A font's glyphs for the digits and the colon, for a counter's text that
// changes every second: when the font sets these characters one after
// another by their own advances alone (no kerning, ligature or contextual
// form among them), a text made of them needs no shaping to be drawn, and
// is drawn as shaping would place it.
class DigitGlyphs {
public:
    static constexpr qreal kEverywhere = 1e9;

    explicit DigitGlyphs(const QFont& font);

    const QFont& Font() const { return font_; }
    // Whether the font sets them so; otherwise no run is ever given.
    bool Usable() const { return usable_; }
    qreal Ascent() const { return ascent_; }
    qreal Descent() const { return descent_; }
    qreal Height() const { return height_; }

    // Whether `text` is made of digits and colons alone, which is what a
    // run can be given for.
    static bool Covers(const QString& text);

    // A stretch along the baseline, from the text's origin.
    struct Stretch {
        qreal from = 0;
        qreal to = 0;
    };

    // The glyphs of `text` placed from a baseline origin, when every
    // character is a digit or a colon; with the text's width. Only the
    // glyphs whose ink reaches into `within` are given.
    struct Run {
        QGlyphRun glyphs;
        qreal width = 0;
    };
    std::optional<Run> Layout(const QString& text, Stretch within = {-kEverywhere, kEverywhere}) const;
    // The width Layout gives `text`, without placing its glyphs.
    std::optional<qreal> Width(const QString& text) const;

    // Where two texts that Layout sets from one origin differ: from the
    // first character that differs to the end of the longer one, widened
    // by as much as any glyph's ink reaches past its advance. Empty when
    // they are the same; none when either text is not covered.
    std::optional<Stretch> Difference(const QString& before, const QString& after) const;

private:
    static constexpr int kCharacters = 11; // 0 to 9 and ':'
    static int Slot(QChar c);
    qreal Advance(const QString& text, qsizetype first, qsizetype end) const;

    QFont font_;
    bool usable_ = false;
    QRawFont raw_;
    std::array<quint32, kCharacters> glyph_{};
    std::array<qreal, kCharacters> advance_{};
    qreal ascent_ = 0;
    qreal descent_ = 0;
    qreal height_ = 0;
    // How far the ink of any of the glyphs reaches left of its origin and
    // right of its advance.
    qreal inkBefore_ = 0;
    qreal inkAfter_ = 0;
};

} // namespace quorvane
