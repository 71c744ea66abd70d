#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace kv {

// Every message box, input box and common dialog of the program goes through
// this interface: the program shows Qt's dialogs, tests answer from a script.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { OK, Cancel, Yes, No };

struct FileDialogOptions {
    QString title;
    QString filter;        // the design's form: "L2 Files | *.l2|All | *.*"
    int filterIndex = 1;   // counted from 1, as the design counts filters
    QString fileName;      // proposed name or path
    QString initialDir;
    bool fileMustExist = false; // open dialogs of existing files
};

struct FileChoice {
    QString path;
    int filterIndex = 1;   // the filter the user left selected, from 1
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

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                 const QString &title) = 0;
    // nullopt when cancelled
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) = 0;
    virtual std::optional<FileChoice> openFile(const FileDialogOptions &options) = 0;
    virtual std::optional<FileChoice> saveFile(const FileDialogOptions &options) = 0;
    // empty when cancelled
    virtual QString browseForFolder(const QString &title, const QString &startFolder) = 0;
    virtual std::optional<uint32_t> chooseColor(uint32_t initial) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontChoice &initial) = 0;
};

// The dialogs in use. The program installs the Qt implementation at start;
// tests install a script.
Dialogs &dialogs();
void setDialogs(Dialogs *dialogs);

} // namespace kv
