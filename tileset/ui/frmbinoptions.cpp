/*
 * Builds the options dialog at its fixed designed size, fills its controls from five settings in
 * Form_Load and writes them back only from OK. The three size boxes share one validator type and
 * use the dialog as a focus filter that selects their text. The T size box and its label are
 * hidden but still loaded and stored.
 */
#include "tileset/ui/frmbinoptions.h"
#include "colormap/ui/twipsrect.h"
#include "core/programstate.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/selectalltext.h"
#include "core/ui/wholenumberbox.h"
#include "tileset/ui/tilesetcontrols.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <optional>

namespace {

// The sizes are 16-bit fields: digits only, at most 32767, empty allowed.
class SizeValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Digits are checked first so toInt only ever sees a digit string; five digits can still pass
    // the field, so 40000 is refused while 32767 is accepted. Intermediate is never returned, so a
    // keystroke that would make the text invalid is rejected outright.
    State validate(QString &input, int &) const override
    {
        // Lets the box be cleared while typing.
        if (input.isEmpty())
            return Acceptable;
        for (const QChar c : input)
            if (c < u'0' || c > u'9')
                return Invalid;
        return input.size() <= 5 && input.toInt() <= 32767 ? Acceptable : Invalid;
    }
};

// The validator is parented to the box and goes with it, the filter selects the text on focus, and
// the label is tied to the box as its buddy.
QLineEdit *sizeBox(const char *name, QGroupBox *frame, QLabel *label, const QRect &place, QObject *filter)
{
    auto *box = new QLineEdit(frame);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    box->setValidator(new SizeValidator(box));
    box->installEventFilter(filter);
    label->setBuddy(box);
    return box;
}


} // namespace

FrmBINOPtions::FrmBINOPtions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBINOPtions"));
    setWindowTitle(QStringLiteral("BIN Editor Options"));
    // A tool window with only a title and a close box, fixed at 4680 by 4350 twips.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    kv::fixWindowSize(this, QSize(kv::TwipsToPixels(4680, true), kv::TwipsToPixels(4350, false)));
    QFont bold = font();
    bold.setBold(true);

    FraSetOptions = new QGroupBox(QStringLiteral("Set Options"), this);
    FraSetOptions->setObjectName(QStringLiteral("FraSetOptions"));
    FraSetOptions->setGeometry(twipsRect(120, 240, 4335, 1695));
    FraSetOptions->setFont(bold);
    // Taken from the dialog, whose font is not bold; the children would inherit their frame's bold
    // font, so the loops set this one on them.
    QFont plain = font();
    chkAutomaticallyCorrect = new QCheckBox(QStringLiteral("Automatically correct L2 Tile numbers"), FraSetOptions);
    chkAutomaticallyCorrect->setObjectName(QStringLiteral("chkAutomaticallyCorrect"));
    chkAutomaticallyCorrect->setGeometry(twipsRect(240, 240, 3975, 255));
    Label1 = tilesetui::label("Label1", QStringLiteral("Default Insert Set:"), FraSetOptions, twipsRect(240, 600, 3975, 195));
    OptAfterSelected_0 = new QRadioButton(QStringLiteral("After Selected Set"), FraSetOptions);
    OptAfterSelected_0->setObjectName(QStringLiteral("OptAfterSelected_0"));
    OptAfterSelected_0->setGeometry(twipsRect(240, 840, 3975, 255));
    OptAfterSelected_1 = new QRadioButton(QStringLiteral("Before Selected Set"), FraSetOptions);
    OptAfterSelected_1->setObjectName(QStringLiteral("OptAfterSelected_1"));
    OptAfterSelected_1->setGeometry(twipsRect(240, 1080, 3975, 255));
    for (QWidget *w : std::initializer_list<QWidget *>{chkAutomaticallyCorrect, Label1, OptAfterSelected_0,
                                                       OptAfterSelected_1})
        w->setFont(plain);

    FraPictureOptions = new QGroupBox(QStringLiteral("Picture Options"), this);
    FraPictureOptions->setObjectName(QStringLiteral("FraPictureOptions"));
    FraPictureOptions->setGeometry(twipsRect(120, 2040, 4335, 1455));
    FraPictureOptions->setFont(bold);
    lblMTile = tilesetui::label("lblMTile", QStringLiteral("M Tile Size (Default 64px)"), FraPictureOptions,
                           twipsRect(240, 360, 1995, 195));
    lblLTile = tilesetui::label("lblLTile", QStringLiteral("L Tile Size (Default 32px)"), FraPictureOptions,
                           twipsRect(240, 645, 1995, 195));
    lblTTile = tilesetui::label("lblTTile", QStringLiteral("T Tile Size (Default 16px)"), FraPictureOptions,
                           twipsRect(240, 930, 1995, 195));
    txtM = sizeBox("txtM", FraPictureOptions, lblMTile, twipsRect(2280, 315, 495, 285), this);
    txtL = sizeBox("txtL", FraPictureOptions, lblLTile, twipsRect(2280, 600, 495, 285), this);
    txtT = sizeBox("txtT", FraPictureOptions, lblTTile, twipsRect(2280, 885, 495, 285), this);
    for (QWidget *w : std::initializer_list<QWidget *>{lblMTile, lblLTile, lblTTile, txtM, txtL, txtT})
        w->setFont(plain);
    // The T size is not offered, yet its box still carries the stored value, so OK writes it back
    // as it was.
    lblTTile->hide();
    txtT->hide();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(1245, 3720, 990, 360));
    // Enter presses OK.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(2445, 3720, 990, 360));
    connect(cmdOK, &QPushButton::clicked, this, &FrmBINOPtions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject); // Esc and the close box reject too
    // Runs last, once every control it fills exists.
    Form_Load();
}

