/*
 * Checks an address against the allowed schemes, then hands it to a replaceable opener that falls
 * back to the desktop's handler; an empty opener means the default.
 */
#include "platform/shell.h"
#include "platform/paths.h"

#include <QDesktopServices>
#include <QDir>

namespace kv {

namespace {

UrlOpener &urlOpener()
{
    // Function-local static: empty until setUrlOpener stores one.
    static UrlOpener opener;
    return opener;
}

bool defaultOpen(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace

bool isOpenableUrl(const QString &address)
{
    const QUrl url(address.trimmed());
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return false;
}

bool openUrl(const QString &address)
{
    if (!isOpenableUrl(address))
        return false;
    // Trimmed as in isOpenableUrl, so the opener gets exactly the URL that was checked.
    const QUrl url(address.trimmed());
    const UrlOpener &opener = urlOpener();
    // An empty std::function tests false, which selects the default.
    return opener ? opener(url) : defaultOpen(url);
}

void setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

QString TempPath()
{
    return withTrailingSeparator(QDir::tempPath());
}

} // namespace kv
