#include "core/programstate.h"

#include <memory>

namespace kv {

namespace {
std::unique_ptr<ProgramState> &instance()
{
    static std::unique_ptr<ProgramState> s = std::make_unique<ProgramState>();
    return s;
}
} // namespace

ProgramState &state()
{
    return *instance();
}

void resetState()
{
    instance() = std::make_unique<ProgramState>();
}

void ProgramState::applySettingsFile(const SettingsFileContent &c)
{
    Settings = c.Settings;
    HeightsFont = c.HeightsFont;
    Preview_Sea = c.Preview_Sea;
    Preview_Level_1 = c.Preview_Level_1;
    Preview_Level_2 = c.Preview_Level_2;
    Preview_Level_3 = c.Preview_Level_3;
    Preview_Level_4 = c.Preview_Level_4;
    Preview_Level_5 = c.Preview_Level_5;
    Preview_Level_6 = c.Preview_Level_6;
    Preview_Level_7 = c.Preview_Level_7;
    Preview_Level_8 = c.Preview_Level_8;
    OnlineHelpURL = c.OnlineHelpURL;
    VersionCheckURL = c.VersionCheckURL;
    GridColor = c.GridColor;
    ExpAreaColor = c.ExpAreaColor;
    SegmentColor = c.SegmentColor;
    HeightsColor = c.HeightsColor;
}

SettingsFileContent ProgramState::settingsFileContent() const
{
    SettingsFileContent c;
    c.Settings = Settings;
    c.HeightsFont = HeightsFont;
    c.Preview_Sea = Preview_Sea;
    c.Preview_Level_1 = Preview_Level_1;
    c.Preview_Level_2 = Preview_Level_2;
    c.Preview_Level_3 = Preview_Level_3;
    c.Preview_Level_4 = Preview_Level_4;
    c.Preview_Level_5 = Preview_Level_5;
    c.Preview_Level_6 = Preview_Level_6;
    c.Preview_Level_7 = Preview_Level_7;
    c.Preview_Level_8 = Preview_Level_8;
    c.OnlineHelpURL = OnlineHelpURL;
    c.VersionCheckURL = VersionCheckURL;
    c.GridColor = GridColor;
    c.ExpAreaColor = ExpAreaColor;
    c.SegmentColor = SegmentColor;
    c.HeightsColor = HeightsColor;
    return c;
}

} // namespace kv
