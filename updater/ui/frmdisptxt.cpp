/*
 * Builds a fixed-size modal dialog with a read-only, non-wrapping text box and a Close button, and
 * fills the box from a file on demand. OpenTxtFile can be called again on the same dialog, because
 * it clears the box first.
 */
#include "updater/ui/frmdisptxt.h"

#include "core/ui/forms.h"
#include "platform/fileerror.h"
#include "colormap/ui/twipsrect.h"
#include "platform/units.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

frmDispTxt::frmDispTxt(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDispTxt"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(QFont(QStringLiteral("Tahoma")));
    setModal(true);
    kv::fixWindowSize(this, QSize(kv::TwipsToPixels(8535, true), kv::TwipsToPixels(6720, false)));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Read me"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setGeometry(twipsRect(120, 120, 8295, 6015));

    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(3772, 6240, 990, 360));
    connect(Command1, &QPushButton::clicked, this, &frmDispTxt::Command1_Click);
}

void frmDispTxt::OpenTxtFile(const QString &path)
{
    Text1->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw kv::FileError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    QString text;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // Each byte becomes one character through Latin-1. Every line, including a last one
        // without a line end, gets CR LF, whatever ending the file used.
        text += QString::fromLatin1(line) + QStringLiteral("\r\n");
    }
    // atEnd also turns true after a read error, so the error is checked once the loop ends instead
    // of trusting the text gathered.
    if (file.error() != QFileDevice::NoError)
        throw kv::FileError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    Text1->setPlainText(text);
}

void frmDispTxt::Command1_Click()
{
    close();
}
