#pragma once
#include "core/settings.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

// The working copy of the height colour table while its dialog edits it:
// rows counted from 1 (element 0 holds no row) and the selected row, which
// is 0 only while the copy is empty. No row is checked: bands may overlap,
// Min may lie above Max, and the order is the user's.
class HeightColorTable {
public:
    explicit HeightColorTable(std::vector<HeightColorEntry> rows = std::vector<HeightColorEntry>(1));

    const std::vector<HeightColorEntry> &rows() const { return m_rows; }
    int32_t count() const { return int32_t(m_rows.size()) - 1; }
    int32_t selected() const { return m_selected; }
    const HeightColorEntry &selectedRow() const { return m_rows.at(std::size_t(m_selected)); }

    // Selects the row, or the last one when the row lies beyond; nothing
    // while the copy is empty.
    void select(int32_t row);
    // The new row goes directly after the selected one, which stays
    // selected; into an empty copy it becomes row 1, selected.
    void add(const HeightColorEntry &row);
    // The selected row takes the values; nothing while the copy is empty.
    void change(const HeightColorEntry &row);
    // Removes the selected row: the one that moves up into its place is
    // selected, or the new last row, or none when the copy is empty.
    void remove();

private:
    std::vector<HeightColorEntry> m_rows;
    int32_t m_selected = 0;
};

// A band limit from the text of its box: a whole number (readWholeNumber),
// clamped to 32 bits (a pasted text may hold any number); nothing when the
// text is not a whole number.
std::optional<int32_t> heightLimitFromText(const QString &text);

} // namespace kv
