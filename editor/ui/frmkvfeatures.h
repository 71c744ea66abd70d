#pragma once
#include <QWidget>
#include <cstdint>

class QPushButton;
class QSlider;

// The feature layer options.
class FrmKVFeatures : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVFeatures(QWidget *parent = nullptr);

    // While set, moving a size slider stores the size without redrawing.
    int16_t LoadingSettings = 0;

    QSlider *SliderAirport;
    QSlider *SliderCities;
    QSlider *SliderCoasts;
    QSlider *SliderLabels;
    QSlider *SliderRivers;
    QSlider *SliderRoads;

    QPushButton *CmdAirportCol;
    QPushButton *CmdCityColor;
    QPushButton *CmdCoastsColor;
    QPushButton *CmdLabelsColor;
    QPushButton *CmdRiversColor;
    QPushButton *CmdRoadsColor;
};
