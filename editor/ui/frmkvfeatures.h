#pragma once
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSlider;

// "Features": how the six feature layers read from ".tdf" files are drawn
// over the map (a master switch, and per layer a switch, a colour, a size
// and for airports and labels a font), loading feature files into the layers
// and emptying them. Every value lives in the settings; each change redraws
// the map. Closing it only hides it and unticks its switch on the main
// control window.
class FrmKVFeatures : public QWidget {
    Q_OBJECT
public:
    explicit FrmKVFeatures(QWidget *parent = nullptr);

    // While set, moving a size slider stores the size without redrawing.
    int16_t LoadingSettings = 0;

    QGroupBox *Frame1; // "Show Features"
    QCheckBox *Check;

    // Left column
    QGroupBox *FrameAirport; // "Airports"
    QCheckBox *CheckAirports;
    QPushButton *CmdAirportCol;
    QPushButton *CmdAirportFont;
    QSlider *SliderAirport;
    QGroupBox *FrameCities; // "Cities"
    QCheckBox *CheckCity;
    QPushButton *CmdCityColor;
    QSlider *SliderCities;
    QGroupBox *FrameCoast; // "Coasts"
    QCheckBox *CheckCoast;
    QPushButton *CmdCoastsColor;
    QSlider *SliderCoasts;

    // Right column
    QGroupBox *FrameLabels; // "Labels"
    QCheckBox *CheckLabel;
    QPushButton *CmdLabelsColor;
    QPushButton *CmdLabelsFont;
    QSlider *SliderLabels;
    QGroupBox *FrameRivers; // "Rivers"
    QCheckBox *CheckRiver;
    QPushButton *CmdRiversColor;
    QSlider *SliderRivers;
    QGroupBox *Frame2; // "Roads"
    QCheckBox *CheckRoads;
    QPushButton *CmdRoadsColor;
    QSlider *SliderRoads;

    QPushButton *CmdLoadFeatures;
    QPushButton *CmdClearFeatures;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void Check_Click();
    void CheckAirports_Click();
    void CheckCity_Click();
    void CheckCoast_Click();
    void CheckLabel_Click();
    void CheckRiver_Click();
    void CheckRoads_Click();
    void CmdAirportCol_Click();
    void CmdCityColor_Click();
    void CmdCoastsColor_Click();
    void CmdLabelsColor_Click();
    void CmdRiversColor_Click();
    void CmdRoadsColor_Click();
    void CmdAirportFont_Click();
    void CmdLabelsFont_Click();
    void SliderAirport_Change(int value);
    void SliderCities_Change(int value);
    void SliderCoasts_Change(int value);
    void SliderLabels_Change(int value);
    void SliderRivers_Change(int value);
    void SliderRoads_Change(int value);
    void CmdLoadFeatures_Click();
    void CmdClearFeatures_Click();

private:
    void createControls();
    void connectControls();
    void Form_Load();

    void applySwitch(const QCheckBox *box, int16_t &setting);
    void chooseLayerColor(QPushButton *button, int32_t &color);
    void applySize(int value, int32_t &size);
    void redraw();
};
