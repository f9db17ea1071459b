#pragma once

// What the subcommands of linoscope-cli share: options taken out of the argument
// list, the photograph, the --markers option, the configuration and the outputs
// of a reading ("read" and "work read").

#include <QByteArrayList>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace lino {
class HandDocument;
}

// The value after the option `name`, taken out of `args` with the option; empty
// when the option is absent. `missing` is set when the option has no value.
QString cliTakeOption(QStringList& args, const QString& name, bool* missing);

// The photograph at `path`: a JPEG (by its signature) through the program's
// decoder, anything else through Qt without turning it by an orientation tag. On
// failure says "linoscope-cli COMMAND: cannot read PATH: why" on standard error
// and returns a null picture.
QImage cliReadPhoto(const char* command, const QString& path);

// The marker centres of "--markers X1,Y1,X2,Y2". False, said on standard error,
// when the text is not four numbers.
bool cliParseMarkers(const char* command, const QString& text, QPointF* first, QPointF* second);

// Linoscope.ini of the program folder as the configuration, unless one is set.
void cliEnsureConfig();

// The output files of a reading, taken out of the arguments by cliTakeOutputs
// (--json, --html, --text, --snapshot, --work); false with `error` when an
// option lacks its file name.
struct CliReadingOutputs {
    QString json, html, text, snapshot, work;
    // Further members of the JSON report, each a rendered "key": value, written last.
    QByteArrayList jsonExtra;
};
bool cliTakeOutputs(QStringList& args, CliReadingOutputs& out, QString* error);

// Writes the outputs of a read model and lists its signs and pages; returns the
// exit status. `recognised`: the reading is produced (a fresh analysis needs a
// plausible model; a loaded work only a successful detection, as the program
// shows it without the check).
int cliWriteReading(const char* command, lino::HandDocument& document, bool ok, bool plausible,
                    bool recognised, const CliReadingOutputs& out);
