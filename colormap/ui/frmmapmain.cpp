#include "colormap/ui/frmmapmain.h"
#include "core/colormapfile.h"
#include "core/programstate.h"
#include "core/ui/coolicon.h"
#include "core/ui/module1.h"
#include "core/version.h"
#include "platform/paths.h"

#include <QCloseEvent>

namespace {

QString editorTitle()
{
    const kv::ProgramVersion v = kv::programVersion();
    return QStringLiteral("MapEditor v%1.%2").arg(v.Major).arg(v.Minor);
}

} // namespace

frmMAPMain::frmMAPMain(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMAPMain"));
    Form_Load();
}

void frmMAPMain::Form_Load()
{
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    MAPChanged = 0;
    setWindowTitle(editorTitle());
}

void frmMAPMain::OpenMapFile(const QString &path)
{
    kv::state().ColorMap = kv::readMapFile(kv::resolvePath(path));
    showCaption(path);
}

void frmMAPMain::showCaption(const QString &path)
{
    const QString mark = MAPChanged ? QStringLiteral("*") : QString();
    setWindowTitle(mark + editorTitle() + QLatin1Char('-') + path);
}

void frmMAPMain::closeEvent(QCloseEvent *event)
{
    Module1::QueryExitFromEditor(event);
}
