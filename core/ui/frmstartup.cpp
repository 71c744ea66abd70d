/*
 * The start-up window, where the user picks a theater and its L2, Texture.bin, MAP and DDS paths,
 * sets debug and update checking, and opens the theater. The constructor builds the controls, then
 * Form_Load prepares the program state, but only while StartingUp is set. It undoes an unfinished
 * update, asks about automatic checks once, fills the theater list from the Falcon catalogue and
 * recreates the work folder. A VersionCheck object writes its status into Label2 and passes its
 * reply through VersionReplyReceived to modUpdate::ParseVersionPage. A close either moves on to
 * the editor once a theater is open or ends the program.
 */
#include "core/ui/frmstartup.h"
#include "updater/ui/modupdatewindow.h"
#include "updater/updatefolder.h"
#include "core/filemanip.h"
#include "core/programstate.h"
#include "core/stddialog.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "core/ui/selectalltext.h"
#include "core/ui/startuppictures.h"
#include "core/version.h"
#include "core/versionrequest.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Always entry 0 of the theater list. With it chosen, the paths come from the settings and the
// browse button is enabled.
const QString kManualEntry = QStringLiteral("MANUALLY OPEN PATH");

// Asked only when Auto_Check_for_Updates is above 1, that is, neither on nor off.
const QString kAutoUpdateQuestion = QStringLiteral(
    "This program has an autoupdate feature. Since the usage or not of this feature is not "
    "defined in the ini file, you have the option to enable or disable it. Do you want to enable "
    "the autoupdate feature? (You can enable/disable it later from the startup window)");

// Banner size and its two hot areas, in twips.
constexpr int kBannerWidthTwips = 7020;
constexpr int kBannerHeightTwips = 1200;
// Both areas are in twips relative to the banner, and QRect built from two points includes its
// corner points. Comparing converted mouse positions keeps the areas in place at any screen
// resolution.
constexpr QRect kBannerPressArea(QPoint(300, 210), QPoint(1095, 1125));
constexpr QRect kBannerSoundArea(QPoint(4935, 135), QPoint(5955, 1095));

QLineEdit *pathBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The buddy lets the label's mnemonic move the focus to the box. The box's accessible name is the
// caption.
QLabel *boxLabel(QWidget *parent, const QString &caption, QWidget *box)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(box);
    box->setAccessibleName(caption);
    return label;
}

// A folder already ending in '/' or '\' is kept as it is. "C:\Kv" becomes "C:\Kv\" with the native
// separator.
QString withTrailingSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QDir::separator();
    return folder;
}

bool onlyCtrl(const QMouseEvent *e)
{
    // The keypad flag is ignored, but Ctrl together with Shift or Alt does not count.
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Where a mouse event lies on a control, in twips.
QPoint twipsOf(const QMouseEvent *e)
{
    // Widget-local pixel positions, converted axis by axis (true for x).
    const QPointF p = e->position();
    return QPoint(kv::pixelsToTwips(p.x(), true), kv::pixelsToTwips(p.y(), false));
}

} // namespace

FrmStartUp::FrmStartUp(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmStartUp"));
    // Parented to the window, so it goes with the window.
    m_versionCheck = new kv::VersionCheck(this);
    connect(m_versionCheck, &kv::VersionCheck::statusChanged, this,
            [this](const QString &text) { Label2->setText(text); });
    // The updater judges the page.
    connect(m_versionCheck, &kv::VersionCheck::replyReceived, this, &FrmStartUp::VersionReplyReceived);
    // The window's own signal carries the reply on to the updater's page parser.
    connect(this, &FrmStartUp::VersionReplyReceived, this, &modUpdate::ParseVersionPage);
    // Controls first, because Form_Load sets the combo and the check boxes.
    buildControls();
    Form_Load();
}

