#pragma once
#include <QLocale>
#include <QString>
#include <optional>

namespace kv {

// A tile is 3280.84 feet a side.
constexpr double kTileFeet = 3280.84;

// Feet inside a tile against twips on its picture. The tile's X runs up
// from its lower edge and its Y to the right; the picture's x runs right and
// its y down from the top-left corner. The factors are kept in single
// precision, so the numbers shown match what the tile set stores.
class TilePictureScale {
public:
    // width and height: the picture's size in twips; a size of 0 or less
    // counts as 1 twip, so nothing is divided by zero.
    TilePictureScale(double width, double height);

    float PicToTileX(float x) const; // a picture x gives the tile's Y
    float TileToPicX(float feet) const;
    float PicToTileY(float y) const; // a picture y gives the tile's X
    float TileToPicY(float feet) const;

    float width() const { return m_width; }
    float height() const { return m_height; }

private:
    float m_width;
    float m_height;
    float m_fx;
    float m_fy;
};

// A number typed into an area or path box, read as single precision. The
// box takes "." and the locale's decimal separator; a text neither reads
// whole is refused (never read as something else: with a decimal comma
// "1.5" stays 1.5, not 15).
struct SingleText {
    std::optional<float> value;
    QString message; // empty when value is set
};
SingleText readSingleText(const QString &text, const QLocale &locale = QLocale());

// The messages of a box that does not convert.
inline const QString kInputErrorText = QStringLiteral("There is an error in your inputs");
inline const QString kOverflowText = QStringLiteral("6\nOverflow");

} // namespace kv
