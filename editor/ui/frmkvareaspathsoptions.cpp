/*
 * Builds the Areas/Paths Options dialog, fills it from the program settings and writes it back on
 * OK. The constructor lays out two framed groups of switches and colour buttons and then calls
 * Form_Load to copy the settings in. Until OK, a chosen colour lives only as a button's back
 * colour. Command1_Click then copies every switch and colour into the settings at once, redraws
 * the main map if that window exists and accepts. Nothing writes the settings before OK, so
 * closing any other way leaves them as they were.
 */
#include "editor/ui/frmkvareaspathsoptions.h"

#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/ui/forms.h"
#include "editor/ui/colorbutton.h"
#include "editor/ui/frmkvmain.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A colour button of a frame with its label; a click lets the user choose
// the colour, which is applied only on OK.
QPushButton *colorRow(QGroupBox *frame, QFormLayout *rows, const char *name, const QString &label)
{
    // "Water:" becomes the screen-reader name "Water colour"; chop(1) drops the last character
    // whatever it is, so every label passed in ends in its colon.
    QString spoken = label;
    spoken.chop(1); // without the colon
    QPushButton *b = kv::colorButton(frame, name, spoken + QStringLiteral(" colour"));
    auto *text = new QLabel(label, frame);
    text->setBuddy(b);
    rows->addRow(text, b);
    // The button is the connection's context, so the connection goes with the button. The
    // chooser's result is ignored because Command1_Click reads the colour back from the button.
    QObject::connect(b, &QPushButton::clicked, b, [b] { kv::chooseButtonColor(b); });
    return b;
}

// Settings keep switches as -1 for on and 0 for off; Form_Load treats any nonzero value as on.
int16_t flagOf(const QCheckBox *box)
{
    return box->isChecked() ? -1 : 0;
}

} // namespace

FrmKVAreasPathsOptions::FrmKVAreasPathsOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmKVAreasPathsOptions"));
    setWindowTitle(QStringLiteral("Areas/Paths Options"));
    setModal(true);

    // The frames and buttons are parented to the dialog, which owns and deletes them; the layouts
    // only place them.
    FrameAreas = new QGroupBox(QStringLiteral("Areas"), this);
    FrameAreas->setObjectName(QStringLiteral("FrameAreas"));
    auto *areas = new QFormLayout(FrameAreas);
    chkShowAreas = checkBox(FrameAreas, "chkShowAreas", QStringLiteral("Show Areas on Map"));
    chkFilled = checkBox(FrameAreas, "chkFilled", QStringLiteral("Filled"));
    areas->addRow(chkShowAreas);
    areas->addRow(chkFilled);
    cmdAreasWaterColor = colorRow(FrameAreas, areas, "cmdAreasWaterColor", QStringLiteral("Water:"));
    cmdAreasForestCol = colorRow(FrameAreas, areas, "cmdAreasForestCol", QStringLiteral("Thick Forest:"));

    FramePaths = new QGroupBox(QStringLiteral("Paths"), this);
    FramePaths->setObjectName(QStringLiteral("FramePaths"));
    auto *paths = new QFormLayout(FramePaths);
    chkShowPaths = checkBox(FramePaths, "chkShowPaths", QStringLiteral("Show Paths on Map"));
    paths->addRow(chkShowPaths);
    cmdPathsRiverColor = colorRow(FramePaths, paths, "cmdPathsRiverColor", QStringLiteral("River:"));
    cmdPathsRoadColor = colorRow(FramePaths, paths, "cmdPathsRoadColor", QStringLiteral("Road:"));
    cmdPathsRailColor = colorRow(FramePaths, paths, "cmdPathsRailColor", QStringLiteral("Railroad:"));
    cmdPathsBridgeColor = colorRow(FramePaths, paths, "cmdPathsBridgeColor", QStringLiteral("Bridge:"));

    // The only button; the close box ends the dialog without passing through Command1_Click.
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &FrmKVAreasPathsOptions::Command1_Click);

    auto *frames = new QHBoxLayout;
    // AlignTop keeps the shorter Areas frame level with the top of the taller Paths frame instead
    // of centring it.
    frames->addWidget(FrameAreas, 0, Qt::AlignTop);
    frames->addWidget(FramePaths, 0, Qt::AlignTop);
    auto *closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(Command1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(frames);
    outer->addLayout(closing);
    // size() is read only after adjustSize has fitted the dialog to its layouts, so the size
    // passed on is the laid-out one.
    adjustSize();
    kv::fixWindowSize(this, size());

    // Runs last, once every control it fills exists.
    Form_Load();
}

void FrmKVAreasPathsOptions::Form_Load()
{
    const kv::SettingsRecord &set = kv::state().Settings;
    chkShowAreas->setChecked(set.KV_Show_Areas != 0);
    chkFilled->setChecked(set.KV_Areas_Filled != 0);
    chkShowPaths->setChecked(set.KV_Show_Paths != 0);
    kv::setBackColor(cmdAreasWaterColor, set.KVAreas_Water_Color);
    kv::setBackColor(cmdAreasForestCol, set.KVAreas_Forest_Color);
    kv::setBackColor(cmdPathsRiverColor, set.KVPaths_River_Color);
    kv::setBackColor(cmdPathsRoadColor, set.KVPaths_Road_Color);
    kv::setBackColor(cmdPathsRailColor, set.KVPaths_Rail_Color);
    kv::setBackColor(cmdPathsBridgeColor, set.KVPaths_Bridge_Color);
}

void FrmKVAreasPathsOptions::Command1_Click()
{
    kv::SettingsRecord &set = kv::state().Settings;
    // Every field is taken from the controls, including switches and colours the user did not
    // touch.
    set.KV_Show_Areas = flagOf(chkShowAreas);
    set.KV_Show_Paths = flagOf(chkShowPaths);
    set.KV_Areas_Filled = flagOf(chkFilled);
    set.KVAreas_Forest_Color = kv::backColor(cmdAreasForestCol);
    set.KVAreas_Water_Color = kv::backColor(cmdAreasWaterColor);
    set.KVPaths_Bridge_Color = kv::backColor(cmdPathsBridgeColor);
    set.KVPaths_Rail_Color = kv::backColor(cmdPathsRailColor);
    set.KVPaths_River_Color = kv::backColor(cmdPathsRiverColor);
    set.KVPaths_Road_Color = kv::backColor(cmdPathsRoadColor);
    // Without a main window the settings are still stored; only the redraw is skipped.
    if (FrmKVMain *main = kv::forms().FrmKVMain)
        main->RedrawMap();
    // accept closes the modal dialog with an Accepted result.
    accept();
}
