#include "core/ui/module1.h"
#include "platform/ui/qtdialogs.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    static kv::QtDialogs qtDialogs;
    kv::setDialogs(&qtDialogs);
    // Started from inside the event loop: a window shown before it runs
    // could see events, and deferred deletes, in loops nested in its show.
    QTimer::singleShot(0, &app, [] { Module1::Main(); });
    return app.exec();
}
