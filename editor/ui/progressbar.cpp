/*
 * Drives PB3 on the main control window through its PBMin, PBRange and SetPB3; bar() yields
 * nothing without a main window or a PB3, so the calls then only run the pending events.
 */
#include "editor/ui/progressbar.h"

#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"

#include <QCoreApplication>

namespace kv {

namespace {

::FrmKVMain *bar()
{
    ::FrmKVMain *m = forms().FrmKVMain;
    return m && m->PB3 ? m : nullptr;
}

} // namespace

void startBar(int32_t min, int32_t range)
{
    if (::FrmKVMain *m = bar()) {
        m->PBMin = min;
        m->PBRange = range;
        m->SetPB3(min);
        m->PB3->show();
    }
}

void stepBar(int32_t value)
{
    if (::FrmKVMain *m = bar())
        m->SetPB3(value);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void endBar()
{
    if (::FrmKVMain *m = bar())
        m->PB3->hide();
}

Progress barProgress()
{
    startBar(0, 100);
    // Percentages are truncated to whole steps, e.g. 42.9 moves PB3 to 42.
    return Progress{[](double percent) { stepBar(int32_t(percent)); }, {}};
}

} // namespace kv
