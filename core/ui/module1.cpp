/*
 * Starts the program and carries settings between the settings file and the editor windows. Main
 * sets the start-up flags, keeps the last closed window from ending the event loop and shows
 * FrmMain. LoadSettings must create the editor windows before filling their controls, and
 * SaveSettings writes whatever the program state holds.
 */
#include "core/ui/module1.h"
#include "core/programstate.h"
#include "core/settings.h"
#include "core/ui/backcolor.h"
#include "core/ui/forms.h"
#include "core/ui/frmmain.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvmain.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QSlider>

namespace Module1 {

void Main()
{
    kv::ProgramState &s = kv::state();
    s.StartingUp = -1;
    s.AbortRequested = 0;
    // Exiting must start cleared: the theater load's event pumping abandons the load as soon as it
    // is set.
    s.Exiting = 0;
    // Every way out goes through ExitProgram; hiding windows while one
    // editor hands over to another must not end the event loop.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);

    kv::Forms &f = kv::forms();
    // FrmMain is created once; a later call to Main shows the same window again.
    if (!f.FrmMain)
        f.FrmMain = new FrmMain;
    f.FrmMain->show();
}

void LoadSettings()
{
    kv::createEditorForms();
    FrmKVFeatures *features = kv::forms().FrmKVFeatures;
    FrmKVMain *mainControl = kv::forms().FrmKVMain;
    kv::ProgramState &s = kv::state();

    // LoadingSettings is -1 while the colours and sliders are set, and is cleared to 0 once all of
    // them are.
    features->LoadingSettings = -1;
    s.applySettingsFile(kv::LoadSettings(kv::SettingsFilePath()));

    const kv::SettingsRecord &set = s.Settings;
    kv::setBackColor(features->CmdAirportCol, set.Airports_Color);
    kv::setBackColor(features->CmdCityColor, set.City_Color);
    kv::setBackColor(features->CmdCoastsColor, set.Coast_Color);
    kv::setBackColor(features->CmdLabelsColor, set.Labels_Color);
    kv::setBackColor(features->CmdRiversColor, set.Rivers_Color);
    kv::setBackColor(features->CmdRoadsColor, set.Roads_Color);
    features->SliderAirport->setValue(set.Airports_Size);
    features->SliderCities->setValue(set.City_Size);
    features->SliderCoasts->setValue(set.Coast_Size);
    features->SliderLabels->setValue(set.Labels_Size);
    features->SliderRivers->setValue(set.Rivers_Size);
    features->SliderRoads->setValue(set.Roads_Size);

    // These four colours come from the program state's own fields, not from Settings.
    kv::setBackColor(mainControl->CmdGridCol, s.GridColor);
    kv::setBackColor(mainControl->CmdExpAreaCol, s.ExpAreaColor);
    kv::setBackColor(mainControl->CmdSegCol, s.SegmentColor);
    kv::setBackColor(mainControl->CmdHeightCol, s.HeightsColor);
    features->LoadingSettings = 0;
}

void SaveSettings()
{
    kv::SaveSettings(kv::state().settingsFileContent(), kv::SettingsFilePath());
}

} // namespace Module1
