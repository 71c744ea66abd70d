#include "editor/postdetails.h"

#include "core/numtext.h"
#include "platform/dialogs.h"

namespace kv {

const QString kPostValueTooHighText =
    QStringLiteral("A value is very high for the variable that is holding it. Please correct it");
const QString kPostValueTooHighTitle = QStringLiteral("Error!");

namespace {

constexpr char16_t kBackspace = 8;

std::optional<uint8_t> toByte(double v)
{
    const std::optional<int16_t> wide = toInt16(v);
    if (!wide || *wide < 0 || *wide > 255)
        return std::nullopt;
    return uint8_t(*wide);
}

} // namespace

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
    if (key == QChar(kBackspace))
        return true;
    return field == PostField::Elevation && key == QLatin1Char('-');
}

QString postBoxTextAfterChange(PostField field, const QString &text)
{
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

bool storePostField(PostField field, const QString &text, LxPost &post)
{
    const double value = leadingNumber(text);
    switch (field) {
    case PostField::TileOffset:
        if (const auto v = toInt32(value)) { post.TileOffset = *v; return true; }
        return false;
    case PostField::Elevation:
        if (const auto v = toInt16(value)) { post.Elevation = *v; return true; }
        return false;
    case PostField::Palette:
        if (const auto v = toByte(value)) { post.Palette = *v; return true; }
        return false;
    case PostField::X1:
        if (const auto v = toByte(value)) { post.X1 = *v; return true; }
        return false;
    case PostField::X2:
        if (const auto v = toByte(value)) { post.X2 = *v; return true; }
        return false;
    }
    return false;
}

std::optional<PostField> storePostTexts(const PostTexts &texts, LxPost &post)
{
    for (int i = 0; i < kPostFieldCount; ++i)
        if (!storePostField(PostField(i), texts[i], post))
            return PostField(i);
    return std::nullopt;
}

void showPostValueTooHigh()
{
    dialogs().messageBox(kPostValueTooHighText, MsgButtons::OK, MsgIcon::None,
                         kPostValueTooHighTitle);
}

} // namespace kv
