#pragma once

// A program folder for tests and screenshot programs that stands in for the delivered
// data folder: a private copy of Linoscope.ini (the windows write into it, e.g. the
// first-start flag and the window settings) and links to everything else, so the
// delivered files are read but never written.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace fixtures {

class DataHome {
public:
    // `data`: the delivered data folder (with or without a trailing slash).
    explicit DataHome(const QString& data) {
        root = dir.path() + QLatin1Char('/');
        const QDir source(data);
        for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry.fileName() == QLatin1String("Linoscope.ini"))
                QFile::copy(entry.absoluteFilePath(), root + entry.fileName());
            else
                QFile::link(entry.absoluteFilePath(), root + entry.fileName());
        }
        // The copy keeps the file's permissions; the windows must be able to write it.
        QFile(root + QStringLiteral("Linoscope.ini"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    }
    QTemporaryDir dir;
    // The folder with a trailing slash, for SetProgramDir.
    QString root;
};

} // namespace fixtures
