#include "core/featurefile.h"

#include "core/numtext.h"
#include "core/textutil.h"
#include "platform/fileerror.h"
#include "platform/readfile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <array>
#include <cmath>

namespace kv {

namespace {

constexpr std::array<const char *, 6> keywords = {"AIRPORT", "CITY", "COAST", "LABEL", "RIVER", "ROAD"};

// The classic run-time error numbers and texts theater makers know.
TDFLineError overflow() { return {6, QStringLiteral("Overflow"), 0, {}}; }
TDFLineError missing() { return {9, QStringLiteral("Subscript out of range"), 0, {}}; }
TDFLineError notANumber() { return {13, QStringLiteral("Type mismatch"), 0, {}}; }

int kindOfKeyword(const QString &token)
{
    for (size_t i = 0; i < keywords.size(); ++i)
        if (token.compare(QLatin1String(keywords[i]), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

bool carriesText(int kind)
{
    return kind == int(FeatureKind::Airport) || kind == int(FeatureKind::Label);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isBlankLine(const QString &line)
{
    for (QChar c : line)
        if (!isBlank(c))
            return false;
    return true;
}

const QString &token(const QStringList &tokens, qsizetype index)
{
    if (index >= tokens.size())
        throw missing();
    return tokens[index];
}

double strictNumber(const QString &part)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(part, &ok);
    if (!ok || !std::isfinite(v))
        throw notANumber();
    return v + 0.0; // no negative zero
}

// Fills a feature that is already in its layer from the tokens after the
// count; throws on the first thing that cannot be read, leaving what was
// read so far (unread points 0,0, an unread value 0).
void readFeature(Feature &feature, const QStringList &tokens, int16_t count, int kind)
{
    feature.PointCount = count;
    if (count < 0) {
        feature.Points.clear(); // a negative count sizes no point list
        throw missing();
    }
    feature.Points.resize(size_t(count) + 1);
    for (int j = 1; j <= count; ++j)
        feature.Points[size_t(j)] = ParseXYPair(token(tokens, j + 1));

    const std::optional<int32_t> value = toInt32(leadingDecimal(token(tokens, count + 2)));
    if (!value)
        throw overflow();
    feature.Value = *value;

    if (carriesText(kind))
        feature.Text = tokens.mid(count + 3).join(u' ');
}

QString coordinateText(double v)
{
    return QString::number(roundHalfEven(v) + 0.0, 'f', 0);
}

} // namespace

QString TDFLineError::message() const
{
    return QStringLiteral("ERROR number %1\n%2").arg(number).arg(description);
}

QString featureKeyword(int kind)
{
    if (kind < 1 || kind > int(keywords.size()))
        return {};
    return QLatin1String(keywords[size_t(kind) - 1]);
}

FeatureLayer emptyFeatureLayer()
{
    return FeatureLayer(1);
}

FeatureLayer &FeatureLayers::layer(FeatureKind kind)
{
    switch (kind) {
    case FeatureKind::Airport: return AirportFeatures;
    case FeatureKind::City: return CityFeatures;
    case FeatureKind::Coast: return CoastFeatures;
    case FeatureKind::Label: return LabelFeatures;
    case FeatureKind::River: return RiverFeatures;
    case FeatureKind::Road: break;
    }
    return RoadFeatures;
}

void FeatureLayers::clear()
{
    for (int kind = 1; kind <= 6; ++kind)
        layer(FeatureKind(kind)) = emptyFeatureLayer();
}

FeaturePoint ParseXYPair(const QString &token)
{
    const QStringList parts = token.split(u',');
    if (parts.size() < 2)
        throw missing();
    return {strictNumber(parts[0]), strictNumber(parts[1])};
}

bool ParseTDFLine(const QString &line, const FeatureLayerOf &layerOf, const TDFLineErrorHandler &onError)
{
    if (isBlankLine(line))
        return false;
    QString spaced = line;
    spaced.replace(u'\t', u' ');
    const QStringList tokens = spaced.split(u' ', Qt::SkipEmptyParts);
    const int kind = kindOfKeyword(tokens.value(0));
    if (kind == 0)
        return false;

    bool added = false;
    try {
        const std::optional<int16_t> count = toInt16(leadingDecimal(token(tokens, 1)));
        if (!count)
            throw overflow();
        // Every point takes characters of the line; a count beyond its length
        // would size a list of zero points no text could fill, and a small
        // file of such lines would take gigabytes.
        if (*count > line.size())
            throw missing();
        FeatureLayer &layer = layerOf(FeatureKind(kind));
        if (layer.empty())
            layer.emplace_back(); // the placeholder
        if (layer.size() - 1 >= size_t(MaxFeaturesPerLayer))
            throw overflow();
        // Once begun, the feature stays with whatever the rest of the line gave.
        layer.emplace_back();
        added = true;
        readFeature(layer.back(), tokens, *count, kind);
    } catch (TDFLineError &error) {
        error.line = line;
        if (onError)
            onError(error);
    }
    return added;
}

bool ParseTDFLine(const QString &line, FeatureLayers &layers, const TDFLineErrorHandler &onError)
{
    return ParseTDFLine(line, [&layers](FeatureKind kind) -> FeatureLayer & { return layers.layer(kind); },
                        onError);
}

int LoadTDFFile(const QString &path, const FeatureLayerOf &layerOf, const TDFLineErrorHandler &onError)
{
    const QByteArray bytes = readWholeFile(path);
    // A line ends at CR LF, CR or LF: files edited on Linux end their lines
    // in LF alone and must not run together into one line.
    const QStringList lines = splitLines(QString::fromLatin1(bytes));
    int added = 0;
    int lineNumber = 0;
    const auto reportWithLine = [&](const TDFLineError &error) {
        if (!onError)
            return;
        TDFLineError numbered = error;
        numbered.lineNumber = lineNumber;
        onError(numbered);
    };
    for (const QString &line : lines) {
        ++lineNumber;
        if (ParseTDFLine(line, layerOf, reportWithLine))
            ++added;
    }
    return added;
}

int LoadTDFFile(const QString &path, FeatureLayers &layers, const TDFLineErrorHandler &onError)
{
    return LoadTDFFile(path, [&layers](FeatureKind kind) -> FeatureLayer & { return layers.layer(kind); },
                       onError);
}

QString FeatureToTDFLine(const Feature &feature, int kind)
{
    QString line = featureKeyword(kind) + u' ' + QString::number(feature.PointCount) + u' ';
    for (size_t i = 1; i < feature.Points.size(); ++i)
        line += coordinateText(feature.Points[i].X) + u',' + coordinateText(feature.Points[i].Y) + u' ';
    line += QString::number(feature.Value);
    if (!feature.Text.isEmpty())
        line += u' ' + feature.Text;
    return line;
}

} // namespace kv
