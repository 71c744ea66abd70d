#include "core/ui/frmmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FrmMain splash;
    splash.show();
    return app.exec();
}
