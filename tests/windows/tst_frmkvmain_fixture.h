#pragma once
// The map editor as the program shows it after loading a theater: the
// settings read (defaults), the start-up window's load run on a small
// theater, the main control window shown. Redraws the main control window
// asks for are counted through its mapRedrawn signal.
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvmain.h"
#include "mapview/ui/frmkvmap.h"
#include "tests/fixtures/theaterbuilder.h"
#include "tests/windows/programfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace kv::test {

class LoadedEditor {
public:
    // beforeLoad runs once the settings are read, before the load.
    explicit LoadedEditor(int mapWidth = 64, const std::function<void()> &beforeLoad = {})
    {
        theater = kv::fixtures::buildDefaultTheater(run.scratch(QStringLiteral("theater")), mapWidth);
        kv::state().StartingUp = -1;
        Module1::LoadSettings();
        // No update question and no version check.
        kv::state().Settings.Auto_Check_for_Updates = 0;
        main = kv::forms().FrmKVMain;
        map = kv::forms().FrmKVMap;
        redraws = std::make_unique<QSignalSpy>(main, &FrmKVMain::mapRedrawn);
        if (beforeLoad)
            beforeLoad();
        auto *startUp = new FrmStartUp;
        kv::forms().FrmStartUp = startUp;
        startUp->show();
        startUp->Text1->setText(theater.L2Path);
        startUp->Text2->setText(theater.TextureBinPath);
        startUp->Text4->setText(theater.MapPath);
        startUp->Text5->setText(theater.DdsFolder);
        QTest::mouseClick(startUp->CmdShowTheater, Qt::LeftButton);
        flushDeletes();
        switchesSetByTheLoad = QList<QCheckBox *>{main->chkShowGrid, main->chkShowExport, main->chkShowHeights,
                                                  main->chkShowSegments, main->chkShowAreas};
        switchesSetByTheLoad.removeIf([](const QCheckBox *b) { return !b->isChecked(); });
        redrawsDuringTheLoad = int(redraws->count());
        redraws->clear();
    }

    bool loaded() const
    {
        return main && map && main->isVisible() && kv::state().MapWidth == theater.MapWidth
               && !kv::state().StartingUp;
    }

    ProgramRun run;
    kv::fixtures::Theater theater;
    FrmKVMain *main = nullptr;
    FrmKVMap *map = nullptr;
    std::unique_ptr<QSignalSpy> redraws;
    int redrawsDuringTheLoad = 0;
    QList<QCheckBox *> switchesSetByTheLoad; // overlay switches ticked from the settings
};

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// A check box takes the click on its box, which a wide box does not have
// in its middle.
inline void click(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace kv::test
