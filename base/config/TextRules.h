#pragma once

// Rules for the text of the program's own files, shared by the profile file
// (Linoscope.ini), the interface description (INTFACE.TXT) and the pages the
// program shows.

#include <QByteArray>
#include <QString>

#include <optional>

namespace lino {

// The integer rule of both files: optional leading blanks (spaces or tabs, the
// white space the platform's profile functions strip before a value), an optional
// sign, then decimal digits, or hexadecimal digits after "$", "x" or "0x" (either
// case). The rest of the text must be the number: a trailing blank fails. Decimal
// values must fit an int. Hexadecimal values fill 32 bits and the sign negates in
// 32 bits, as the platform's conversion does: $FFFFFFFF is -1, -$80000000 the
// smallest int. nullopt when the text is no such integer.
std::optional<int> ParseIniInteger(const QString& text);

// Text of a file written as UTF-8 or, by older versions and editors, as
// Windows-1252: UTF-8 when the whole of `bytes` is valid UTF-8 (a character cut
// off at the end is not), else Windows-1252, whose five unassigned bytes become
// the control characters of the same number, as on Windows. A leading UTF-8
// byte-order mark is dropped either way.
QString DecodeUtf8OrWindows1252(const QByteArray& bytes);

} // namespace lino
