#pragma once
#include "core/lxpost.h"
#include "core/numtext.h"

#include <QChar>
#include <QString>
#include <array>
#include <optional>

namespace kv {

// The five values of a post as the post details dialog shows them, one text
// box each, in this order.
enum class PostField { TileOffset, Elevation, Palette, X1, X2 };
constexpr int kPostFieldCount = 5;
using PostTexts = std::array<QString, kPostFieldCount>;

// The whole decimal numbers the boxes are filled with.
QString postFieldText(const LxPost &post, PostField field);
PostTexts postTexts(const LxPost &post);

// Typed characters a box lets through: the digits and Backspace (code 8),
// and for the elevation also "-". Anything else is discarded unseen.
bool postBoxAcceptsKey(PostField field, QChar key);

// The text a box must show after its text changed: "0" once the value read
// from its start goes above the field's limit (32768 for the elevation, 255
// for palette and X values), else the text as it is. The tile number has no
// such limit; its range is checked only on update.
QString postBoxTextAfterChange(PostField field, const QString &text);

// The caption of a field's box ("Tile Offset:").
QString postFieldCaption(PostField field);

// Reads one text into its field of the post: a whole number (readWholeNumber)
// that fits the field (signed 32-bit, signed 16-bit, 0..255). The post is
// untouched unless the result is Fits. These values go into the map: a text
// that is not a whole number is refused, never read by its leading number.
WholeNumber::Status storePostField(PostField field, const QString &text, LxPost &post);

// A field whose text was refused, and why.
struct PostFieldRefusal {
    PostField field;
    WholeNumber::Status status;
};

// Reads the five texts in field order, storing each as soon as it converts.
// Returns the first field that does not fit (the fields before it are
// already stored, the later ones untouched), or nothing when all fitted.
std::optional<PostFieldRefusal> storePostTexts(const PostTexts &texts, LxPost &post);

// What a text that does not fit its field is told on update.
extern const QString kPostValueTooHighText;
extern const QString kPostValueTooHighTitle;
void showPostValueTooHigh();

// Tells why a field's text was refused: a number beyond the field gets the
// too-high message, any other text the message naming the field.
void showPostFieldRefused(const PostFieldRefusal &refusal);

} // namespace kv
