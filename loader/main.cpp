// The update loader: finishes an update's file replacements once Kelvane has
// ended and starts it again. Usage: Loader [process id of Kelvane]
#include "loader/loaderrun.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    kv::LoaderOptions options;
    options.ProgramFolder = QCoreApplication::applicationDirPath();
    if (!kv::ParseLoaderArguments(app.arguments().mid(1), options))
        return 2;
    return kv::RunLoader(options);
}
