#pragma once
#include "core/lxpost.h"
#include "core/searchcriteria.h"
#include "editor/postdetails.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// The pattern window's commit of one edit box: "" stays "", a text starting
// with a digit becomes its leading number, any other text of two or more
// characters keeps its first character followed by the leading number of
// the rest, a single other character becomes "". Numbers are written whole,
// without separators or leading zeros, however long they are
// ("007" -> "7", "!007" -> "!7", "12<5" -> "12", "<<5" -> "<0", "!" -> "").
QString normaliseSearchText(const QString &text);

// Typed characters the pattern's edit boxes let through: the digits,
// Backspace (code 8), "!", "<" and ">".
bool searchBoxAcceptsKey(QChar key);

// dx (wantDx) or dy of a position: 0 is the post itself, 1 to 8 its
// neighbours clockwise from above (y grows upward).
constexpr int32_t NeighbourOffset(int position, bool wantDx)
{
    constexpr int32_t dx[kSearchPositions] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
    constexpr int32_t dy[kSearchPositions] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
    return wantDx ? dx[position] : dy[position];
}

// One condition text read once: matches(v) for the field's value widened
// to 64 bits. Numbers of any length compare exactly ("<99999999999" holds
// for every tile); a text that is neither empty, nor an operator followed
// by a whole number, nor a whole number never matches.
class SearchCondition {
public:
    explicit SearchCondition(const QString &text);
    bool always() const { return m_always; }
    bool matches(int64_t v) const { return (uint64_t(v - m_low) <= m_span) != m_negate; }

private:
    bool m_always = true;
    bool m_negate = false;
    int64_t m_low = 0;
    uint64_t m_span = 0;
};

// True when the post at (x, y), 1-based, meets all five conditions of
// criteria[position]. Empty conditions pass without reading the post; a
// set condition on a post off the map fails.
bool CellMatchesCriteria(const LxArray &posts, int32_t mapWidth, const SearchCriteriaArray &criteria,
                         int32_t x, int32_t y, int position);

// Scans the map for posts whose neighbourhood fits the pattern: results
// starts anew with its placeholder element 0 and gets the serial of every
// match, bottom row first, left to right. rowDone(y) follows each row. A
// post map that does not hold mapWidth² posts yields no results.
void SearchTerrain(const LxArray &posts, int32_t mapWidth, const SearchCriteriaArray &criteria,
                   std::vector<int32_t> &results, const std::function<void(int32_t row)> &rowDone = {});

// The search and the results window's list commands let events run while
// they work; only one of them runs at a time. A guard that is not
// started() found another one running and must not go on.
class SearchCommandGuard {
public:
    SearchCommandGuard();
    ~SearchCommandGuard();
    SearchCommandGuard(const SearchCommandGuard &) = delete;
    SearchCommandGuard &operator=(const SearchCommandGuard &) = delete;
    bool started() const { return m_started; }
    static bool running();

private:
    bool m_started;
};

} // namespace kv