void FrmBINOPtions::Form_Load()
{
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    const kv::SettingsRecord &s = kv::state().Settings;
    // Any nonzero flag counts as set; exactly one radio button is checked, After Selected Set for
    // a nonzero Def_Insert_After.
    chkAutomaticallyCorrect->setChecked(s.Auto_L2 != 0);
    (s.Def_Insert_After ? OptAfterSelected_0 : OptAfterSelected_1)->setChecked(true);
    txtL->setText(QString::number(s.L_Tile));
    txtM->setText(QString::number(s.M_Tile));
    txtT->setText(QString::number(s.T_Tile));
}

void FrmBINOPtions::cmdOK_Click()
{
    // The sizes are kept in the settings file and used for every texture
    // made: an emptied box is refused, the dialog stays open to correct it.
    const struct {
        QLineEdit *box;
        const char *field;
    } sizes[] = {{txtL, "L Tile Size"}, {txtM, "M Tile Size"}, {txtT, "T Tile Size"}};
    // The boxes take only digits up to 32767; a settings file may have put
    // in any other 16-bit value.
    std::optional<int64_t> read[3];
    // Boxes are read in L, M, T order and the first refused one ends the click, so no setting
    // changes until all three have been read.
    for (int i = 0; i < 3; ++i) {
        read[i] = kv::wholeNumberInBox(sizes[i].box, QString::fromLatin1(sizes[i].field), INT16_MIN, INT16_MAX);
        if (!read[i])
            return;
    }
    kv::SettingsRecord &s = kv::state().Settings;
    // Flags are stored as -1 for set and 0 for clear, which Form_Load reads back as nonzero and
    // zero.
    s.Auto_L2 = chkAutomaticallyCorrect->isChecked() ? -1 : 0;
    s.Def_Insert_After = OptAfterSelected_0->isChecked() ? -1 : 0;
    // The range given to wholeNumberInBox makes these narrowing casts exact.
    s.L_Tile = int16_t(*read[0]);
    s.M_Tile = int16_t(*read[1]);
    s.T_Tile = int16_t(*read[2]);
    accept();
}

bool FrmBINOPtions::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus-in on a line edit is acted on; the event still goes on to the base class.
    if (auto *box = qobject_cast<QLineEdit *>(watched); box && event->type() == QEvent::FocusIn)
        kv::SelectAllText(box);
    return QDialog::eventFilter(watched, event);
}
