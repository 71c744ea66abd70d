#include "loader/loaderrun.h"

namespace kv {

int RunLoader(const LoaderOptions &)
{
    return 0; // being built
}

bool ParseLoaderArguments(const QStringList &, LoaderOptions &)
{
    return true;
}

} // namespace kv
