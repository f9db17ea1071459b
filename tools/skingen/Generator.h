#pragma once

// Writes the interfaces, the fixed pictures and the cursor pictures.

#include <QString>
#include <QStringList>

namespace lino::skingen {

struct GeneratorOptions {
    QString dataDir;  // the "data" folder: Intfaces/ and Cursors/ are written below it
    QStringList only; // "DEFAULT/800-600" style filters; empty writes everything
    bool fixedPictures = true;
    bool cursors = true;
    QString mockups; // when set, only preview pictures of the windows are written there
};

// Returns false and sets `error` when a file cannot be written.
bool generate(const GeneratorOptions& options, QString* error);

} // namespace lino::skingen
