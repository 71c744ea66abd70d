#include "core/ui/module1.h"
#include "platform/ui/qtdialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    static kv::QtDialogs qtDialogs;
    kv::setDialogs(&qtDialogs);
    Module1::Main();
    return app.exec();
}
