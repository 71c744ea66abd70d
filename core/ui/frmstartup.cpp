#include "core/ui/frmstartup.h"

FrmStartUp::FrmStartUp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmStartUp"));
}