void FrmStartUp::buildControls()
{
    const QSize bannerSize(kv::twipsToPixelsRounded(kBannerWidthTwips, true),
                           kv::twipsToPixelsRounded(kBannerHeightTwips, false));
    const int helpSide = kv::twipsToPixelsRounded(480, false);
    // Order matters: 0 is the plain banner, 1 the pressed banner and 2 the help link. They are
    // used by index throughout.
    ImageList1 = {kv::bannerPicture(bannerSize, false), kv::bannerPicture(bannerSize, true),
                  kv::helpLinkPicture(QSize(helpSide, helpSide))};

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Kelvane"));
    Image1->setFixedSize(bannerSize);
    Image1->setPixmap(ImageList1.at(0));
    // Mouse tracking sends moves without a pressed button, so the banner picture can change when
    // the mouse just passes over it.
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Also fires for changes made in code. Form_Load blocks it while filling the list and calls
    // Combo1_Click once itself.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &FrmStartUp::Combo1_Click);

    Text1 = pathBox(this, "Text1");
    Text2 = pathBox(this, "Text2");
    Text4 = pathBox(this, "Text4");
    Text5 = pathBox(this, "Text5");
    for (QLineEdit *box : {Text1, Text2, Text4, Text5})
        box->installEventFilter(this);

    Command1 = new QPushButton(kv::browseIcon(), QString(), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleName(QStringLiteral("Browse for the theater's files"));
    Command1->setToolTip(Command1->accessibleName());
    connect(Command1, &QPushButton::clicked, this, &FrmStartUp::Command1_Click);

    CmdShowTheater = new QPushButton(kv::loadTheaterIcon(), QString(), this);
    CmdShowTheater->setObjectName(QStringLiteral("CmdShowTheater"));
    CmdShowTheater->setAccessibleName(QStringLiteral("Load the theater"));
    CmdShowTheater->setToolTip(CmdShowTheater->accessibleName());
    CmdShowTheater->setIconSize(QSize(32, 32));
    connect(CmdShowTheater, &QPushButton::clicked, this, &FrmStartUp::CmdShowTheater_Click);

    CheckDebug = new QCheckBox(QStringLiteral("Debug"), this);
    CheckDebug->setObjectName(QStringLiteral("CheckDebug"));
    connect(CheckDebug, &QCheckBox::toggled, this, &FrmStartUp::CheckDebug_Click);

    chkCheckupdate = new QCheckBox(QStringLiteral("Check for updates"), this);
    chkCheckupdate->setObjectName(QStringLiteral("chkCheckupdate"));
    // toggled fires only on a real change, so Form_Load's setChecked(true) on an unchecked box is
    // what starts the first version check.
    connect(chkCheckupdate, &QCheckBox::toggled, this, &FrmStartUp::chkCheckupdate_Click);

    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setAccessibleName(QStringLiteral("Online help"));
    Image3->setToolTip(Image3->accessibleName());
    Image3->setPixmap(ImageList1.at(2));
    Image3->setCursor(Qt::PointingHandCursor);
    Image3->setMouseTracking(true);
    Image3->installEventFilter(this);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Spoken by its text, so that each result is heard as it comes.
    Label2->setAccessibleDescription(QStringLiteral("Status"));

    m_pbTrack = new QWidget(this);
    // The track is kPB1Twips wide and 120 twips high. PB1 starts at zero width and hidden, and
    // SetPB1 widens it within the track.
    m_pbTrack->setFixedSize(kv::twipsToPixelsRounded(kPB1Twips, true), kv::twipsToPixelsRounded(120, false));
    PB1 = new QFrame(m_pbTrack);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setAccessibleName(QStringLiteral("Progress"));
    PB1->setAutoFillBackground(true);
    QPalette bar = PB1->palette();
    bar.setColor(QPalette::Window, QColor(40, 110, 200));
    PB1->setPalette(bar);
    PB1->setGeometry(0, 0, 0, m_pbTrack->height());
    PB1->hide();

    auto *paths = new QGridLayout;
    paths->addWidget(boxLabel(this, QStringLiteral("Theater"), Combo1), 0, 0);
    paths->addWidget(Combo1, 0, 1);
    paths->addWidget(boxLabel(this, QStringLiteral("L2 File"), Text1), 1, 0);
    paths->addWidget(Text1, 1, 1);
    paths->addWidget(boxLabel(this, QStringLiteral("Texture.bin"), Text2), 2, 0);
    paths->addWidget(Text2, 2, 1);
    paths->addWidget(boxLabel(this, QStringLiteral("Theater.map"), Text4), 3, 0);
    paths->addWidget(Text4, 3, 1);
    paths->addWidget(boxLabel(this, QStringLiteral("DDS Folder"), Text5), 4, 0);
    paths->addWidget(Text5, 4, 1);
    // The one browse button spans the four path rows.
    paths->addWidget(Command1, 1, 2, 4, 1, Qt::AlignVCenter);

    auto *switches = new QHBoxLayout;
    switches->addWidget(CheckDebug);
    switches->addWidget(chkCheckupdate);
    switches->addStretch();
    switches->addWidget(Image3);
    switches->addWidget(CmdShowTheater);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1, 0, Qt::AlignHCenter);
    layout->addLayout(paths);
    layout->addLayout(switches);
    layout->addWidget(Label2);
    layout->addWidget(m_pbTrack, 0, Qt::AlignHCenter);
}

