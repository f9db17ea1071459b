#pragma once

// Rules for the text of the program's own files, shared by the profile file
// (Linoscope.ini) and the interface description (INTFACE.TXT).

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

} // namespace lino
