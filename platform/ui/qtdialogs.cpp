#include "platform/ui/qtdialogs.h"

#include "platform/colors.h"
#include "platform/filefilter.h"
#include "platform/ui/fontcolordialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

namespace kv {

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return QMessageBox::Ok;
    case MsgButtons::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The box's first button is the default, as on Windows.
QMessageBox::StandardButton firstButton(MsgButtons buttons)
{
    return buttons == MsgButtons::OK || buttons == MsgButtons::OKCancel ? QMessageBox::Ok
                                                                        : QMessageBox::Yes;
}

// A message box grows with its text: a long one (a tool's output, a list of
// names) would push the box and its buttons off the screen. Its text is
// measured at a width narrower than the box wraps at (about half the
// screen's, at most 500 pixels, less the icon) and within a height that
// leaves room for the title bar, the buttons and the opened details area.
struct BoxText {
    QString shown;
    bool cut = false; // the text shown is not the text given
};

BoxText fittingBoxText(const QString &text, const QFont &font, const QSize &screen)
{
    const QFontMetrics metrics(font);
    const int width = std::max(120, std::min(screen.width() / 2, 500) - 150);
    const int height = std::max(5 * metrics.lineSpacing(), screen.height() - 300);
    const auto wrappedSize = [&](const QString &t) {
        return metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap, t).size();
    };
    BoxText box;
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(u'\r', u'\n');
    // No screen shows more than a few thousand characters: the rest need
    // not be measured.
    constexpr qsizetype kMostShown = 10000;
    if (lines.size() > kMostShown) {
        lines.truncate(kMostShown);
        box.cut = true;
    }
    // A word that cannot be wrapped and is wider than the box (a Windows path,
    // a long name without blanks) would make the box as wide as the screen:
    // it is broken, after a separator where it has one.
    QStringList out;
    for (const QString &line : lines.split(u'\n')) {
        QStringList words;
        for (QString word : line.split(u' ')) {
            QStringList pieces;
            while (wrappedSize(word).width() > width) {
                qsizetype n = 1;
                while (n < word.size() && metrics.horizontalAdvance(word.left(n + 1)) <= width)
                    ++n;
                const qsizetype separator =
                    std::max(word.left(n).lastIndexOf(u'/'), word.left(n).lastIndexOf(u'\\'));
                if (separator >= n / 2)
                    n = separator + 1;
                pieces << word.left(n);
                word = word.mid(n);
                box.cut = true;
            }
            pieces << word;
            words << pieces.join(u'\n');
        }
        out << words.join(u' ');
    }
    box.shown = out.join(u'\n');
    const auto fits = [&](const QString &t) { return wrappedSize(t).height() <= height; };
    if (fits(box.shown))
        return box;
    // The longest start that fits with the mark of the cut, ended at a line
    // end, else at a blank, where one is near.
    const QString mark = QStringLiteral("\n\u2026");
    qsizetype low = 0, high = box.shown.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(box.shown.left(mid) + mark))
            low = mid;
        else
            high = mid - 1;
    }
    const QString start = box.shown.left(low);
    qsizetype end = start.lastIndexOf(u'\n');
    if (end <= low / 2)
        end = start.lastIndexOf(u' ');
    box.shown = start.left(end > low / 2 ? end : low) + mark;
    box.cut = true;
    return box;
}

// Sets up a file dialog from the program's options: title, filter list,
// preselected filter, proposed name and folder.
void prepare(QFileDialog &dialog, const FileDialogOptions &options, const QStringList &filters)
{
    dialog.setWindowTitle(options.title);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(qtFilterForIndex(filters, options.filterIndex));
    }
    QString name = options.fileName;
    name.replace(u'\\', u'/');
    const QFileInfo proposed(name);
    if (!name.isEmpty() && name.contains(u'/')) {
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    } else {
        if (!options.initialDir.isEmpty())
            dialog.setDirectory(options.initialDir);
        if (!name.isEmpty())
            dialog.selectFile(name);
    }
}

int chosenFilterIndex(const QFileDialog &dialog, const QStringList &filters, int asked)
{
    const int index = filterIndexFromQt(filters, dialog.selectedNameFilter());
    return index > 0 ? index : asked;
}

} // namespace

QtDialogs::QtDialogs(QWidget *parent)
    : m_parent(parent)
{
}

QWidget *QtDialogs::owner() const
{
    return m_parent ? m_parent.data() : QApplication::activeWindow();
}

MsgAnswer QtDialogs::messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                const QString &title)
{
    return messageBoxWithDetails(text, QString(), buttons, icon, title);
}

MsgAnswer QtDialogs::messageBoxWithDetails(const QString &text, const QString &details, MsgButtons buttons,
                                           MsgIcon icon, const QString &title)
{
    QMessageBox box(qtIcon(icon), title, QString(), qtButtons(buttons), owner());
    const QScreen *screen = owner() ? owner()->screen() : QGuiApplication::primaryScreen();
    const BoxText fitting = fittingBoxText(text, box.font(), screen->availableGeometry().size());
    box.setText(fitting.shown);
    // Whatever had to be cut is there in full.
    box.setDetailedText(fitting.cut ? (details.isEmpty() ? text : text + QStringLiteral("\n\n") + details) : details);
    // Texts can come from outside (an update's messages): rich text would
    // render their markup and open their links past kv::openUrl.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(firstButton(buttons));
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::OK;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return answerWhenClosed(buttons);
    }
}

std::optional<QString> QtDialogs::inputBox(const QString &prompt, const QString &title,
                                           const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<FileChoice> QtDialogs::showOpenFile(const FileDialogOptions &options)
{
    const QStringList filters = qtNameFilters(options.filter);
    QFileDialog dialog(owner());
    prepare(dialog, options, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FileChoice{QDir::toNativeSeparators(dialog.selectedFiles().first()),
                      chosenFilterIndex(dialog, filters, options.filterIndex)};
}

std::optional<FileChoices> QtDialogs::showOpenFiles(const FileDialogOptions &options)
{
    const QStringList filters = qtNameFilters(options.filter);
    QFileDialog dialog(owner());
    prepare(dialog, options, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileChoices choice;
    for (const QString &path : dialog.selectedFiles())
        choice.paths << QDir::toNativeSeparators(path);
    choice.filterIndex = chosenFilterIndex(dialog, filters, options.filterIndex);
    return choice;
}

std::optional<FileChoice> QtDialogs::showSaveFile(const FileDialogOptions &options)
{
    const QStringList filters = qtNameFilters(options.filter);
    QFileDialog dialog(owner());
    prepare(dialog, options, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A new file is what a save makes: never insist that it exists.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FileChoice{QDir::toNativeSeparators(dialog.selectedFiles().first()),
                      chosenFilterIndex(dialog, filters, options.filterIndex)};
}

QString QtDialogs::browseForFolder(const QString &title, const QString &startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(owner(), title, startFolder);
    return QDir::toNativeSeparators(folder);
}

std::optional<uint32_t> QtDialogs::chooseColor(uint32_t initial)
{
    const QColor color = QColorDialog::getColor(colorFromBgr(initial), owner());
    if (!color.isValid())
        return std::nullopt;
    return bgrFromColor(color);
}

std::optional<FontChoice> QtDialogs::chooseFont(const FontChoice &initial)
{
    FontColorDialog dialog(initial, owner());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace kv
