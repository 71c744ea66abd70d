#include "editor/searchresultsmodel.h"

#include "core/coords.h"
#include "core/programstate.h"

namespace kv {

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ticks.size());
}

int SearchResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= m_ticks.size())
        return {};
    if (role == Qt::CheckStateRole && index.column() == Number)
        return ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == Number)
        return QString::number(index.row() + 1);

    // The results are read as they are now: a search in progress may have
    // started them anew, another map may have been loaded.
    const ProgramState &s = state();
    const std::size_t i = std::size_t(index.row()) + 1;
    if (i >= s.SearchResults.size() || !serialOnMap(s.SearchResults[i], s.MapWidth))
        return QString();
    const FeaturePoint p = SerialToXY(s.SearchResults[i], s.MapWidth);
    return QString::number((index.column() == X ? p.X : p.Y) - 1);
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Number: return QStringLiteral("#");
    case X: return QStringLiteral("X");
    case Y: return QStringLiteral("Y");
    default: return {};
    }
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Number)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool SearchResultsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != Number
        || std::size_t(index.row()) >= m_ticks.size())
        return false;
    m_ticks[std::size_t(index.row())] = value.toInt() == Qt::Checked ? 1 : 0;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void SearchResultsModel::reload()
{
    beginResetModel();
    const std::size_t n = state().SearchResults.size();
    m_ticks.assign(n > 0 ? n - 1 : 0, 0);
    endResetModel();
}

void SearchResultsModel::setTicked(int32_t first, int32_t last, bool on)
{
    if (first > last)
        return;
    std::fill(m_ticks.begin() + first, m_ticks.begin() + last + 1, uint8_t(on ? 1 : 0));
    emit dataChanged(index(first, Number), index(last, Number), {Qt::CheckStateRole});
}

bool serialOnMap(int32_t serial, int32_t mapWidth)
{
    return mapWidth > 0 && serial >= 1 && int64_t(serial) <= int64_t(mapWidth) * mapWidth;
}

std::optional<PostFieldRefusal> readResultFields(const PostTexts &texts, const std::array<bool, kPostFieldCount> &chosen,
                                                 ResultFieldValues &values)
{
    values.Chosen = chosen;
    for (int k = 0; k < kPostFieldCount; ++k) {
        if (!chosen[std::size_t(k)])
            continue;
        if (const WholeNumber::Status status = storePostField(PostField(k), texts[std::size_t(k)], values.Values);
            status != WholeNumber::Fits)
            return PostFieldRefusal{PostField(k), status};
    }
    return std::nullopt;
}

int32_t writeTickedResults(LxArray &posts, int32_t mapWidth, const std::vector<int32_t> &results,
                           const std::vector<uint8_t> &ticks, int32_t first, int32_t last,
                           const ResultFieldValues &values)
{
    const auto &c = values.Chosen;
    const LxPost &v = values.Values;
    int32_t written = 0;
    for (int32_t r = first; r <= last; ++r) {
        const std::size_t i = std::size_t(r) + 1;
        if (!ticks[std::size_t(r)] || i >= results.size() || !serialOnMap(results[i], mapWidth))
            continue;
        LxPost &p = posts[std::size_t(results[i]) - 1];
        if (c[0]) p.TileOffset = v.TileOffset;
        if (c[1]) p.Elevation = v.Elevation;
        if (c[2]) p.Palette = v.Palette;
        if (c[3]) p.X1 = v.X1;
        if (c[4]) p.X2 = v.X2;
        ++written;
    }
    return written;
}

} // namespace kv
