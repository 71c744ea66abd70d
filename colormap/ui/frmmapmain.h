#pragma once
#include "colormap/palettefiles.h"
#include "platform/dialogs.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The colour map editor. Its record is kv::state().ColorMap: the 22 header
// values in the boxes Text1, the 256 palette entries on the buttons Command1.
class frmMAPMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMAPMain(QWidget *parent = nullptr);
    int16_t MAPChanged = 0;
    // The set-alpha dialog's answer, -1 for cancelled.
    int16_t AlphaResult = -1;

    // Reads the colour map record of the file into the program's colour map,
    // shows it and names the file in the caption. Throws FileError for a
    // missing, unreadable or short file; the record is then left as it was.
    void OpenMapFile(const QString &path);

    // Puts "*" in front of the caption once and enables Save.
    void MAPNeedSave();

    // The channels of a colour 0x00BBGGRR; always true.
    static bool ColorCodeToRGB(int32_t color, int16_t &R, int16_t &G, int16_t &B);

    // Flashes palette button index: every interval ms (-1: 500) its back
    // colour toggles with its inverse, for seconds (-1: 3), then the colour
    // comes back. The tick limit is round(1000 / interval) × seconds; the
    // button toggles on limit + 1 ticks and is restored on the next one.
    void StartFlashing(int16_t index, int16_t seconds, int16_t interval);
    // One tick of the flash timer.
    void FlashTick();
    int32_t FlashTicks() const { return m_flashTicks; }
    int32_t FlashTickLimit() const { return m_flashLimit; }
    int FlashInterval() const;
    bool isFlashing() const;

    QList<QLineEdit *> Text1;     // the header values, boxes 0 to 21
    QList<QPushButton *> Command1; // the palette by index 0 to 255
    QPushButton *Command2;        // "Set all Same Color"
    QPushButton *Command3;        // "Export Colors"
    QPushButton *Command4;        // "Import Colors"
    QPushButton *Command5;        // "Change  all Alpha"
    QPushButton *cmdRestoreDefaults;
    QPushButton *cmdSaveMAP;
    QPushButton *cmdKelvane;      // "Open Kelvane": back to the map editor
    QLabel *Label4;               // what the mouse buttons do
    QAction *mnuOpen;
    QAction *mnuExit;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void cmdKelvane_Click();
    void cmdSaveMAP_Click();
    void cmdRestoreDefaults_Click();
    void mnuOpen_Click();
    void Command1_Click(int index);
    void Command1_RightDown(int index);
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Text1_Change();

private:
    void buildHeader(QWidget *client);
    void buildPalette(QWidget *client);
    void buildCommands(QWidget *client);
    void Form_Load();
    void ShowMapRecord();
    bool ReadMapControls();
    bool SaveMapFile();
    void showCaption(const QString &path);
    // Asks whether to drop the changes, when there are any; true to go on.
    bool discardChangesAsked();
    bool textKeyAccepted(QLineEdit *box, QKeyEvent *key);

    // Entry i and its button and tip, from one value.
    void setEntry(int index, const kv::PaletteEntry &entry);
    void refreshTip(int index);
    // Entries as the buttons show them, alpha from the colour map.
    kv::Palette buttonPalette() const;
    void setPalette(const kv::Palette &palette);
    // A running flash gives its button its colour back, so that no command
    // reads or overwrites the inverse colour.
    void StopFlashing();
    void showError(const QString &text);
    // The colour dialog, started from the last colour; false when cancelled.
    bool colorChosen();
    // The entry in the last dialog colour, its alpha kept.
    kv::PaletteEntry withLastDialogColor(kv::PaletteEntry entry) const;
    // The palette file dialog, which keeps its last type and name between
    // exports and imports; nullopt when cancelled.
    std::optional<kv::FileChoice> paletteFileChosen(bool open);

    QPushButton *flashButton() const;

    bool LoadingRecord = false;
    int32_t m_lastDialogColor = 0; // the colour dialog starts here for "Set all Same Color"
    int m_paletteFileType = 1;     // the palette file dialog's last type and name
    QString m_paletteFileName;

    QTimer *m_flashTimer = nullptr;
    int16_t m_flashIndex = -1;
    int32_t m_flashColor = 0;
    bool m_flashInverse = false;
    int32_t m_flashTicks = 0;
    int32_t m_flashLimit = 0;
};
