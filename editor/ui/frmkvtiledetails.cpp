/*
 * Modal editor for the five fields of one post. showPost fills the boxes, the event filter blocks
 * typed characters a field does not accept, and change handlers reset values that are too high.
 * Update passes all five texts to kv::storePostTexts, which writes PostEditBuffer, and on success
 * emits L0NeedSave or L2NeedSave, sets PostEditAccepted and accepts. Every other way of ending
 * goes through done and leaves PostEditAccepted false. In L0 mode only the elevation box is
 * editable; the other boxes hold a fixed "0".
 */
#include "editor/ui/frmkvtiledetails.h"

#include "core/ui/coolicon.h"
#include "core/ui/selectalltext.h"
#include "editor/postdetails.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kv::PostField;

FrmKVTileDetails::FrmKVTileDetails(bool L0Mode, QWidget *parent)
    : QDialog(parent), m_l0Mode(L0Mode)
{
    setObjectName(QStringLiteral("FrmKVTileDetails"));
    setWindowTitle(QStringLiteral("Tile Details"));
    setModal(true);
    // Sizable, with a close box but no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout;
    // Slot tables that let the loop fill the named members; their order must match box().
    QLabel **labelSlots[kv::kPostFieldCount] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    QLineEdit **boxSlots[kv::kPostFieldCount] = {&Text1, &Text2, &Text3, &Text4, &Text5};
    for (int i = 0; i < kv::kPostFieldCount; ++i) {
        auto *label = new QLabel(kv::postFieldCaption(PostField(i)), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto *text = new QLineEdit(this);
        text->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        label->setBuddy(text);
        text->installEventFilter(this);
        grid->addWidget(label, i, 0);
        grid->addWidget(text, i, 1);
        *labelSlots[i] = label;
        *boxSlots[i] = text;
    }
    // Text1 (tile) has no change handler, so it gets no too-high reset.
    connect(Text2, &QLineEdit::textChanged, this, &FrmKVTileDetails::Text2_Change);
    connect(Text3, &QLineEdit::textChanged, this, &FrmKVTileDetails::Text3_Change);
    connect(Text4, &QLineEdit::textChanged, this, &FrmKVTileDetails::Text4_Change);
    connect(Text5, &QLineEdit::textChanged, this, &FrmKVTileDetails::Text5_Change);

    Command2 = new QPushButton(QStringLiteral("Update"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Neither button answers Enter: a typed Return is not one of the boxes' keys.
    Command2->setAutoDefault(false);
    Command1->setAutoDefault(false);
    connect(Command2, &QPushButton::clicked, this, &FrmKVTileDetails::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmKVTileDetails::Command1_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addStretch(1);
    outer->addLayout(buttons);

    Form_Load();
}

void FrmKVTileDetails::Form_Load()
{
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    // A new use starts unconfirmed, whatever an earlier use left behind.
    PostEditAccepted = false;
    if (m_l0Mode) {
        // In L0 mode these boxes stay "0" and disabled, and showPost never overwrites them.
        for (QLineEdit *text : {Text1, Text3, Text4, Text5}) {
            text->setText(QStringLiteral("0"));
            text->setEnabled(false);
        }
    }
}

void FrmKVTileDetails::showPost(const kv::LxPost &post)
{
    // In L0 mode only the elevation field is taken from the post.
    for (int i = 0; i < kv::kPostFieldCount; ++i)
        if (!m_l0Mode || PostField(i) == PostField::Elevation)
            box(i)->setText(kv::postFieldText(post, PostField(i)));
}

QLineEdit *FrmKVTileDetails::box(int field) const
{
    QLineEdit *const boxes[kv::kPostFieldCount] = {Text1, Text2, Text3, Text4, Text5};
    // field is not checked and must be 0 to kPostFieldCount-1.
    return boxes[field];
}

int FrmKVTileDetails::fieldOf(const QObject *watched) const
{
    for (int i = 0; i < kv::kPostFieldCount; ++i)
        if (box(i) == watched)
            return i;
    return -1;
}

bool FrmKVTileDetails::eventFilter(QObject *watched, QEvent *event)
{
    const int field = fieldOf(watched);
    // Objects that are not one of the five boxes get default handling.
    if (field < 0)
        return QDialog::eventFilter(watched, event);

    if (event->type() == QEvent::FocusIn) {
        kv::SelectAllText(box(field));
    } else if (event->type() == QEvent::KeyPress) {
        // Typed characters outside the box's set are dropped before the box
        // sees them; editing and navigation keys (no printable text) pass.
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        for (QChar c : typed)
            if (c.isPrint() && !kv::postBoxAcceptsKey(PostField(field), c))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmKVTileDetails::resetIfTooHigh(int field)
{
    QLineEdit *text = box(field);
    // If the helper returns a different text, the box takes it; that setText raises textChanged
    // again, and a second pass finds the text unchanged.
    const QString after = kv::postBoxTextAfterChange(PostField(field), text->text());
    if (after != text->text())
        text->setText(after);
}

void FrmKVTileDetails::Text2_Change() { resetIfTooHigh(int(PostField::Elevation)); }
void FrmKVTileDetails::Text3_Change() { resetIfTooHigh(int(PostField::Palette)); }
void FrmKVTileDetails::Text4_Change() { resetIfTooHigh(int(PostField::X1)); }
void FrmKVTileDetails::Text5_Change() { resetIfTooHigh(int(PostField::X2)); }

void FrmKVTileDetails::Command2_Click()
{
    const kv::PostTexts texts{Text1->text(), Text2->text(), Text3->text(), Text4->text(),
                              Text5->text()};
    // A refusal names the failing field, and the buffer is left to storePostTexts whether or not
    // it refuses.
    if (const auto refused = kv::storePostTexts(texts, PostEditBuffer)) {
        kv::showPostFieldRefused(*refused);
        box(int(refused->field))->setFocus(); // selects the text to correct
        return;
    }
    // The signal tells the receiver which layer has changed.
    if (m_l0Mode)
        emit L0NeedSave();
    else
        emit L2NeedSave();
    // Set before accept, because accept goes through done with Accepted, which leaves the flag as
    // it is.
    PostEditAccepted = true;
    accept();
}

void FrmKVTileDetails::Command1_Click()
{
    PostEditAccepted = false;
    // reject routes through done as well, which clears the flag again.
    reject();
}

void FrmKVTileDetails::done(int result)
{
    // The close box, Esc and Close all end here unconfirmed.
    if (result != QDialog::Accepted)
        PostEditAccepted = false;
    QDialog::done(result);
}
