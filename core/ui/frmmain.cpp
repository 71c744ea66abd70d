#include "core/ui/frmmain.h"

#include <QLabel>
#include <QVBoxLayout>

FrmMain::FrmMain(QWidget *parent) : QWidget(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Kelvane"));
    Picture1 = new QLabel(QStringLiteral("Kelvane"), this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setMinimumSize(400, 240);
    QFont f = Picture1->font();
    f.setPointSize(28);
    f.setBold(true);
    Picture1->setFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Picture1);
}
