#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringView>

// The character codes of a PDF's invisible text layer. Each distinct character (Unicode
// code point) of the document gets its own two-byte code, all drawn with the one empty
// glyph of the glyph-less font; the ToUnicode map gives the characters back to search and
// copy, whatever the script. One per document; not thread-safe.
class PdfTextFont {
public:
    // Each character's advance, in text space units per unit of font size.
    static constexpr double advance = 0.5;

    // The codes of `text` as a PDF hex string "<0001 0002 …>" (without spaces), adding
    // codes for characters not seen before. `count` receives the number of codes.
    QByteArray encode(QStringView text, int* count);
    // The ToUnicode CMap of every code handed out so far.
    QByteArray toUnicodeCMap() const;
    // The CIDToGIDMap stream: every code handed out so far draws glyph 1.
    QByteArray cidToGidMap() const;

private:
    quint16 codeFor(char32_t character);

    QHash<char32_t, quint16> codes_;
    QList<char32_t> characters_; // index + 1 is the code
};
