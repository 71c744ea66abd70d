#include "rebuild/ui/frmkvrebiuldtheater.h"

#include "core/programstate.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "mapview/ui/frmkvmap.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FrmKVRebiuldTheater::FrmKVRebiuldTheater(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVRebiuldTheater"));
    setWindowTitle(QStringLiteral("Rebuild Entire Theater"));
    setAttribute(Qt::WA_DeleteOnClose);
    kv::SetIcon(this, QStringLiteral("DEF"), false);

    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAccessibleName(QStringLiteral("Exit"));
    connect(cmdExit, &QPushButton::clicked, this, &FrmKVRebiuldTheater::cmdExit_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    auto *main = new QVBoxLayout(this);
    main->addStretch(1);
    main->addLayout(buttons);
}

void FrmKVRebiuldTheater::cmdExit_Click()
{
    close();
}

void FrmKVRebiuldTheater::closeEvent(QCloseEvent *event)
{
    // Back to the map editor, which draws nothing new here: the map is as
    // it was when the tool opened.
    const kv::Forms &f = kv::forms();
    if (!kv::state().Exiting && f.FrmKVMain) {
        f.FrmKVMain->show();
        if (f.FrmKVMap)
            f.FrmKVMap->RestoreChildWindows();
    }
    event->accept();
}
