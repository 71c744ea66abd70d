#include "editor/ui/frmkvmain.h"
#include "core/ui/module1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QSlider>

namespace {

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &spoken)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(spoken);
    return b;
}

} // namespace

FrmKVMain::FrmKVMain(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVMain"));
    setWindowTitle(QStringLiteral("Kelvane"));

    chkShowGrid = checkBox(this, "chkShowGrid", QStringLiteral("ShowGrid"));
    chkShowExport = checkBox(this, "chkShowExport", QStringLiteral("Show Export Area"));
    chkShowHeights = checkBox(this, "chkShowHeights", QStringLiteral("Show Heights"));
    chkShowSegments = checkBox(this, "chkShowSegments", QStringLiteral("Show Segments"));
    chkShowAreas = checkBox(this, "chkShowAreas", QStringLiteral("Show Areas/Paths"));
    chkApplyNight = checkBox(this, "chkApplyNight", QStringLiteral("Apply Night Colors"));
    chkApplyMAP = checkBox(this, "chkApplyMAP", QStringLiteral("Apply MAP Color"));
    chkShowMain = checkBox(this, "chkShowMain", QStringLiteral("Show Main Window"));
    chkShowFeatures = checkBox(this, "chkShowFeatures", QStringLiteral("Show Features Window"));
    chkShowTile = checkBox(this, "chkShowTile", QStringLiteral("Show Tile Palette"));
    chkShowTheater = checkBox(this, "chkShowTheater", QStringLiteral("Show Theater Preview"));
    chkShowResults = checkBox(this, "chkShowResults", QStringLiteral("Show Results window"));

    sldrBrightness = new QSlider(Qt::Horizontal, this);
    sldrBrightness->setObjectName(QStringLiteral("sldrBrightness"));
    sldrBrightness->setAccessibleName(QStringLiteral("Brightness"));
    sldrBrightness->setRange(-100, 100);
    sldrBrightness->setPageStep(20);

    CmdGridCol = button(this, "CmdGridCol", QString(), QStringLiteral("Grid colour"));
    CmdExpAreaCol = button(this, "CmdExpAreaCol", QString(), QStringLiteral("Export area colour"));
    CmdSegCol = button(this, "CmdSegCol", QString(), QStringLiteral("Segment colour"));
    CmdHeightCol = button(this, "CmdHeightCol", QStringLiteral("Color.."), QStringLiteral("Height colours"));
}

void FrmKVMain::closeEvent(QCloseEvent *event)
{
    Module1::QueryExitFromEditor(event);
}

// Interim bodies until the control window is built.
void FrmKVMain::ChangeControlsForL0Edit(bool) {}
void FrmKVMain::RedrawSaveButton() {}
void FrmKVMain::RedrawExportButton() {}
void FrmKVMain::L2NeedSave() { L2Changed = -1; }
void FrmKVMain::L0NeedSave() { L0Changed = -1; }
void FrmKVMain::SetPB3(int32_t) {}
