#pragma once
#include "core/lxpost.h"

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

// Reads one text into its field of the post: the leading number, rounded
// halves to even, which must fit the field (signed 32-bit, signed 16-bit,
// 0..255). False, with the post untouched, when it does not fit.
bool storePostField(PostField field, const QString &text, LxPost &post);

// Reads the five texts in field order, storing each as soon as it converts.
// Returns the first field that does not fit (the fields before it are
// already stored, the later ones untouched), or nothing when all fitted.
std::optional<PostField> storePostTexts(const PostTexts &texts, LxPost &post);

// What a text that does not fit its field is told on update.
extern const QString kPostValueTooHighText;
extern const QString kPostValueTooHighTitle;
void showPostValueTooHigh();

} // namespace kv
