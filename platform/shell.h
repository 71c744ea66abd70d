#pragma once
#include "platform/process.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace kv {

// True for the addresses the program lets the system open: http, https and
// mailto with something after the scheme. Local files, scripts, relative
// addresses and every other scheme are refused, whatever a settings file or
// a web page put there.
bool isOpenableUrl(const QString &address);

// Opens an allowed address with the user's browser or mail program (through
// the opener, see below). False when refused or when the opener failed.
bool openUrl(const QString &address);

// What actually opens an allowed address; QDesktopServices::openUrl unless
// replaced. Tests install a recorder; an empty function restores the default.
using UrlOpener = std::function<bool(const QUrl &)>;
void setUrlOpener(UrlOpener opener);

// The system's temporary folder with a trailing separator.
QString TempPath();

} // namespace kv
