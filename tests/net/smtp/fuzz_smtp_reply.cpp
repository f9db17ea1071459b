// libFuzzer target: whatever a server answers, in whatever pieces, the SMTP dialogue
// ends in a state it can report (an error, the accepted mail, or waiting), writes only
// lines that end in CR LF, and never crashes or loops.
#include "net/smtp/SmtpDialogue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte chooses the flavour: a sign-in (EHLO, STARTTLS, AUTH) or not,
    // and the size of the pieces the replies arrive in.
    const bool login = data[0] & 1;
    const qsizetype piece = 1 + (data[0] >> 1);
    const QByteArray replies(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    lino::MailMessage message;
    message.FromAddress = QStringLiteral("a@example.test");
    message.To = QStringList{QStringLiteral("b@example.test|B")};
    message.Subject = QStringLiteral("S");
    message.MailText = QStringList{QStringLiteral("."), QStringLiteral("text")};
    bool tlsAsked = false;
    lino::SmtpDialogue::Events events;
    events.startTls = [&tlsAsked] { tlsAsked = true; };
    lino::SmtpDialogue dialogue(
        message, {QStringLiteral("b@example.test"), QStringLiteral("c@example.test")},
        QStringLiteral("client.test"),
        login ? lino::SmtpLogin{QStringLiteral("u"), QStringLiteral("p")} : lino::SmtpLogin{}, false, events);
    dialogue.connected();
    for (qsizetype at = 0; at < replies.size(); at += piece) {
        dialogue.receive(replies.mid(at, piece));
        if (tlsAsked) {
            tlsAsked = false;
            dialogue.tlsEstablished();
        }
        const QByteArray out = dialogue.takeOutput(1 << 20);
        if (!out.isEmpty() && !out.endsWith("\r\n"))
            __builtin_trap();
    }
    return 0;
}
