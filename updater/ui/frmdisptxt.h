#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The text viewer of an update's read-me file.
class frmDispTxt : public QDialog {
    Q_OBJECT
public:
    explicit frmDispTxt(QWidget *parent = nullptr);

    QPlainTextEdit *Text1;
    QPushButton *Command1; // "Close"

    // Loads the file, line by line, as single-byte text. Throws
    // kv::FileError naming the file when it cannot be read.
    void OpenTxtFile(const QString &path);

public slots:
    void Command1_Click();
};
