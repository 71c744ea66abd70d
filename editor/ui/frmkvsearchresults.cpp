#include "editor/ui/frmkvsearchresults.h"

frmKVSearchResults::frmKVSearchResults(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmKVSearchResults"));
    setWindowTitle(QStringLiteral("Search Results"));
}

void frmKVSearchResults::PopulateResList()
{
}