bool FrmStartUp::Busy() const
{
    return m_versionCheck->busy();
}

void FrmStartUp::setBusy(bool busy)
{
    m_versionCheck->setBusy(busy);
}

const QString &FrmStartUp::ReplyText() const
{
    return m_versionCheck->replyText();
}

void FrmStartUp::Form_Load()
{
    // With alsoTopOwner the application also gets the icon, so windows created later show it too.
    kv::SetIcon(this, QStringLiteral("DEF"), true);
    kv::ProgramState &s = kv::state();
    // Once StartingUp is zero, only the icon is set and the program state is left as it is.
    if (!s.StartingUp)
        return;

    TheaterOpened = 0;
    // The search results start over as a single zero element.
    s.SearchResults.assign(1, 0);
    s.AppPath = kv::AppPath();
    s.UpdateFolder = withTrailingSeparator(kv::joinPath(s.AppPath, QStringLiteral("UpdateTemp")));
    // Before the version check can start another update: one that did not
    // finish is undone while its backups are still there.
    kv::modUpdate::CleanUpdateFolderAtStart(s.AppPath, s.UpdateFolder);
    if (s.Settings.Auto_Check_for_Updates > 1) {
        const kv::MsgAnswer answer = kv::dialogs().messageBox(kAutoUpdateQuestion, kv::MsgButtons::YesNo,
                                                              kv::MsgIcon::None, QStringLiteral("Confirm"));
        // Yes stores 1 and No stores 0, so the question is not asked at the next start.
        s.Settings.Auto_Check_for_Updates = answer == kv::MsgAnswer::Yes ? 1 : 0;
    }
    // A change of the box starts the check through its handler.
    chkCheckupdate->setChecked(s.Settings.Auto_Check_for_Updates == 1);
    BannerPressed = 0;
    s.TempPath = kv::TempPath();
    setWindowTitle(QStringLiteral("Kelvane v") + kv::versionText());
    s.DebugOn = 0;

    m_falconInfo = kv::InitFalconInfo();
    {
        const QSignalBlocker quiet(Combo1);
        Combo1->clear();
        Combo1->addItem(kManualEntry);
        // Theaters[0] is not listed. Combo index i then matches Theaters[i], which Combo1_Click
        // passes to catalogueTheaterPaths. Without FalconStatus 1 only the manual entry exists.
        if (m_falconInfo.FalconStatus == 1)
            for (std::size_t i = 1; i < m_falconInfo.Theaters.size(); ++i)
                Combo1->addItem(m_falconInfo.Theaters[i].Name);
        // A reference, so the clamp also fixes the stored setting. A saved index of 5 with three
        // entries (count 3) becomes 0.
        int16_t &index = s.Settings.Option_Theater_List_Index;
        if (index > Combo1->count() - 1 || index < 0)
            index = 0;
        Combo1->setCurrentIndex(index);
    }
    // Fills the path boxes for the restored entry, as the blocked signal did not.
    Combo1_Click();

    s.WorkFolder = withTrailingSeparator(kv::joinPath(s.AppPath, QStringLiteral("Temp")));
    // Deleting and recreating leaves an empty work folder for this run.
    if (kv::FolderExists(s.WorkFolder))
        kv::DeleteFolder(s.WorkFolder);
    kv::CreateFolder(s.WorkFolder);
}

