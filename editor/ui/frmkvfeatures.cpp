/*
 * Builds the Features window and ties each of its controls to one field of the program settings.
 * createControls nests six layer frames in a master frame and puts a switch on each frame's
 * caption line. connectControls wires every switch, button and slider to a handler, and each
 * handler writes its value straight into the settings and redraws the main map. Switches skip the
 * redraw during start-up, and sliders skip it while LoadingSettings is set. eventFilter places the
 * caption switches again whenever a frame is resized or changes style or font. Loading a .tdf file
 * fills the layers through layerIn; clearing empties all six.
 */
#include "editor/ui/frmkvfeatures.h"

#include "core/featurefile.h"
#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/ui/coolicon.h"
#include "core/ui/errorbox.h"
#include "core/ui/forms.h"
#include "editor/ui/colorbutton.h"
#include "editor/ui/frmkvmain.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

namespace {

// The one settings record that every handler reads and writes.
kv::SettingsRecord &settings()
{
    return kv::state().Settings;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    // A frame inside a frame would otherwise be spoken by the outer one's
    // caption; these captions never change.
    f->setAccessibleName(caption);
    return f;
}

// The switch that sits on its frame's caption line, spoken as the caption.
QCheckBox *captionBox(QGroupBox *frame, const char *name)
{
    // The switch is left outside the frame's layout and sized to its hint here, because
    // layOutLayer and placeOnCaptionLine read its height before any show.
    auto *box = new QCheckBox(frame);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(frame->title());
    box->resize(box->sizeHint());
    return box;
}

QSlider *sizeSlider(QWidget *parent, const char *name, const QString &spoken)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setAccessibleName(spoken);
    // The slider value is stored as the layer's size as it is, so sizes run from 1 to 10.
    s->setRange(1, 10);
    s->setSingleStep(1);
    // A page step of 5 lets one click in the trough move half the range.
    s->setPageStep(5);
    return s;
}

// spoken: what a screen reader says where the caption alone does not tell
// one button from another.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &spoken = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!spoken.isEmpty())
        b->setAccessibleName(spoken);
    b->setAutoDefault(false);
    return b;
}

// One layer's frame: its switch on the caption line; the colour button (and
// the font button) above the "Size" slider.
void layOutLayer(QGroupBox *frame, QCheckBox *box, QPushButton *color, QSlider *size, QPushButton *font = nullptr)
{
    auto *grid = new QGridLayout(frame);
    // Room above the rows for the switch on the caption line.
    QMargins m = grid->contentsMargins();
    // The top margin is at least the switch's height, so the first row never sits under the switch
    // on the caption line.
    m.setTop(std::max(m.top(), box->height()));
    grid->setContentsMargins(m);
    // Without a caption the colour button has no natural width, so its size is fixed.
    color->setFixedSize(32, 18);
    grid->addWidget(color, 0, 0, Qt::AlignLeft);
    if (font)
        grid->addWidget(font, 0, 1, Qt::AlignRight);
    auto *label = new QLabel(QStringLiteral("Size"), frame);
    label->setBuddy(size);
    grid->addWidget(label, 1, 0);
    grid->addWidget(size, 1, 1);
}

// Puts a frame's switch just right of its caption.
void placeOnCaptionLine(QGroupBox *frame, QCheckBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The caption's rectangle is asked from the frame's own style, so the switch follows the
    // caption in any style.
    const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    // The switch sits 4 pixels right of the caption, centred on it, and never above the frame: a
    // caption centre at y 8 and a switch 20 high give 8 - 10 = -2, clamped to 0.
    box->move(caption.right() + 4, std::max(0, caption.center().y() - box->height() / 2));
    // The switch is raised above the frame's other children so the caption line never hides it.
    box->raise();
}

kv::FeatureLayer &layerIn(kv::SettingsRecord &set, kv::FeatureKind kind)
{
    switch (kind) {
    case kv::FeatureKind::Airport: return set.AirportFeatures;
    case kv::FeatureKind::City: return set.CityFeatures;
    case kv::FeatureKind::Coast: return set.CoastFeatures;
    case kv::FeatureKind::Label: return set.LabelFeatures;
    case kv::FeatureKind::River: return set.RiverFeatures;
    // Road breaks out to the return below, which also covers any value none of these cases names.
    case kv::FeatureKind::Road: break;
    }
    return set.RoadFeatures;
}

