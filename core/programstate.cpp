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

void ProgramState::applySettingsFile(const SettingsFileContent &content)
{
    // The file holds no transparency: the value the main control window
    // started with, and its slider shows, stays in force.
    const uint8_t transparency = Settings.MapTransparency;
    static_cast<SettingsFileContent &>(*this) = content;
    Settings.MapTransparency = transparency;
}

SettingsFileContent ProgramState::settingsFileContent() const
{
    return *this;
}

} // namespace kv
