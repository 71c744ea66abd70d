/*
 * Keeps the dialog's editable copy of the height colour rows, with a one-based selection held in
 * range, and reads band limits from box text.
 */
#include "editor/heightcolortable.h"

#include "core/numtext.h"

#include <utility>

namespace kv {

HeightColorTable::HeightColorTable(std::vector<HeightColorEntry> rows) : m_rows(std::move(rows))
{
    // An empty vector gets the unused element 0, so count() is never negative.
    if (m_rows.empty())
        m_rows.resize(1);
    select(1);
}

void HeightColorTable::select(int32_t row)
{
    const int32_t n = count();
    // With three rows, 0 selects 1 and 7 selects 3.
    m_selected = n == 0 ? 0 : row < 1 ? 1 : row > n ? n : row;
}

void HeightColorTable::add(const HeightColorEntry &row)
{
    if (m_selected == 0) {
        m_rows.resize(1);
        m_rows.push_back(row);
        m_selected = 1;
        return;
    }
    // Inserting at m_selected + 1 puts the row just after the selected one; with row 3 of 3
    // selected it appends.
    m_rows.insert(m_rows.begin() + m_selected + 1, row);
}

void HeightColorTable::change(const HeightColorEntry &row)
{
    if (m_selected >= 1 && m_selected <= count())
        m_rows[std::size_t(m_selected)] = row;
}

void HeightColorTable::remove()
{
    if (m_selected < 1 || m_selected > count())
        return;
    m_rows.erase(m_rows.begin() + m_selected);
    select(m_selected);
}

std::optional<int32_t> heightLimitFromText(const QString &text)
{
    const WholeNumber read = readWholeNumber(text, INT32_MIN, INT32_MAX);
    switch (read.status) {
    case WholeNumber::Fits: return int32_t(read.value);
    case WholeNumber::TooLow: return INT32_MIN;
    case WholeNumber::TooHigh: return INT32_MAX;
    case WholeNumber::NotWhole: break;
    }
    return std::nullopt;
}

} // namespace kv
