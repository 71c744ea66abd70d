#pragma once
#include "platform/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace kv {

// The program's dialogs: Qt's message box, input dialog, file, folder and
// colour dialogs, and Qt's font dialog with a colour added (FontColorDialog),
// owned by the parent widget (or the active window when none is set). The
// program installs one at start:
//   static kv::QtDialogs qtDialogs; kv::setDialogs(&qtDialogs);
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *parent = nullptr);

    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                         const QString &title) override;
    MsgAnswer messageBoxWithDetails(const QString &text, const QString &details, MsgButtons buttons, MsgIcon icon,
                                    const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    QString browseForFolder(const QString &title, const QString &startFolder) override;
    std::optional<uint32_t> chooseColor(uint32_t initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice &initial) override;

protected:
    std::optional<FileChoice> showOpenFile(const FileDialogOptions &options) override;
    std::optional<FileChoices> showOpenFiles(const FileDialogOptions &options) override;
    std::optional<FileChoice> showSaveFile(const FileDialogOptions &options) override;

private:
    QWidget *owner() const;
    QPointer<QWidget> m_parent;
};

} // namespace kv
