#include "editor/ui/frmkvfeatures.h"

FrmKVFeatures::FrmKVFeatures(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVFeatures"));
    setWindowTitle(QStringLiteral("Features"));
}
