#pragma once

// The default mail account of the desktop: the sender's name and address and the
// outgoing server that the user's mail program keeps, so that a mail can be sent
// without setting anything up in this program.

#include <QString>

namespace lino {

struct MailAccount {
    QString Name, Address, Server;
    int Port = 25;
};

// FindDefaultMailAccount: the sources in order until one gives a server; each source
// consulted replaces all four values with what it holds (empty when absent):
// 1. the default account of the desktop mail client (Thunderbird's profiles under
//    `home`: ~/.thunderbird, the snap and the flatpak places; its default profile's
//    prefs.js: the default account's first identity's name, address and SMTP server,
//    or the default SMTP server, with its port);
// 2. the "netscape.ini" file of the older mail programs (~/.netscape/netscape.ini:
//    [User] User_Addr, User_Name, [Services] SMTP_Server; "host:port" gives the port).
// `home` empty: the user's home folder.
MailAccount FindDefaultMailAccount(const QString& home = {});

// The Thunderbird source alone, from a profile folder's prefs.js text.
MailAccount AccountFromPrefs(const QString& prefsText);
// A server value "host" or "host:port" (the port read as up to five digits; 25 when
// they are no number).
void SplitServerPort(const QString& value, QString& server, int& port);

} // namespace lino