// The bad lines of one file, told in one box once it has been read: a file
// with thousands of them must not ask for thousands of clicks.
QString badLinesText(const QString &path, const kv::TDFLineError &first, int more)
{
    // Only the first bad line is named in full; for example, three bad lines name the first and
    // then add "2 more bad lines were skipped."
    QString text = first.message() + QStringLiteral("\r\nLine %1 of \"%2\" could not be read.")
                                         .arg(first.lineNumber)
                                         .arg(QDir::toNativeSeparators(path));
    if (more == 1)
        text += QStringLiteral("\r\n1 more bad line was skipped.");
    else if (more > 1)
        text += QStringLiteral("\r\n%1 more bad lines were skipped.").arg(more);
    return text;
}

// The font dialog preset from font; the choice is read back into it. False
// when cancelled, font unchanged.
bool chooseFont(kv::FontSetting &font)
{
    kv::FontChoice initial;
    // Settings flags count as true when nonzero; they are written back below as -1 or 0.
    initial.bold = font.Bold != 0;
    initial.color = uint32_t(font.Color);
    initial.italic = font.Italic != 0;
    initial.name = font.Name;
    initial.size = font.Size;
    initial.strikeout = font.Strike != 0;
    initial.underline = font.Underline != 0;
    const std::optional<kv::FontChoice> chosen = kv::dialogs().chooseFont(initial);
    if (!chosen)
        return false;
    font.Bold = chosen->bold ? -1 : 0;
    font.Color = int32_t(chosen->color);
    font.Italic = chosen->italic ? -1 : 0;
    font.Name = chosen->name;
    // The dialog's size is narrowed to the float the setting stores.
    font.Size = float(chosen->size);
    font.Strike = chosen->strikeout ? -1 : 0;
    font.Underline = chosen->underline ? -1 : 0;
    return true;
}

} // namespace

FrmKVFeatures::FrmKVFeatures(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVFeatures"));
    setWindowTitle(QStringLiteral("Features"));
    // Controls must exist before they are connected, and connections before Form_Load.
    createControls();
    connectControls();
    Form_Load();
}

