/*
 * Turns a post's five fields into box texts and back, and handles the boxes' input: which keys a
 * box accepts, what an edited text becomes, and which field first refuses its text when all are
 * stored.
 */
#include "editor/postdetails.h"

#include "core/wholenumbermessage.h"
#include "platform/dialogs.h"

#include <cstdint>

namespace kv {

const QString kPostValueTooHighText =
    QStringLiteral("A value is very high for the variable that is holding it. Please correct it");
const QString kPostValueTooHighTitle = QStringLiteral("Error!");

namespace {

constexpr char16_t kBackspace = 8;

// Indexed by PostField, so the captions must stay in the enum's order; each ends with a colon,
// which showPostFieldRefused chops off.
const char *const kCaptions[kPostFieldCount] = {"Tile Offset:", "Elevation:", "Palette:", "X1:", "X2:"};

} // namespace

QString postFieldCaption(PostField field)
{
    return QString::fromLatin1(kCaptions[int(field)]);
}

QString postFieldText(const LxPost &post, PostField field)
{
    switch (field) {
    case PostField::TileOffset: return QString::number(post.TileOffset);
    case PostField::Elevation: return QString::number(post.Elevation);
    case PostField::Palette: return QString::number(post.Palette);
    case PostField::X1: return QString::number(post.X1);
    case PostField::X2: return QString::number(post.X2);
    }
    return QString();
}

PostTexts postTexts(const LxPost &post)
{
    PostTexts texts;
    for (int i = 0; i < kPostFieldCount; ++i)
        texts[i] = postFieldText(post, PostField(i));
    return texts;
}

bool postBoxAcceptsKey(PostField field, QChar key)
{
    // ASCII digits only: QChar::isDigit() would also let other scripts' digits in.
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return true;
    // Backspace passes in every box; the minus key only in Elevation.
    if (key == QChar(kBackspace))
        return true;
    return field == PostField::Elevation && key == QLatin1Char('-');
}

QString postBoxTextAfterChange(PostField field, const QString &text)
{
    // Tile Offset text is left as typed; in the other boxes a leading number above the limit
    // resets the text to "0", so "300" in Palette becomes "0" while "255" stays.
    double limit = 0;
    switch (field) {
    case PostField::TileOffset: return text;
    case PostField::Elevation: limit = 32768; break;
    case PostField::Palette:
    case PostField::X1:
    case PostField::X2: limit = 255; break;
    }
    return leadingNumber(text) > limit ? QStringLiteral("0") : text;
}

WholeNumber::Status storePostField(PostField field, const QString &text, LxPost &post)
{
    // The ranges match the storage types: Tile Offset int32, Elevation int16, and the three byte
    // fields 0..255.
    int64_t min = 0, max = UINT8_MAX;
    if (field == PostField::TileOffset) {
        min = INT32_MIN;
        max = INT32_MAX;
    } else if (field == PostField::Elevation) {
        min = INT16_MIN;
        max = INT16_MAX;
    }
    const WholeNumber read = readWholeNumber(text, min, max);
    // An out-of-range text is refused here, not clamped, and the post keeps that field's old
    // value.
    if (read.status != WholeNumber::Fits)
        return read.status;
    switch (field) {
    case PostField::TileOffset: post.TileOffset = int32_t(read.value); break;
    case PostField::Elevation: post.Elevation = int16_t(read.value); break;
    case PostField::Palette: post.Palette = uint8_t(read.value); break;
    case PostField::X1: post.X1 = uint8_t(read.value); break;
    case PostField::X2: post.X2 = uint8_t(read.value); break;
    }
    return WholeNumber::Fits;
}

std::optional<PostFieldRefusal> storePostTexts(const PostTexts &texts, LxPost &post)
{
    // Fields are stored in order and the first refusal stops the loop, so the fields before it are
    // already written into post.
    for (int i = 0; i < kPostFieldCount; ++i)
        if (const WholeNumber::Status status = storePostField(PostField(i), texts[i], post);
            status != WholeNumber::Fits)
            return PostFieldRefusal{PostField(i), status};
    return std::nullopt;
}

void showPostValueTooHigh()
{
    dialogs().messageBox(kPostValueTooHighText, MsgButtons::OK, MsgIcon::None,
                         kPostValueTooHighTitle);
}

void showPostFieldRefused(const PostFieldRefusal &refusal)
{
    // A text that is not whole names the field by its caption without the colon; too low and too
    // high both give the too-high box.
    if (refusal.status == WholeNumber::NotWhole)
        showNotWholeNumber(postFieldCaption(refusal.field).chopped(1));
    else
        showPostValueTooHigh();
}

} // namespace kv
