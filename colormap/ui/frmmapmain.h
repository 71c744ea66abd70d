#pragma once
#include <QString>
#include <QWidget>
#include <cstdint>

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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void showCaption(const QString &path);
};
