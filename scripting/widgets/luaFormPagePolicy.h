#pragma once
// What a script's form page may do, as an allow-list the web engine itself
// enforces (a content security policy placed first in the page): its
// scripts, styles, pictures, fonts and media, and reading files (the
// request interceptor keeps both to the page's folder); nothing else. So
// no worker of any kind (dedicated, shared, service), no WebTransport, no
// WebSocket, no fetch of another scheme, no frame, no plug-in and no form
// sent anywhere: a route the web engine adds later is closed until it is
// listed here. Peer connections lie outside such a policy
// (luaNoPeerConnections keeps them out).

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

namespace dz::scripting {

// The policy, as the content of its <meta> element.
DZ_EXPORT QString FormPagePolicy();

// The page's text with the policy placed first (after a doctype, which
// must stay first for the page to show as written).
DZ_EXPORT QString WithFormPagePolicy(const QString& page);

// The text of a page file: the encoding its bytes declare (a byte order
// mark or a <meta> charset), else UTF-8, else Windows-1252 as scripts are
// read.
DZ_EXPORT QString DecodeFormPage(const QByteArray& bytes);

} // namespace dz::scripting
