/*
 * Selects the features of the six layers that have a stored point inside a rectangle, and writes
 * them as .tdf text. The output is either one file or one file per kind. TDFKindBytes builds the
 * bytes from FeatureToTDFLine. The single file is saved through saveFileAtomically, and the
 * per-kind files through one StagedFileSet that is committed at the end.
 */
#include "mapview/featureexport.h"

#include "platform/paths.h"
#include "platform/savefile.h"

#include <algorithm>

namespace kv {

namespace {

bool touches(const Feature &f, double left, double bottom, double right, double top)
{
    // Point 0 is skipped, so a feature with no further points never matches.
    for (std::size_t i = 1; i < f.Points.size(); ++i) {
        const FeaturePoint &p = f.Points[i];
        if (left <= p.X && p.X <= right && bottom <= p.Y && p.Y <= top)
            return true;
    }
    return false;
}

} // namespace

bool FeatureSelection::empty() const
{
    return std::all_of(Kinds.begin(), Kinds.end(), [](const std::vector<Feature> &k) { return k.empty(); });
}

FeatureSelection SelectFeaturesInRegion(const FeatureLayerSet &layers, int32_t x1, int32_t y1, int32_t x2,
                                        int32_t y2)
{
    // The corners are put in order first, so the corners (5, 9) and (2, 1) cover x 2..5 and y
    // 1..9.
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double bottom = std::min(y1, y2), top = std::max(y1, y2);
    FeatureSelection out;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        if (!layers[k])
            continue;
        const FeatureLayer &layer = *layers[k];
        // Element 0 of each layer is its placeholder and is never selected.
        for (std::size_t i = 1; i < layer.size(); ++i)
            if (touches(layer[i], left, bottom, right, top))
                out.Kinds[k].push_back(layer[i]);
    }
    return out;
}

QString TDFKindFileName(int kind)
{
    static const char *const names[6] = {"Airports.tdf", "Cities.tdf", "Coasts.tdf",
                                         "Labels.tdf",   "Rivers.tdf", "Roads.tdf"};
    // A kind outside 1..6 gives an empty name.
    return kind >= 1 && kind <= 6 ? QString::fromLatin1(names[kind - 1]) : QString();
}

QByteArray TDFKindBytes(const std::vector<Feature> &features, int kind)
{
    QByteArray out;
    for (const Feature &f : features) {
        out += FeatureToTDFLine(f, kind).toLatin1();
        out += "\r\n";
    }
    return out;
}

QByteArray TDFSingleFileBytes(const FeatureSelection &selection)
{
    QByteArray out;
    // Kinds without features add no bytes, so the file holds only the kinds that were selected, in
    // kind order.
    for (int kind = 1; kind <= 6; ++kind)
        out += TDFKindBytes(selection.Kinds[std::size_t(kind - 1)], kind);
    return out;
}

void SaveTDFSingleFile(const QString &path, const FeatureSelection &selection)
{
    saveFileAtomically(path, TDFSingleFileBytes(selection));
}

QStringList SaveTDFKindFiles(const QString &folder, const FeatureSelection &selection)
{
    // One export: every file goes in, or none does.
    StagedFileSet set;
    QStringList written;
    for (int kind = 1; kind <= 6; ++kind) {
        const std::vector<Feature> &features = selection.Kinds[std::size_t(kind - 1)];
        if (features.empty())
            continue;
        // Each path goes through resolvePath before it is staged, so it is the resolved name that
        // gets replaced.
        const QString path = resolvePath(joinPath(folder, TDFKindFileName(kind)));
        set.write(set.stage(path), TDFKindBytes(features, kind));
        written << path;
    }
    // commit runs only after every kind has been staged and written, so a FileError from any write
    // leaves no file replaced.
    set.commit();
    return written;
}

} // namespace kv
