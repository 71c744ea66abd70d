// The palette commands of the colour map editor: one entry, all entries,
// the flashing of a located entry and the palette files.
#include "colormap/mapheader.h"
#include "colormap/mdlmap.h"
#include "colormap/ui/frmmapdet.h"
#include "colormap/ui/frmmapmain.h"
#include "colormap/ui/frmmapsetalpha.h"
#include "core/numtext.h"
#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"

#include <QPushButton>
#include <QTimer>

namespace {

// Command3_Click and Command4_Click pick the format by the filter's place in this list: 1 ACT, 2
// PAL, any other Bitmap.
const QString kPaletteFilter = QStringLiteral("ACT File (*.act)|*.act|PAL File (*.pal)|*.pal|Bitmap (*.bmp)|*.bmp");

// Only R, G and B make up the colour code; the alpha plays no part in a button's colour.
int32_t entryColor(const kv::PaletteEntry &e)
{
    return mdlMAP::RGBToColor(e.R, e.G, e.B);
}

} // namespace

// The tip is built from the stored entry, alpha included, and not from the button. Any change to
// an entry needs this call, even one of alpha alone as in Command5_Click.
void frmMAPMain::refreshTip(int index)
{
    Command1.at(index)->setToolTip(kv::paletteEntryTip(index, kv::state().ColorMap.Palette[std::size_t(index)]));
}

// Keeps the stored entry, the button's back colour and its tip in step. Every palette edit in this
// file goes through here, apart from the alpha change.
void frmMAPMain::setEntry(int index, const kv::PaletteEntry &entry)
{
    kv::state().ColorMap.Palette[std::size_t(index)] = entry;
    kv::setBackColor(Command1.at(index), entryColor(entry));
    refreshTip(index);
}

void frmMAPMain::setPalette(const kv::Palette &palette)
{
    for (int i = 0; i < 256; ++i)
        setEntry(i, palette[std::size_t(i)]);
}

// The copy starts from the stored palette, so alpha comes from the colour map while R, G and B
// come from each button. Command3_Click stops any flash first, or a flashing button would give its
// inverse colour.
kv::Palette frmMAPMain::buttonPalette() const
{
    kv::Palette palette = kv::state().ColorMap.Palette;
    for (int i = 0; i < 256; ++i) {
        int32_t R = 0, G = 0, B = 0;
        mdlMAP::ColorToRGB(kv::backColor(Command1.at(i)), R, G, B);
        kv::PaletteEntry &e = palette[std::size_t(i)];
        e.R = uint8_t(R);
        e.G = uint8_t(G);
        e.B = uint8_t(B);
    }
    return palette;
}

// --- One entry --------------------------------------------------------------

bool frmMAPMain::colorChosen()
{
    // The dialog opens on m_lastDialogColor. The top byte of the answer is masked off, so only the
    // 24 colour bits are kept; a cancel leaves the last colour as it was.
    const std::optional<uint32_t> chosen = kv::dialogs().chooseColor(uint32_t(m_lastDialogColor));
    if (chosen)
        m_lastDialogColor = int32_t(*chosen & 0xFFFFFF);
    return chosen.has_value();
}

// R, G and B come from the last dialog colour; the given entry's A passes through unchanged.
kv::PaletteEntry frmMAPMain::withLastDialogColor(kv::PaletteEntry entry) const
{
    int16_t R = 0, G = 0, B = 0;
    ColorCodeToRGB(m_lastDialogColor, R, G, B);
    entry.R = uint8_t(R);
    entry.G = uint8_t(G);
    entry.B = uint8_t(B);
    return entry;
}

// The button's colour seeds the dialog, so it opens on the entry being edited. StopFlashing makes
// sure that colour is the real one, not the inverse. A cancel changes nothing and flags no save.
void frmMAPMain::Command1_Click(int index)
{
    StopFlashing();
    QPushButton *button = Command1.at(index);
    m_lastDialogColor = kv::backColor(button);
    if (!colorChosen())
        return;
    setEntry(index, withLastDialogColor(kv::state().ColorMap.Palette[std::size_t(index)]));
    MAPNeedSave();
}

// frmMAPDet answers through its static members, with DetailResultIndex -1 for no change. The entry
// written is the one DetailResultIndex names, not necessarily index.
void frmMAPMain::Command1_RightDown(int index)
{
    StopFlashing();
    frmMAPDet details(uint8_t(index), this);
    details.exec();
    if (frmMAPDet::DetailResultIndex == -1)
        return;
    setEntry(frmMAPDet::DetailResultIndex, frmMAPDet::DetailResult);
    MAPNeedSave();
}

// --- All entries ------------------------------------------------------------

void frmMAPMain::Command2_Click()
{
    // Unlike Command1_Click, the dialog starts from the last chosen colour rather than from a
    // button. Every entry then gets that colour, and each keeps its own alpha.
    StopFlashing();
    if (!colorChosen())
        return;
    kv::Palette palette = kv::state().ColorMap.Palette;
    for (kv::PaletteEntry &e : palette)
        e = withLastDialogColor(e);
    setPalette(palette);
    MAPNeedSave();
}

