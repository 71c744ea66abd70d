/*
 * Implements the shared parts of the dialog interface: the answer of a box closed without a
 * button, the file-dialog wrappers, and a fallback that refuses every dialog. openFile, openFiles
 * and saveFile each pass the caller's options through prepared, which fills in a default title and
 * the remembered folder. They then call the implementation's protected show function and, when a
 * file was chosen, record its folder through remember. dialogs() hands out the installed
 * implementation, or the refusing fallback while none is set.
 */
#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

MsgAnswer answerWhenClosed(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return MsgAnswer::OK;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
    }
    // The switch covers all four enum values, so this is reached only for a value outside them,
    // such as a cast integer, and answers Cancel.
    return MsgAnswer::Cancel;
}

// The details argument is unnamed and dropped, and the text goes to the implementation's own
// messageBox; an implementation that has a details area overrides this.
MsgAnswer Dialogs::messageBoxWithDetails(const QString &text, const QString &, MsgButtons buttons, MsgIcon icon,
                                         const QString &title)
{
    return messageBox(text, buttons, icon, title);
}

namespace {

// Any slash or backslash counts as a folder part, so "maps/a.l2" names a folder while the bare
// "a.l2" does not and still opens in the remembered folder.
bool namesAFolder(const QString &fileName)
{
    return fileName.contains(u'/') || fileName.contains(u'\\');
}

} // namespace

// Options are taken by value, so the caller's struct is left unchanged.
FileDialogOptions Dialogs::prepared(FileDialogOptions options, const char *title) const
{
    if (options.title.isEmpty())
        options.title = QLatin1String(title);
    // A dialog whose caller names no folder opens where the user last chose
    // a file, as the platform's own dialogs do, not in the current folder.
    if (options.initialDir.isEmpty() && !namesAFolder(options.fileName))
        options.initialDir = m_lastFolder;
    return options;
}

// An empty path keeps the old folder. Separators are turned into '/' so that QFileInfo can split
// the path, and then back to native ones; "/data/maps/a.l2" leaves "/data/maps".
void Dialogs::remember(const QString &chosenPath)
{
    if (!chosenPath.isEmpty())
        m_lastFolder = QDir::toNativeSeparators(QFileInfo(QDir::fromNativeSeparators(chosenPath)).absolutePath());
}

std::optional<FileChoice> Dialogs::openFile(const FileDialogOptions &options)
{
    std::optional<FileChoice> choice = showOpenFile(prepared(options, "Open"));
    if (choice)
        remember(choice->path);
    return choice;
}

std::optional<FileChoices> Dialogs::openFiles(const FileDialogOptions &options)
{
    std::optional<FileChoices> choice = showOpenFiles(prepared(options, "Open"));
    // Only the first chosen path is remembered, and an empty list leaves the folder as it was.
    if (choice && !choice->paths.isEmpty())
        remember(choice->paths.constFirst());
    return choice;
}

std::optional<FileChoice> Dialogs::saveFile(const FileDialogOptions &options)
{
    std::optional<FileChoice> choice = showSaveFile(prepared(options, "Save As"));
    if (choice)
        remember(choice->path);
    return choice;
}

std::optional<FileChoices> Dialogs::showOpenFiles(const FileDialogOptions &options)
{
    // Implementations without a multi-file dialog offer one file.
    const auto one = showOpenFile(options);
    if (!one)
        return std::nullopt;
    // The single choice's filter index carries over into the list form.
    return FileChoices{QStringList{one->path}, one->filterIndex};
}

namespace {

// Every override calls refuse, which is [[noreturn]], so none of them needs a return statement
// after the call.
class NoDialogs final : public Dialogs {
public:
    MsgAnswer messageBox(const QString &text, MsgButtons, MsgIcon, const QString &title) override
    {
        refuse(QStringLiteral("message box \"%1\" (title \"%2\")").arg(text, title));
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &) override
    {
        refuse(QStringLiteral("input box \"%1\" (title \"%2\")").arg(prompt, title));
    }
    std::optional<FileChoice> showOpenFile(const FileDialogOptions &o) override
    {
        refuse(QStringLiteral("open-file dialog \"%1\"").arg(o.title));
    }
    std::optional<FileChoices> showOpenFiles(const FileDialogOptions &o) override
    {
        refuse(QStringLiteral("open-files dialog \"%1\"").arg(o.title));
    }
    std::optional<FileChoice> showSaveFile(const FileDialogOptions &o) override
    {
        refuse(QStringLiteral("save-file dialog \"%1\"").arg(o.title));
    }
    QString browseForFolder(const QString &title, const QString &) override
    {
        refuse(QStringLiteral("folder dialog \"%1\"").arg(title));
    }
    std::optional<uint32_t> chooseColor(uint32_t) override
    {
        refuse(QStringLiteral("colour dialog"));
    }
    std::optional<FontChoice> chooseFont(const FontChoice &) override
    {
        refuse(QStringLiteral("font dialog"));
    }

private:
    [[noreturn]] static void refuse(const QString &dialog)
    {
        throw NoDialogsInstalled(QStringLiteral("No dialogs are installed to show the %1").arg(dialog));
    }
};

// Used whenever g_dialogs is null. setDialogs only stores the pointer and nothing here deletes it,
// so the installed object must outlive its use.
NoDialogs g_noDialogs;
Dialogs *g_dialogs = nullptr;

} // namespace

Dialogs &dialogs()
{
    // The cast gives both arms of the conditional the type Dialogs&.
    return g_dialogs ? *g_dialogs : static_cast<Dialogs &>(g_noDialogs);
}

void setDialogs(Dialogs *dialogs)
{
    g_dialogs = dialogs;
}

} // namespace kv
