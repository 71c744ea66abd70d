/*
 * Builds the About dialog in code. A group box holds the window icon, a bold title, a wrapped
 * description and a second, empty image label, and an OK button closes the dialog.
 * WA_DeleteOnClose makes the dialog free itself when closed, so a caller must not use its pointer
 * after that. The size is fixed to what the layout asks for, at least 360 pixels wide.
 */
#include "core/ui/frmabout.h"
#include "core/ui/forms.h"
#include "core/version.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmAbout::FrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // With no icon of its own, the dialog's windowIcon is the application's, which SetIcon sets at
    // start-up.
    Image1->setPixmap(windowIcon().pixmap(48, 48));
    Image2 = new QLabel(Frame1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    // The title's font is 1.4 times the default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    Label1->setFont(big);
    Label2 = new QLabel(Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setText(QStringLiteral(
        "A terrain editor for the theaters of the Falcon 4.0 flight simulator: "
        "post maps, tile sets, tile textures, colour maps and level files."));

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleName(QStringLiteral("Close"));
    connect(Command1, &QPushButton::clicked, this, &FrmAbout::Command1_Click);

    auto *inner = new QHBoxLayout(Frame1);
    inner->addWidget(Image1, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(Label1);
    texts->addWidget(Label2);
    texts->addWidget(Image2);
    inner->addLayout(texts, 1);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    outer->addWidget(Command1, 0, Qt::AlignRight);
    setMinimumWidth(360);
    // adjustSize first, so that size() is what the layout asks for when it is fixed.
    adjustSize();
    kv::fixWindowSize(this, size());

    // Runs after the controls exist, because it writes into Label1.
    Form_Load();
}

void FrmAbout::Form_Load()
{
    // The title shows the program name and the version text.
    Label1->setText(QStringLiteral("Kelvane v") + kv::versionText());
}

void FrmAbout::Command1_Click()
{
    close();
}
