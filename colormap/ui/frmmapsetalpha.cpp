/*
 * A small modal dialog that reads one alpha value and hands it to the owning frmMAPMain through
 * its AlphaResult before closing. OK checks the box with byteOfBox and only then sets AlphaResult
 * and accepts. Cancel, Escape and closing the window all end in the overridden reject, which sets
 * AlphaResult to -1.
 */
#include "colormap/ui/frmmapsetalpha.h"
#include "colormap/ui/frmmapdet.h"
#include "colormap/ui/frmmapmain.h"
#include "core/ui/coolicon.h"
#include "colormap/ui/twipsrect.h"
#include "core/ui/forms.h"
#include "platform/units.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmMAPSetAlpha::frmMAPSetAlpha(frmMAPMain *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner)
{
    setObjectName(QStringLiteral("frmMAPSetAlpha"));
    setModal(true);
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    setWindowTitle(QStringLiteral("Set Alpha"));
    // The size is given in twips and converted per axis: true for the horizontal one, false for
    // the vertical, as twipsRect does.
    kv::fixWindowSize(this, QSize(kv::TwipsToPixels(2295, true), kv::TwipsToPixels(1500, false)));

    auto *label = new QLabel(QStringLiteral("Set Common Alpha (0-255)"), this);
    label->setGeometry(twipsRect(240, 120, 1935, 285));
    Text1 = new QLineEdit(QStringLiteral("255"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(240, 480, 735, 285));
    Text1->installEventFilter(new DigitKeyFilter(this));
    label->setBuddy(Text1);

    // Neither is the default nor the cancel button.
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(240, 960, 735, 375));
    Command1->setAutoDefault(false);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(1320, 960, 735, 375));
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &frmMAPSetAlpha::Command1_Click);
    // Cancel is wired to the overridden reject, so it answers -1 like Escape and closing.
    connect(Command2, &QPushButton::clicked, this, &frmMAPSetAlpha::reject);
}

void frmMAPSetAlpha::Command1_Click()
{
    // Only a value that byteOfBox turns into a byte reaches AlphaResult, so the owner sees 0 to
    // 255 or -1.
    const std::optional<uint8_t> alpha = byteOfBox(Text1, QStringLiteral("Common Alpha"));
    if (!alpha)
        return; // open for the correction
    // This is set before accept(), because the owner reads AlphaResult as soon as exec() returns.
    m_owner->AlphaResult = *alpha;
    accept();
}

void frmMAPSetAlpha::reject()
{
    // The owner keeps AlphaResult between dialogs and does not reset it before exec(), so a cancel
    // must write -1 here or an earlier answer would be applied again.
    m_owner->AlphaResult = -1;
    QDialog::reject();
}