void FrmKVFeatures::createControls()
{
    Frame1 = frame(this, "Frame1", QStringLiteral("Show Features"));
    // The master switch rides on the caption line of the outer frame, like each layer's switch on
    // its own frame.
    Check = captionBox(Frame1, "Check");

    FrameAirport = frame(Frame1, "FrameAirport", QStringLiteral("Airports"));
    CheckAirports = captionBox(FrameAirport, "CheckAirports");
    CmdAirportCol = kv::colorButton(FrameAirport, "CmdAirportCol", QStringLiteral("Airports colour"));
    CmdAirportFont = button(FrameAirport, "CmdAirportFont", QStringLiteral("Font..."), QStringLiteral("Airports font"));
    SliderAirport = sizeSlider(FrameAirport, "SliderAirport", QStringLiteral("Airports size"));
    layOutLayer(FrameAirport, CheckAirports, CmdAirportCol, SliderAirport, CmdAirportFont);

    FrameCities = frame(Frame1, "FrameCities", QStringLiteral("Cities"));
    CheckCity = captionBox(FrameCities, "CheckCity");
    CmdCityColor = kv::colorButton(FrameCities, "CmdCityColor", QStringLiteral("Cities colour"));
    SliderCities = sizeSlider(FrameCities, "SliderCities", QStringLiteral("Cities size"));
    layOutLayer(FrameCities, CheckCity, CmdCityColor, SliderCities);

    FrameCoast = frame(Frame1, "FrameCoast", QStringLiteral("Coasts"));
    CheckCoast = captionBox(FrameCoast, "CheckCoast");
    CmdCoastsColor = kv::colorButton(FrameCoast, "CmdCoastsColor", QStringLiteral("Coasts colour"));
    SliderCoasts = sizeSlider(FrameCoast, "SliderCoasts", QStringLiteral("Coasts size"));
    layOutLayer(FrameCoast, CheckCoast, CmdCoastsColor, SliderCoasts);

    FrameLabels = frame(Frame1, "FrameLabels", QStringLiteral("Labels"));
    CheckLabel = captionBox(FrameLabels, "CheckLabel");
    CmdLabelsColor = kv::colorButton(FrameLabels, "CmdLabelsColor", QStringLiteral("Labels colour"));
    CmdLabelsFont = button(FrameLabels, "CmdLabelsFont", QStringLiteral("Font..."), QStringLiteral("Labels font"));
    SliderLabels = sizeSlider(FrameLabels, "SliderLabels", QStringLiteral("Labels size"));
    layOutLayer(FrameLabels, CheckLabel, CmdLabelsColor, SliderLabels, CmdLabelsFont);

    FrameRivers = frame(Frame1, "FrameRivers", QStringLiteral("Rivers"));
    CheckRiver = captionBox(FrameRivers, "CheckRiver");
    CmdRiversColor = kv::colorButton(FrameRivers, "CmdRiversColor", QStringLiteral("Rivers colour"));
    SliderRivers = sizeSlider(FrameRivers, "SliderRivers", QStringLiteral("Rivers size"));
    layOutLayer(FrameRivers, CheckRiver, CmdRiversColor, SliderRivers);

    Frame2 = frame(Frame1, "Frame2", QStringLiteral("Roads"));
    CheckRoads = captionBox(Frame2, "CheckRoads");
    CmdRoadsColor = kv::colorButton(Frame2, "CmdRoadsColor", QStringLiteral("Roads colour"));
    SliderRoads = sizeSlider(Frame2, "SliderRoads", QStringLiteral("Roads size"));
    layOutLayer(Frame2, CheckRoads, CmdRoadsColor, SliderRoads);

    // Airports, cities, coasts down the left; labels, rivers, roads down the right.
    auto *columns = new QGridLayout(Frame1);
    QMargins m = columns->contentsMargins();
    // Same room above the rows as layOutLayer keeps, here for the master switch.
    m.setTop(std::max(m.top(), Check->height()));
    columns->setContentsMargins(m);
    const QGroupBox *left[] = {FrameAirport, FrameCities, FrameCoast};
    const QGroupBox *right[] = {FrameLabels, FrameRivers, Frame2};
    for (int row = 0; row < 3; ++row) {
        // addWidget takes a pointer to non-const, so the const is cast away for each frame.
        columns->addWidget(const_cast<QGroupBox *>(left[row]), row, 0);
        columns->addWidget(const_cast<QGroupBox *>(right[row]), row, 1);
    }

    CmdLoadFeatures = button(this, "CmdLoadFeatures", QStringLiteral("Load Features"));
    CmdClearFeatures = button(this, "CmdClearFeatures", QStringLiteral("Clear Features"));
    auto *commands = new QHBoxLayout;
    commands->addWidget(CmdLoadFeatures);
    commands->addWidget(CmdClearFeatures);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    outer->addLayout(commands);

    // Each frame's own resize, style and font events reach eventFilter, which places its switch
    // when the frame gets its size and again whenever that changes.
    for (QGroupBox *f : {Frame1, FrameAirport, FrameCities, FrameCoast, FrameLabels, FrameRivers, Frame2})
        f->installEventFilter(this);
}

void FrmKVFeatures::connectControls()
{
    const std::pair<QCheckBox *, void (FrmKVFeatures::*)()> boxes[] = {
        {Check, &FrmKVFeatures::Check_Click},           {CheckAirports, &FrmKVFeatures::CheckAirports_Click},
        {CheckCity, &FrmKVFeatures::CheckCity_Click},   {CheckCoast, &FrmKVFeatures::CheckCoast_Click},
        {CheckLabel, &FrmKVFeatures::CheckLabel_Click}, {CheckRiver, &FrmKVFeatures::CheckRiver_Click},
        {CheckRoads, &FrmKVFeatures::CheckRoads_Click},
    };
    // A box's handler runs whenever its value changes, by the user or in code.
    for (const auto &[box, handler] : boxes)
        connect(box, &QCheckBox::toggled, this, handler);

    const std::pair<QPushButton *, void (FrmKVFeatures::*)()> buttons[] = {
        {CmdAirportCol, &FrmKVFeatures::CmdAirportCol_Click},
        {CmdCityColor, &FrmKVFeatures::CmdCityColor_Click},
        {CmdCoastsColor, &FrmKVFeatures::CmdCoastsColor_Click},
        {CmdLabelsColor, &FrmKVFeatures::CmdLabelsColor_Click},
        {CmdRiversColor, &FrmKVFeatures::CmdRiversColor_Click},
        {CmdRoadsColor, &FrmKVFeatures::CmdRoadsColor_Click},
        {CmdAirportFont, &FrmKVFeatures::CmdAirportFont_Click},
        {CmdLabelsFont, &FrmKVFeatures::CmdLabelsFont_Click},
        {CmdLoadFeatures, &FrmKVFeatures::CmdLoadFeatures_Click},
        {CmdClearFeatures, &FrmKVFeatures::CmdClearFeatures_Click},
    };
    // clicked runs the handler for a click or a key press on the focused button.
    for (const auto &[b, handler] : buttons)
        connect(b, &QPushButton::clicked, this, handler);

    const std::pair<QSlider *, void (FrmKVFeatures::*)(int)> sliders[] = {
        {SliderAirport, &FrmKVFeatures::SliderAirport_Change}, {SliderCities, &FrmKVFeatures::SliderCities_Change},
        {SliderCoasts, &FrmKVFeatures::SliderCoasts_Change},   {SliderLabels, &FrmKVFeatures::SliderLabels_Change},
        {SliderRivers, &FrmKVFeatures::SliderRivers_Change},   {SliderRoads, &FrmKVFeatures::SliderRoads_Change},
    };
    // valueChanged also fires when code moves a slider, which is why applySize checks
    // LoadingSettings.
    for (const auto &[slider, handler] : sliders)
        connect(slider, &QSlider::valueChanged, this, handler);
}

