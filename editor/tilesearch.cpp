#include "editor/tilesearch.h"
#include "core/programstate.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kv {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Adds one to a run of decimal digits.
void incrementDigits(QString &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return;
        }
        digits[i] = QLatin1Char('0');
    }
    digits.prepend(QLatin1Char('1'));
}

// The decimal number at the start of s (sign, digits, fraction), written
// whole with halves to the even neighbour; "0" when s starts with none.
// Done on the digits themselves, so no length loses precision.
QString wholeNumberText(QStringView s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    QString digits;
    while (i < n && isDigit(s[i]))
        digits.append(s[i++]);
    QString fraction;
    if (i < n && s[i] == QLatin1Char('.'))
        for (++i; i < n && isDigit(s[i]); ++i)
            fraction.append(s[i]);
    if (digits.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0");

    if (!fraction.isEmpty() && fraction[0] >= QLatin1Char('5')) {
        const bool aboveHalf = fraction[0] > QLatin1Char('5')
                               || std::any_of(fraction.begin() + 1, fraction.end(),
                                              [](QChar c) { return c != QLatin1Char('0'); });
        const bool odd = !digits.isEmpty() && (digits.back().unicode() - '0') % 2 == 1;
        if (aboveHalf || odd)
            incrementDigits(digits);
    }
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[zeros] == QLatin1Char('0'))
        ++zeros;
    digits.remove(0, zeros);
    if (digits.isEmpty())
        return QStringLiteral("0");
    return negative ? QLatin1Char('-') + digits : digits;
}

// Numbers beyond this magnitude lie beyond every field's range alike.
constexpr int64_t kFar = int64_t(1) << 40;
constexpr int64_t kBeyond = int64_t(1) << 50;

// A whole number: optional sign and at least one digit, nothing else.
std::optional<int64_t> wholeNumber(QStringView s)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    if (i == s.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i]))
            return std::nullopt;
        value = std::min(kFar, value * 10 + (s[i].unicode() - '0'));
    }
    return negative ? -value : value;
}

int64_t fieldValue(const LxPost &p, PostField field)
{
    switch (field) {
    case PostField::TileOffset: return p.TileOffset;
    case PostField::Elevation: return p.Elevation;
    case PostField::Palette: return p.Palette;
    case PostField::X1: return p.X1;
    case PostField::X2: return p.X2;
    }
    return 0;
}

std::array<const QString *, kPostFieldCount> conditionTexts(const SearchCriterion &c)
{
    return {&c.Tile, &c.Elv, &c.Pal, &c.X1, &c.X2};
}

// One set condition of the pattern, with where its post lies from the
// post under test.
struct Check {
    int32_t dx;
    int32_t dy;
    int64_t offset; // dx + dy × mapWidth
    PostField field;
    SearchCondition condition;
};

// Edge posts check that each neighbour lies on the map; the others need not.
template <bool Edge>
inline bool postMatches(const LxPost *post, int32_t x, int32_t y, uint32_t width, const Check *c, const Check *end)
{
    for (; c != end; ++c) {
        if constexpr (Edge) {
            if (uint32_t(x + c->dx - 1) >= width || uint32_t(y + c->dy - 1) >= width)
                return false;
        }
        if (!c->condition.matches(fieldValue(post[c->offset], c->field)))
            return false;
    }
    return true;
}

} // namespace

QString normaliseSearchText(const QString &text)
{
    if (text.isEmpty())
        return QString();
    if (isDigit(text[0]))
        return wholeNumberText(text);
    if (text.size() > 1)
        return text[0] + wholeNumberText(QStringView(text).mid(1));
    return QString();
}

bool searchBoxAcceptsKey(QChar key)
{
    return isDigit(key) || key == QChar(8) || key == QLatin1Char('!') || key == QLatin1Char('<')
           || key == QLatin1Char('>');
}

SearchCondition::SearchCondition(const QString &text)
{
    if (text.isEmpty())
        return;
    m_always = false;
    const QChar op = text[0];
    const bool hasOperator = op == QLatin1Char('!') || op == QLatin1Char('<') || op == QLatin1Char('>');
    const std::optional<int64_t> n = wholeNumber(QStringView(text).mid(hasOperator ? 1 : 0));
    if (!n) {
        m_low = kBeyond; // no field value reaches it
        return;
    }
    if (!hasOperator || op == QLatin1Char('!')) {
        m_low = *n;
        m_negate = hasOperator;
    } else if (op == QLatin1Char('<')) {
        m_low = -kBeyond;
        m_span = uint64_t(*n - 1 - m_low);
    } else {
        m_low = *n + 1;
        m_span = uint64_t(kBeyond - m_low);
    }
}

bool CellMatchesCriteria(const LxArray &posts, int32_t mapWidth, const SearchCriteriaArray &criteria,
                         int32_t x, int32_t y, int position)
{
    const auto texts = conditionTexts(criteria[size_t(position)]);
    const bool onMap = x >= 1 && y >= 1 && x <= mapWidth && y <= mapWidth
                       && posts.size() == size_t(mapWidth) * size_t(mapWidth);
    for (int f = 0; f < kPostFieldCount; ++f) {
        const SearchCondition condition(*texts[size_t(f)]);
        if (condition.always())
            continue;
        if (!onMap)
            return false;
        const LxPost &post = posts[size_t(y - 1) * size_t(mapWidth) + size_t(x - 1)];
        if (!condition.matches(fieldValue(post, PostField(f))))
            return false;
    }
    return true;
}

void SearchTerrain(const LxArray &posts, int32_t mapWidth, const SearchCriteriaArray &criteria,
                   std::vector<int32_t> &results, const std::function<void(int32_t row)> &rowDone)
{
    results.assign(1, 0);
    if (mapWidth <= 0 || posts.size() != size_t(mapWidth) * size_t(mapWidth))
        return;

    // Each condition is read once; the empty ones are left out.
    std::vector<Check> checks;
    for (int k = 0; k < kSearchPositions; ++k) {
        const auto texts = conditionTexts(criteria[size_t(k)]);
        for (int f = 0; f < kPostFieldCount; ++f) {
            SearchCondition condition(*texts[size_t(f)]);
            if (condition.always())
                continue;
            const int32_t dx = NeighbourOffset(k, true);
            const int32_t dy = NeighbourOffset(k, false);
            checks.push_back({dx, dy, dx + int64_t(dy) * mapWidth, PostField(f), condition});
        }
    }

    const Check *first = checks.data();
    const Check *end = first + checks.size();
    const uint32_t width = uint32_t(mapWidth);
    for (int32_t y = 1; y <= mapWidth; ++y) {
        const int64_t rowStart = int64_t(y - 1) * mapWidth;
        const LxPost *row = posts.data() + rowStart;
        const bool edgeRow = y == 1 || y == mapWidth;
        for (int32_t x = 1; x <= mapWidth; ++x) {
            const LxPost *post = row + (x - 1);
            const bool match = edgeRow || x == 1 || x == mapWidth
                                   ? postMatches<true>(post, x, y, width, first, end)
                                   : postMatches<false>(post, x, y, width, first, end);
            if (match)
                results.push_back(int32_t(rowStart + x));
        }
        if (rowDone)
            rowDone(y);
    }
}

// One flag in the program state, shared with the results window's commands.
SearchCommandGuard::SearchCommandGuard() : m_started(!state().SearchBusy)
{
    if (m_started)
        state().SearchBusy = -1;
}

SearchCommandGuard::~SearchCommandGuard()
{
    if (m_started)
        state().SearchBusy = 0;
}

bool SearchCommandGuard::running() { return state().SearchBusy != 0; }

} // namespace kv
