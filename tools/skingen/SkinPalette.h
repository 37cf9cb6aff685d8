#pragma once

// Colours of the default skin: a flat dark look with one blue accent.

#include <QColor>
#include <QString>

namespace SkinPalette {

inline const QColor titleBg{20, 22, 26};      // title strips and the main title bar
inline const QColor barBg{24, 26, 30};        // left, right and bottom bars
inline const QColor bodyBg{30, 33, 38};       // dialog bodies
inline const QColor panelBg{28, 31, 36};      // right-bar panel bodies
inline const QColor bandBg{38, 42, 49};       // right-bar panel title bands
inline const QColor border{54, 59, 68};       // frames and separators
inline const QColor fieldBg{17, 19, 22};      // inset areas, combo fields, tree
inline const QColor buttonBg{46, 51, 60};
inline const QColor buttonHover{60, 67, 78};
inline const QColor buttonDown{28, 92, 158};
inline const QColor buttonDisabled{35, 38, 44};
inline const QColor accent{47, 127, 209};
inline const QColor closeHover{196, 43, 28};
inline const QColor glyph{200, 205, 212};
inline const QColor glyphHover{255, 255, 255};
inline const QColor glyphDisabled{88, 94, 102};
inline const QColor text{220, 224, 230};
inline const QColor textDim{150, 156, 165};   // group titles, inactive tabs
inline const QColor textDisabled{146, 152, 160}; // disabled texts: still 4.5:1 on buttonDisabled
inline const QColor indicator{200, 205, 212};    // check box borders: 4.5:1 even on a selected row
inline const QColor noticeText{200, 205, 212};
inline const QColor noticeHover{255, 112, 96};
inline const QColor rowA{33, 37, 43};        // alarm table rows, alternating by date
inline const QColor rowB{42, 47, 55};
inline const QColor selection{32, 86, 145};

// "red,green,blue" as the skin files write a colour.
inline QString Triple(const QColor& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// "#rrggbb" for the style sheet.
inline QString Css(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

} // namespace SkinPalette
