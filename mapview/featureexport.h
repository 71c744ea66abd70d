#pragma once
#include "core/featurefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace kv {

// The features of the six layers that touch a region of the map, written
// to feature files (".tdf").

// Per kind, index kind − 1 (airports, cities, coasts, labels, rivers, roads),
// copies of the selected features in layer order. The lists count from 0.
struct FeatureSelection {
    std::array<std::vector<Feature>, 6> Kinds;

    bool empty() const;
};

// The six layers by kind, index kind − 1; a null pointer is an empty layer.
// Layers keep their placeholder at element 0.
using FeatureLayerSet = std::array<const FeatureLayer *, 6>;

// A feature is selected, whole, when one of its points lies inside the
// region between the corners (picked in any order, all bounds inclusive,
// compared as numbers). Only stored points count: a line crossing the
// region without a point in it is not selected, nor a feature without points.
FeatureSelection SelectFeaturesInRegion(const FeatureLayerSet &layers, int32_t x1, int32_t y1, int32_t x2,
                                        int32_t y2);

// The file name of a kind's own file: "Airports.tdf" … "Roads.tdf".
QString TDFKindFileName(int kind);

// One line per feature (FeatureToTDFLine) ending in CR LF, Latin-1. The
// single file holds the kinds in kind order.
QByteArray TDFKindBytes(const std::vector<Feature> &features, int kind);
QByteArray TDFSingleFileBytes(const FeatureSelection &selection);

// Writes the selection into one file. Throws FileError.
void SaveTDFSingleFile(const QString &path, const FeatureSelection &selection);

// Writes one file per kind that has features into the folder (found without
// regard to letter case); files of kinds without features are not touched.
// Returns the paths written. The files go in together: on FileError every
// old file is as it was.
QStringList SaveTDFKindFiles(const QString &folder, const FeatureSelection &selection);

} // namespace kv