void FrmKVFeatures::Form_Load()
{
    kv::SetIcon(this, QStringLiteral("DEF"), false);
}

void FrmKVFeatures::closeEvent(QCloseEvent *event)
{
    FrmKVMain *m = kv::forms().FrmKVMain;
    // With no main window there is no switch to untick, so null is passed.
    kv::hideOnUserClose(this, event, m ? m->chkShowFeatures : nullptr);
}

bool FrmKVFeatures::eventFilter(QObject *watched, QEvent *event)
{
    // The caption's place follows the frame's font and style.
    if (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange
        || event->type() == QEvent::FontChange) {
        const std::pair<QGroupBox *, QCheckBox *> frames[] = {
            {Frame1, Check},         {FrameAirport, CheckAirports}, {FrameCities, CheckCity}, {FrameCoast, CheckCoast},
            {FrameLabels, CheckLabel}, {FrameRivers, CheckRiver},   {Frame2, CheckRoads},
        };
        // The filter watches seven frames; only the switch of the frame that got the event is
        // moved.
        for (const auto &[f, box] : frames)
            if (f == watched)
                placeOnCaptionLine(f, box);
    }
    // The event always goes on to the base class, so the frame still handles its own resize and
    // style change.
    return QWidget::eventFilter(watched, event);
}

void FrmKVFeatures::redraw()
{
    // With no main window there is nothing to redraw; the setting is already stored.
    if (FrmKVMain *m = kv::forms().FrmKVMain)
        m->RedrawMap();
}

// --- Switches ------------------------------------------------------------------

void FrmKVFeatures::applySwitch(const QCheckBox *box, int16_t &setting)
{
    // Switches are stored as -1 for on and 0 for off.
    setting = box->isChecked() ? -1 : 0;
    // During start-up the value is still stored, but the map is not drawn yet, so no redraw is
    // made.
    if (!kv::state().StartingUp)
        redraw();
}

void FrmKVFeatures::Check_Click()
{
    applySwitch(Check, settings().ShowFeatures);
}

void FrmKVFeatures::CheckAirports_Click()
{
    applySwitch(CheckAirports, settings().ShowAirports);
}

void FrmKVFeatures::CheckCity_Click()
{
    applySwitch(CheckCity, settings().ShowCities);
}

void FrmKVFeatures::CheckCoast_Click()
{
    applySwitch(CheckCoast, settings().ShowCoasts);
}

void FrmKVFeatures::CheckLabel_Click()
{
    applySwitch(CheckLabel, settings().ShowLabels);
}

void FrmKVFeatures::CheckRiver_Click()
{
    applySwitch(CheckRiver, settings().ShowRivers);
}

void FrmKVFeatures::CheckRoads_Click()
{
    applySwitch(CheckRoads, settings().ShowRoads);
}

// --- Colours and fonts ------------------------------------------------------------

void FrmKVFeatures::chooseLayerColor(QPushButton *button, int32_t &color)
{
    // The dialog starts at the stored colour rather than the button's. A cancel leaves both the
    // setting and the button as they were and makes no redraw.
    const std::optional<uint32_t> chosen = kv::dialogs().chooseColor(uint32_t(color));
    if (!chosen)
        return;
    // The setting is written before the button takes the colour, so the redraw below already sees
    // it.
    color = int32_t(*chosen);
    kv::setBackColor(button, color);
    redraw();
}

