#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kv {

// Every message box, input box and common dialog of the program goes through
// this interface: the program shows Qt's dialogs, tests answer from a script.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { OK, Cancel, Yes, No };

struct FileDialogOptions {
    QString title;
    QString filter;        // "L2 Files | *.l2|All | *.*": description|pattern pairs
    int filterIndex = 1;   // counted from 1
    QString fileName;      // proposed name or path
    QString initialDir;
    bool fileMustExist = false;  // open dialogs of existing files; save dialogs ignore it
    bool overwritePrompt = true; // save dialogs ask before replacing a file
};

struct FileChoice {
    QString path;
    int filterIndex = 1;   // the filter the user left selected, from 1
};

// Several files chosen at once in one open dialog.
struct FileChoices {
    QStringList paths;     // full paths, in the order the dialog gave them
    int filterIndex = 1;
};

struct FontChoice {
    QString name;
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    uint32_t color = 0;    // 0x00BBGGRR
};

// The answer of a box closed without a button (Escape, the window's close
// button): Cancel when it has Cancel, No for Yes/No, OK for OK alone.
MsgAnswer answerWhenClosed(MsgButtons buttons);

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                 const QString &title) = 0;
    // A box with a details area that opens on request, for a long text such
    // as an outside program's whole output. Implementations without one show
    // the text alone.
    virtual MsgAnswer messageBoxWithDetails(const QString &text, const QString &details, MsgButtons buttons,
                                            MsgIcon icon, const QString &title);
    // nullopt when cancelled
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) = 0;
    // Every file dialog has a title a screen reader can speak: "Open" or
    // "Save As" where the caller names none. One that is given no folder
    // (neither initialDir nor a path in fileName) opens in the folder of the
    // file last chosen in a file dialog of this object.
    std::optional<FileChoice> openFile(const FileDialogOptions &options);
    // An open dialog in which several files may be chosen; nullopt when cancelled.
    std::optional<FileChoices> openFiles(const FileDialogOptions &options);
    // Never requires the file to exist, whatever options.fileMustExist says.
    std::optional<FileChoice> saveFile(const FileDialogOptions &options);
    // empty when cancelled
    virtual QString browseForFolder(const QString &title, const QString &startFolder) = 0;
    virtual std::optional<uint32_t> chooseColor(uint32_t initial) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontChoice &initial) = 0;

    // The folder the next file dialog without one of its own opens in; empty
    // before any file was chosen.
    const QString &lastFolder() const { return m_lastFolder; }

protected:
    // The file dialogs themselves, always given a title.
    virtual std::optional<FileChoice> showOpenFile(const FileDialogOptions &options) = 0;
    virtual std::optional<FileChoices> showOpenFiles(const FileDialogOptions &options);
    virtual std::optional<FileChoice> showSaveFile(const FileDialogOptions &options) = 0;

private:
    FileDialogOptions prepared(FileDialogOptions options, const char *title) const;
    void remember(const QString &chosenPath);

    QString m_lastFolder;
};

// Thrown by the dialogs in use when none were installed: a dialog asked for
// with nobody to answer it is a fault of the program or the test, never a
// silent "Cancel". The message quotes the dialog's text.
class NoDialogsInstalled : public std::logic_error {
public:
    explicit NoDialogsInstalled(const QString &what)
        : std::logic_error(what.toStdString()) {}
};

// The dialogs in use. The program installs the Qt implementation at start;
// tests install a script. Until something is installed (or after
// setDialogs(nullptr)) every dialog throws NoDialogsInstalled.
Dialogs &dialogs();
void setDialogs(Dialogs *dialogs);

} // namespace kv
