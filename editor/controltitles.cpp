/*
 * Works out the captions, titles and back colour the main control window shows from the mode, the
 * Shift state and the changed flags; titles carry a single leading "*" as the change mark.
 */
#include "editor/controltitles.h"
#include "core/version.h"

namespace kv {

namespace {

const QString kMark = QStringLiteral("*");

QString marked(const QString &title, bool mark)
{
    return mark ? kMark + title : title;
}

} // namespace

QString mainControlTitle(bool l0Mode, bool mark)
{
    QString title = QStringLiteral("Kelvane v") + versionText();
    if (l0Mode)
        title += QStringLiteral(" - L0/ELV MODE");
    return marked(title, mark);
}

QString mapWindowTitle(const QString &lFilename, bool mark)
{
    return marked(lFilename, mark);
}

QString withChangeMark(const QString &title)
{
    return title.startsWith(kMark) ? title : kMark + title;
}

QString withoutChangeMark(const QString &title)
{
    // Only one character is taken off, so "**t" becomes "*t".
    return title.startsWith(kMark) ? title.mid(1) : title;
}

SaveButtonState saveButtonState(bool saveAsMode, bool l0Mode, bool l0Changed, bool l2Changed)
{
    // Save-as is enabled whatever the changed flags; otherwise only the current mode's flag
    // counts.
    if (saveAsMode)
        return {l0Mode ? QStringLiteral("Save L0/ELV as...") : QStringLiteral("Save L2 as..."), true};
    if (l0Mode)
        return {QStringLiteral("Save L0/ELV"), l0Changed};
    return {QStringLiteral("Save L2"), l2Changed};
}

QString exportButtonCaption(bool saveAsMode)
{
    return saveAsMode ? QStringLiteral("Export TDFs") : QStringLiteral("Export");
}

int32_t modeBackColor(bool l0Mode)
{
    return l0Mode ? kL0ModeColor : kL2ModeColor;
}

bool takesModeColor(const QString &objectName)
{
    // "chkShowGrid" matches "CHK" because the test ignores case.
    for (const char *prefix : {"FRA", "CHK", "LAB"})
        if (objectName.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace kv
