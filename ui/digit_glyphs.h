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

    // The glyphs of `text` placed from a baseline origin, when every
    // character is a digit or a colon; with the text's width.
    struct Run {
        QGlyphRun glyphs;
        qreal width = 0;
    };
    std::optional<Run> Layout(const QString& text) const;

private:
    static constexpr int kCharacters = 11; // 0 to 9 and ':'
    static int Slot(QChar c);

    QFont font_;
    bool usable_ = false;
    QRawFont raw_;
    std::array<quint32, kCharacters> glyph_{};
    std::array<qreal, kCharacters> advance_{};
    qreal ascent_ = 0;
    qreal descent_ = 0;
    qreal height_ = 0;
};

} // namespace quorvane
