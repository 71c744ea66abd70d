#pragma once
#include "core/lxpost.h"
#include "editor/postdetails.h"

#include <QAbstractTableModel>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

// The rows of the search results list: row r (from 0) stands for
// SearchResults[r + 1], in scan order, never sorted. The texts are read from
// the program state when the view asks for them; only the ticks live here,
// one byte per row, so the every-post list of a 2048 map costs 4 MB and no
// object per row.
class SearchResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, X, Y, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Takes SearchResults over anew: one unticked row per result.
    void reload();

    bool ticked(int32_t row) const { return m_ticks[std::size_t(row)] != 0; }
    // Ticks or unticks rows first to last (0-based, inclusive).
    void setTicked(int32_t first, int32_t last, bool on);
    const std::vector<uint8_t> &ticks() const { return m_ticks; }

private:
    std::vector<uint8_t> m_ticks;
};

// True when serial names a post of a map of width mapWidth. Results of an
// earlier map (another one may have been loaded since) may not.
bool serialOnMap(int32_t serial, int32_t mapWidth);

// The fields "Set All Selected" writes and their values.
struct ResultFieldValues {
    std::array<bool, kPostFieldCount> Chosen{};
    LxPost Values;
};

// Converts the texts of the chosen fields, each to its field's type.
// Returns the first chosen field whose text is not a whole number that fits,
// with values left incomplete, or nothing when all fit.
std::optional<PostFieldRefusal> readResultFields(const PostTexts &texts, const std::array<bool, kPostFieldCount> &chosen,
                                                 ResultFieldValues &values);

// Writes the chosen fields into the post of every ticked row first to last
// (0-based rows, row r being results[r + 1]) whose serial lies on the map.
// Returns the number of posts written.
int32_t writeTickedResults(LxArray &posts, int32_t mapWidth, const std::vector<int32_t> &results,
                           const std::vector<uint8_t> &ticks, int32_t first, int32_t last,
                           const ResultFieldValues &values);

} // namespace kv
