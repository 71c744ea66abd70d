#include "updater/applyupdate.h"

namespace kv::modUpdate {

namespace {
FileStepHook &fileStepHook()
{
    static FileStepHook hook;
    return hook;
}
} // namespace

void setFileStepHook(FileStepHook hook)
{
    fileStepHook() = std::move(hook);
}

std::optional<UpdateExit> ApplyUpdate(const QString &, UpdateWindows &)
{
    return std::nullopt; // being built
}

} // namespace kv::modUpdate
