#pragma once
#include "updater/versionpage.h"

#include <QString>

// The window side of the version page: the start-up window feeds it every
// piece of the reply.
namespace modUpdate {

// Judges the reply received so far. Once the page is judged the check's
// socket is closed, and the questions, the download and the update follow
// from the start-up window's event queue (dropped if the window goes),
// never inside the socket's signal.
void ParseVersionPage(const QString &reply);

// Acts on a judged page: help address, update questions and download, the
// old-version mail.
void ActOnVersionPage(const kv::modUpdate::VersionPageVerdict &verdict);

} // namespace modUpdate
