#include "platform/dialogs.h"

namespace kv {

MsgAnswer answerWhenClosed(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return MsgAnswer::OK;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
    }
    return MsgAnswer::Cancel;
}

MsgAnswer Dialogs::messageBoxWithDetails(const QString &text, const QString &, MsgButtons buttons, MsgIcon icon,
                                         const QString &title)
{
    return messageBox(text, buttons, icon, title);
}

namespace {

FileDialogOptions titled(FileDialogOptions options, const char *title)
{
    if (options.title.isEmpty())
        options.title = QLatin1String(title);
    return options;
}

} // namespace

std::optional<FileChoice> Dialogs::openFile(const FileDialogOptions &options)
{
    return showOpenFile(titled(options, "Open"));
}

std::optional<FileChoices> Dialogs::openFiles(const FileDialogOptions &options)
{
    return showOpenFiles(titled(options, "Open"));
}

std::optional<FileChoice> Dialogs::saveFile(const FileDialogOptions &options)
{
    return showSaveFile(titled(options, "Save As"));
}

std::optional<FileChoices> Dialogs::showOpenFiles(const FileDialogOptions &options)
{
    // Implementations without a multi-file dialog offer one file.
    const auto one = showOpenFile(options);
    if (!one)
        return std::nullopt;
    return FileChoices{QStringList{one->path}, one->filterIndex};
}

namespace {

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

NoDialogs g_noDialogs;
Dialogs *g_dialogs = nullptr;

} // namespace

Dialogs &dialogs()
{
    return g_dialogs ? *g_dialogs : static_cast<Dialogs &>(g_noDialogs);
}

void setDialogs(Dialogs *dialogs)
{
    g_dialogs = dialogs;
}

} // namespace kv