void frmMAPMain::Command5_Click()
{
    frmMAPSetAlpha dialog(this);
    dialog.exec();
    // The dialog sets AlphaResult: -1 on a cancel, otherwise 0 to 255. Alpha does not show on the
    // buttons, so only the entries and their tips change.
    if (AlphaResult == -1)
        return;
    for (int i = 0; i < 256; ++i) {
        kv::state().ColorMap.Palette[std::size_t(i)].A = uint8_t(AlphaResult);
        refreshTip(i);
    }
    MAPNeedSave();
}

// --- Palette files ----------------------------------------------------------

std::optional<kv::FileChoice> frmMAPMain::paletteFileChosen(bool open)
{
    // Open and save share these options, both fileMustExist false and overwritePrompt true.
    kv::FileDialogOptions options;
    options.filter = kPaletteFilter;
    options.filterIndex = m_paletteFileType;
    options.fileName = m_paletteFileName;
    options.fileMustExist = false;
    options.overwritePrompt = true;
    const std::optional<kv::FileChoice> choice = open ? kv::dialogs().openFile(options)
                                                      : kv::dialogs().saveFile(options);
    // The type and path are remembered only when a file is chosen, so a cancel keeps the previous
    // choice for the next dialog.
    if (choice) {
        m_paletteFileType = choice->filterIndex;
        m_paletteFileName = choice->path;
    }
    return choice;
}

void frmMAPMain::Command3_Click()
{
    StopFlashing();
    // The palette is taken from the buttons, after StopFlashing has given any flashing button its
    // real colour back.
    const kv::Palette palette = buttonPalette();
    const std::optional<kv::FileChoice> choice = paletteFileChosen(false);
    if (!choice)
        return;
    try {
        // The type chosen decides the format, whatever the name says.
        if (choice->filterIndex == 1)
            kv::SaveAct(choice->path, palette);
        else if (choice->filterIndex == 2)
            kv::SavePal(choice->path, palette);
        else
            kv::SavePaletteBmp(choice->path, palette);
    } catch (const kv::FileError &e) {
        // A failed write changes nothing in the colour map, so no save is flagged.
        showError(e.message());
    }
}

void frmMAPMain::Command4_Click()
{
    StopFlashing();
    const std::optional<kv::FileChoice> choice = paletteFileChosen(true);
    if (!choice)
        return;
    const kv::Palette &current = kv::state().ColorMap.Palette;
    kv::Palette palette;
    try {
        if (choice->filterIndex == 1)
            palette = kv::LoadAct(choice->path, current);
        else if (choice->filterIndex == 2)
            palette = kv::LoadPal(choice->path);
        else
            palette = kv::LoadPaletteBmp(choice->path, current);
    } catch (const kv::FileError &e) {
        showError(e.message());
        // Returning here, before setPalette, leaves the whole colour map as it was when a load
        // fails.
        return;
    }
    setPalette(palette);
    MAPNeedSave();
}

// --- Flashing ---------------------------------------------------------------

QPushButton *frmMAPMain::flashButton() const
{
    // Gives nullptr for any index outside the buttons, such as -1 before the first flash, and
    // every caller checks for it.
    return m_flashIndex >= 0 && m_flashIndex < Command1.size() ? Command1.at(m_flashIndex) : nullptr;
}

void frmMAPMain::StopFlashing()
{
    // When no flash is running this does nothing. That keeps a stale m_flashColor from being
    // written over a button edited since its flash ended.
    if (!m_flashTimer->isActive())
        return;
    m_flashTimer->stop();
    m_flashInverse = false;
    if (QPushButton *button = flashButton())
        kv::setBackColor(button, m_flashColor);
}

void frmMAPMain::StartFlashing(int16_t index, int16_t seconds, int16_t interval)
{
    // A flash still running gives its button its colour back first.
    StopFlashing();
    if (seconds == -1)
        seconds = 3;
    // No interval of 0 or below: it would divide by zero or never tick.
    if (interval <= 0)
        interval = 500;
    m_flashTimer->setInterval(interval);
    // With interval 500 and seconds 3, 1000 / 500 is 2 ticks a second, so the limit is 6. With
    // interval 300, 3.33 rounds to 3, giving a limit of 9. A seconds of 0 toggles once. Any
    // seconds below 0 other than -1 makes the limit negative, and the first tick only restores.
    m_flashLimit = int32_t(kv::roundHalfEven(1000.0 / interval)) * seconds;
    m_flashTicks = 0;
    m_flashIndex = index;
    m_flashInverse = false;
    if (QPushButton *button = flashButton())
        m_flashColor = kv::backColor(button);
    else
        m_flashColor = 0;
    m_flashTimer->start();
}

void frmMAPMain::FlashTick()
{
    QPushButton *button = flashButton();
    // The test comes before the increment. With limit 6, ticks 0 to 6 give 7 toggles, which ends
    // on the inverse, and the eighth tick restores the colour.
    if (m_flashTicks > m_flashLimit) {
        m_flashTimer->stop();
        if (button)
            kv::setBackColor(button, m_flashColor);
        m_flashInverse = false;
        return;
    }
    ++m_flashTicks;
    m_flashInverse = !m_flashInverse;
    if (button)
        kv::setBackColor(button, m_flashInverse ? 0xFFFFFF - m_flashColor : m_flashColor);
}

int frmMAPMain::FlashInterval() const
{
    return m_flashTimer->interval();
}

bool frmMAPMain::isFlashing() const
{
    return m_flashTimer->isActive();
}
