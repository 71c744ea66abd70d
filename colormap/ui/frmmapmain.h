#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

class QPushButton;
class QTimer;

// The colour map editor. Its record is kv::state().ColorMap.
class frmMAPMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMAPMain(QWidget *parent = nullptr);
    int16_t MAPChanged = 0;

    // Reads the colour map record of the file into the program's colour map
    // and names the file in the caption. Throws FileError for a missing,
    // unreadable or short file; the record is then left as it was.
    void OpenMapFile(const QString &path);

    // The palette buttons by palette index 0 to 255 (empty until the
    // palette is built).
    QList<QPushButton *> Command1;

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

    // "Open Kelvane": back to the map editor.
    QPushButton *cmdKelvane;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void cmdKelvane_Click();

private:
    void Form_Load();
    void showCaption(const QString &path);
    QPushButton *flashButton() const;

    QTimer *m_flashTimer = nullptr;
    int16_t m_flashIndex = -1;
    int32_t m_flashColor = 0;
    bool m_flashInverse = false;
    int32_t m_flashTicks = 0;
    int32_t m_flashLimit = 0;
};