void FrmStartUp::Combo1_Click()
{
    kv::SettingsRecord &set = kv::state().Settings;
    const int index = Combo1->currentIndex();
    // A catalogue theater gives fixed paths, so browsing is switched off. The manual entry shows
    // the paths kept in the settings.
    if (index > 0) {
        Command1->setEnabled(false);
        const kv::TheaterPaths paths = kv::catalogueTheaterPaths(m_falconInfo, index);
        Text1->setText(paths.l2File);
        Text2->setText(paths.binFile);
        Text4->setText(paths.mapFile);
        Text5->setText(paths.ddsFolder);
    } else {
        Command1->setEnabled(true);
        Text1->setText(set.L2_file);
        Text2->setText(set.BIN_file);
        Text4->setText(set.MAP_file);
        Text5->setText(set.DDS_Path);
    }
    // Every selection is written back, so the next start opens the same entry.
    set.Option_Theater_List_Index = int16_t(index);
}

void FrmStartUp::Command1_Click()
{
    kv::SettingsRecord &set = kv::state().Settings;
    struct Choice {
        const char *filter;
        const char *title;
        QLineEdit *box;
        QString *setting;
    };
    // Three file dialogs in this order, each filling its box and its setting as soon as a file is
    // chosen.
    const Choice choices[] = {
        {"L2 Files | *.l2", "Open theater's L2 file...", Text1, &set.L2_file},
        {"Bin Files | *.bin", "Open theater's Texture.bin file...", Text2, &set.BIN_file},
        {"MAP Files | *.map", "Open theater's MAP file...", Text4, &set.MAP_file},
    };
    for (const Choice &c : choices) {
        kv::FileDialogOptions options;
        options.title = QLatin1String(c.title);
        options.filter = QLatin1String(c.filter);
        // Each dialog starts at the file chosen last, in this run or an earlier click.
        options.fileName = m_CD1FileName;
        options.fileMustExist = true;
        const auto chosen = kv::dialogs().openFile(options);
        if (!chosen)
            return; // a cancel ends the browsing; earlier choices stay
        m_CD1FileName = chosen->path;
        c.box->setText(chosen->path);
        *c.setting = chosen->path;
    }
    const QString folder = kv::BrowseForFolder(this, QStringLiteral("Select the DDS folder."));
    // An empty result is a cancelled folder dialog; the DDS path is then left as it was.
    if (folder.isEmpty())
        return;
    Text5->setText(withTrailingSeparator(folder));
    // The setting takes the box's text, trailing separator included.
    set.DDS_Path = Text5->text();
}

void FrmStartUp::CheckDebug_Click()
{
    // -1 when ticked and 0 otherwise.
    kv::state().DebugOn = CheckDebug->isChecked() ? -1 : 0;
}

void FrmStartUp::chkCheckupdate_Click()
{
    const int16_t on = chkCheckupdate->isChecked() ? 1 : 0;
    kv::state().Settings.Auto_Check_for_Updates = on;
    // Ticking starts a check. Unticking only stores 0.
    if (on == 1)
        CheckForNewVersion();
}

void FrmStartUp::CheckForNewVersion()
{
    m_versionCheck->checkForNewVersion(kv::state().VersionCheckURL);
}

void FrmStartUp::SetPB1(double value)
{
    float twips = 0;
    // The share of the track is (value - PBMin) / PBRange. With PBMin 0 and PBRange 100, a value
    // of 25 gives a quarter of kPB1Twips. A zero range gives zero width.
    if (PBRange != 0)
        twips = float(kPB1Twips) * (float(value) - PBMin) / PBRange;
    // Values outside the range keep the bar between empty and full.
    twips = std::clamp(twips, 0.0f, float(kPB1Twips));
    PB1->setGeometry(0, 0, kv::twipsToPixelsRounded(twips, true), m_pbTrack->height());
}

