#include "editor/ui/frmkvfeatures.h"

#include <QPushButton>
#include <QSlider>

namespace {

QSlider *sizeSlider(QWidget *parent, const char *name, const QString &spoken)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setAccessibleName(spoken);
    s->setRange(1, 10);
    s->setSingleStep(1);
    s->setPageStep(5);
    return s;
}

QPushButton *colourButton(QWidget *parent, const char *name, const QString &spoken)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(spoken);
    return b;
}

} // namespace

FrmKVFeatures::FrmKVFeatures(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVFeatures"));
    setWindowTitle(QStringLiteral("Features"));

    SliderAirport = sizeSlider(this, "SliderAirport", QStringLiteral("Airports size"));
    SliderCities = sizeSlider(this, "SliderCities", QStringLiteral("Cities size"));
    SliderCoasts = sizeSlider(this, "SliderCoasts", QStringLiteral("Coasts size"));
    SliderLabels = sizeSlider(this, "SliderLabels", QStringLiteral("Labels size"));
    SliderRivers = sizeSlider(this, "SliderRivers", QStringLiteral("Rivers size"));
    SliderRoads = sizeSlider(this, "SliderRoads", QStringLiteral("Roads size"));

    CmdAirportCol = colourButton(this, "CmdAirportCol", QStringLiteral("Airports colour"));
    CmdCityColor = colourButton(this, "CmdCityColor", QStringLiteral("Cities colour"));
    CmdCoastsColor = colourButton(this, "CmdCoastsColor", QStringLiteral("Coasts colour"));
    CmdLabelsColor = colourButton(this, "CmdLabelsColor", QStringLiteral("Labels colour"));
    CmdRiversColor = colourButton(this, "CmdRiversColor", QStringLiteral("Rivers colour"));
    CmdRoadsColor = colourButton(this, "CmdRoadsColor", QStringLiteral("Roads colour"));
}