void FrmKVFeatures::CmdAirportCol_Click()
{
    chooseLayerColor(CmdAirportCol, settings().Airports_Color);
}

void FrmKVFeatures::CmdCityColor_Click()
{
    chooseLayerColor(CmdCityColor, settings().City_Color);
}

void FrmKVFeatures::CmdCoastsColor_Click()
{
    chooseLayerColor(CmdCoastsColor, settings().Coast_Color);
}

void FrmKVFeatures::CmdLabelsColor_Click()
{
    chooseLayerColor(CmdLabelsColor, settings().Labels_Color);
}

void FrmKVFeatures::CmdRiversColor_Click()
{
    chooseLayerColor(CmdRiversColor, settings().Rivers_Color);
}

void FrmKVFeatures::CmdRoadsColor_Click()
{
    chooseLayerColor(CmdRoadsColor, settings().Roads_Color);
}

void FrmKVFeatures::CmdAirportFont_Click()
{
    // A cancelled font dialog leaves the font and the map as they were.
    if (chooseFont(settings().Airports_Font))
        redraw();
}

void FrmKVFeatures::CmdLabelsFont_Click()
{
    if (chooseFont(settings().Labels_Font))
        redraw();
}

// --- Sizes ---------------------------------------------------------------------------

void FrmKVFeatures::applySize(int value, int32_t &size)
{
    // The size is stored even while settings load; only the redraw waits.
    size = value;
    // The settings load moves the sliders before anything can be drawn.
    if (!LoadingSettings)
        redraw();
}

void FrmKVFeatures::SliderAirport_Change(int value)
{
    applySize(value, settings().Airports_Size);
}

void FrmKVFeatures::SliderCities_Change(int value)
{
    applySize(value, settings().City_Size);
}

void FrmKVFeatures::SliderCoasts_Change(int value)
{
    applySize(value, settings().Coast_Size);
}

void FrmKVFeatures::SliderLabels_Change(int value)
{
    applySize(value, settings().Labels_Size);
}

void FrmKVFeatures::SliderRivers_Change(int value)
{
    applySize(value, settings().Rivers_Size);
}

void FrmKVFeatures::SliderRoads_Change(int value)
{
    applySize(value, settings().Roads_Size);
}

// --- Loading and clearing ---------------------------------------------------------------

void FrmKVFeatures::CmdLoadFeatures_Click()
{
    kv::FileDialogOptions options;
    options.title = QStringLiteral("Open terrain features file...");
    options.filter = QStringLiteral("Terrain Features Files | *.tdf");
    options.fileMustExist = true;
    const std::optional<kv::FileChoice> choice = kv::dialogs().openFile(options);
    // A cancelled dialog and an empty path both leave the layers and the map as they were.
    if (!choice || choice->path.isEmpty())
        return;

    // One box describes all bad lines: the first error is kept in full and the rest are only
    // counted, so four bad lines give firstBad plus moreBad = 3.
    std::optional<kv::TDFLineError> firstBad;
    int moreBad = 0;
    try {
        // Each feature kind read from the file is routed by layerIn to its layer in the settings.
        kv::LoadTDFFile(
            choice->path, [](kv::FeatureKind kind) -> kv::FeatureLayer & { return layerIn(settings(), kind); },
            [&](const kv::TDFLineError &error) {
                if (firstBad)
                    ++moreBad;
                else
                    firstBad = error;
            });
    } catch (const kv::FileError &error) {
        // A file that cannot be read shows the access error and skips both the bad-lines box and
        // the redraw.
        kv::showFileAccessError(error.message());
        return;
    }
    // The box comes only after the whole file has been read, so bad lines never stop the loading.
    if (firstBad)
        kv::showErrorBox(badLinesText(choice->path, *firstBad, moreBad));
    redraw();
}

void FrmKVFeatures::CmdClearFeatures_Click()
{
    kv::SettingsRecord &set = settings();
    // All six kinds are listed, so every layer layerIn can return is emptied before one redraw.
    for (kv::FeatureKind kind : {kv::FeatureKind::Airport, kv::FeatureKind::City, kv::FeatureKind::Coast,
                                 kv::FeatureKind::Label, kv::FeatureKind::River, kv::FeatureKind::Road})
        layerIn(set, kind) = kv::emptyFeatureLayer();
    redraw();
}
