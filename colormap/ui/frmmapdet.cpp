/*
 * Provides the modal dialog that edits one palette entry's red, green, blue and alpha as decimal
 * bytes. The constructor fills four boxes from that entry in the program state's colour map and
 * hooks one DigitKeyFilter to all of them. OK converts the boxes through byteOfBox and hands the
 * values back in frmMAPDet's static fields rather than writing the palette. The caller reads
 * DetailResultIndex after the dialog ends to tell OK from a cancel.
 */
#include "colormap/ui/frmmapdet.h"
#include "core/programstate.h"
#include "core/ui/coolicon.h"
#include "core/ui/wholenumberbox.h"
#include "colormap/ui/twipsrect.h"
#include "core/ui/forms.h"
#include "platform/units.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool DigitKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const QString text = static_cast<QKeyEvent *>(event)->text();
    if (text.isEmpty() || text == QLatin1String("\t") || text == QLatin1String("\r") || text == QLatin1String("\x1b"))
        return false; // moves, confirms or cancels; types nothing
    const QChar c = text.at(0);
    // A text of more than one character is blocked whole, even when every character is a digit.
    return !(text.size() == 1 && ((c >= u'0' && c <= u'9') || c == u'\b'));
}

std::optional<uint8_t> byteOfBox(QLineEdit *box, const QString &field)
{
    const std::optional<int64_t> value = kv::wholeNumberInBox(box, field, 0, UINT8_MAX);
    return value ? std::optional<uint8_t>(uint8_t(*value)) : std::nullopt;
}

frmMAPDet::frmMAPDet(uint8_t entryIndex, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), EntryIndex(entryIndex)
{
    setObjectName(QStringLiteral("frmMAPDet"));
    setModal(true);
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    kv::fixWindowSize(this, QSize(kv::TwipsToPixels(2430, true), kv::TwipsToPixels(2025, false)));
    setWindowTitle(QStringLiteral("Palete Details - #:%1").arg(EntryIndex));

    auto *filter = new DigitKeyFilter(this);
    const kv::PaletteEntry &e = kv::state().ColorMap.Palette[EntryIndex];
    const char *labels[4] = {"RED:", "GREEN:", "BLUE:", "ALPHA:"};
    const uint8_t values[4] = {e.R, e.G, e.B, e.A};
    const int tops[4] = {225, 480, 720, 975};
    QLineEdit *boxes[4];
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QString::fromLatin1(labels[i]), this);
        label->setGeometry(twipsRect(360, tops[i], 800, 285));
        boxes[i] = new QLineEdit(QString::number(values[i]), this);
        boxes[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        boxes[i]->setGeometry(twipsRect(1200, tops[i], 735, 285));
        boxes[i]->installEventFilter(filter);
        label->setBuddy(boxes[i]);
    }
    Text1 = boxes[0];
    Text2 = boxes[1];
    Text3 = boxes[2];
    Text4 = boxes[3];

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(120, 1440, 975, 375));
    // Enter in any box presses OK; CANCEL is kept from becoming the default button when it has the
    // focus.
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("CANCEL"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(1320, 1440, 975, 375));
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &frmMAPDet::Command1_Click);
    // Cancel goes through the overridden reject, the same path Escape and closing the window take,
    // so each of them leaves -1.
    connect(Command2, &QPushButton::clicked, this, &frmMAPDet::reject);
}

void frmMAPDet::Command1_Click()
{
    const std::pair<QLineEdit *, const char *> boxes[4] = {
        {Text1, "RED"}, {Text2, "GREEN"}, {Text3, "BLUE"}, {Text4, "ALPHA"}};
    uint8_t values[4] = {};
    // The boxes are checked in order and the first bad one ends the loop, so nothing is handed
    // back unless all four hold bytes.
    for (int i = 0; i < 4; ++i) {
        const std::optional<uint8_t> v = byteOfBox(boxes[i].first, QString::fromLatin1(boxes[i].second));
        if (!v)
            return; // open for the correction; nothing taken
        values[i] = *v;
    }
    DetailResultIndex = EntryIndex;
    DetailResult = {values[0], values[1], values[2], values[3]};
    accept();
}

void frmMAPDet::reject()
{
    DetailResultIndex = -1;
    QDialog::reject();
}