void FrmStartUp::Image3_Click()
{
    kv::openUrl(kv::state().OnlineHelpURL);
}

void FrmStartUp::Image1_MouseDown(QMouseEvent *e)
{
    // Only a left press with Ctrl alone, inside the press area, marks the banner as pressed.
    if (e->button() == Qt::LeftButton && onlyCtrl(e) && kBannerPressArea.contains(twipsOf(e)))
        BannerPressed = -1;
}

void FrmStartUp::Image1_MouseMove()
{
    // On any move over the banner it shows the pressed picture while marked, otherwise the plain
    // one.
    Image1->setPixmap(ImageList1.at(BannerPressed ? 1 : 0));
}

void FrmStartUp::Image1_MouseUp(QMouseEvent *e)
{
    // The sound area is checked at release, whatever the press did. Every release clears the mark.
    if (e->button() == Qt::LeftButton && onlyCtrl(e) && kBannerSoundArea.contains(twipsOf(e)))
        PlayRandomSound();
    BannerPressed = 0;
}

void FrmStartUp::Image3_MouseMove()
{
    Image3->setPixmap(ImageList1.at(2));
}

void FrmStartUp::PlayRandomSound()
{
    // The generator's double in [0, 1) is turned into a sound number. A result of 3 plays the
    // resource "S3".
    const int n = kv::randomSoundNumber(QRandomGenerator::global()->generateDouble());
    const QString name = QStringLiteral("S%1").arg(n);
    kv::playWaveResource(name);
    // Listeners get the name of the resource that was played.
    emit SoundPlayed(name);
}

bool FrmStartUp::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    if (watched == Image1) {
        // Events are only observed here and never consumed, because the base eventFilter is
        // returned at the end.
        if (type == QEvent::MouseButtonPress)
            Image1_MouseDown(static_cast<QMouseEvent *>(e));
        else if (type == QEvent::MouseMove)
            Image1_MouseMove();
        else if (type == QEvent::MouseButtonRelease)
            Image1_MouseUp(static_cast<QMouseEvent *>(e));
    } else if (watched == Image3) {
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            Image3_Click();
        else if (type == QEvent::MouseMove)
            Image3_MouseMove();
    } else if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        // The first two boxes select their text when they get the focus, the
        // other two when clicked; after the box has placed its cursor.
        const bool select = (type == QEvent::FocusIn && (box == Text1 || box == Text2))
                            || (type == QEvent::MouseButtonRelease && (box == Text4 || box == Text5));
        if (select)
            QTimer::singleShot(0, box, [box] { kv::SelectAllText(box); });
    }
    return QWidget::eventFilter(watched, e);
}

void FrmStartUp::closeEvent(QCloseEvent *event)
{
    kv::ProgramState &s = kv::state();
    // During the exit the window closes and lets go of its version check and its slot.
    if (s.Exiting) {
        event->accept();
        unload();
        return;
    }
    if (TheaterOpened) {
        // The editor takes over: the saved window layout comes back and the program is no longer
        // starting up.
        Module1::RestoreWindowLayout();
        s.StartingUp = 0;
        event->accept();
        unload();
        return;
    }
    // Closed before a theater was opened: the program ends.
    event->ignore();
    // The check is ended first. ExitProgram then closes this window again with Exiting set, and
    // that close takes the first branch.
    m_versionCheck->finish();
    Module1::ExitProgram();
}

void FrmStartUp::unload()
{
    // A version check still waiting goes with the window, without a word.
    m_versionCheck->disconnect(this);
    m_versionCheck->finish();
    kv::Forms &f = kv::forms();
    // The slot is cleared only if it still points to this window. The window is then hidden and
    // kept until destroyForms.
    if (f.FrmStartUp == this)
        f.FrmStartUp = nullptr;
    kv::retireWindow(this);
}
