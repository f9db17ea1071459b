#pragma once

// What the gallery windows read from "Linoscope.ini": the server addresses, and who
// uploads (the uploader key that groups a person's works, and the name shown).

#include "GalleryProtocol.h"

#include <QString>
#include <QStringList>

namespace lino {

// [Servers] GalleryServer and ServerGetUsers, [Files] UsersFileName and UsersFiles,
// and the work file extension (term "WorkFileExt", lower case).
GalleryAddresses GalleryAddressesFromConfig();
// The values of every entry of a section ([T Sex], [T Age]) in file order; the keys
// are not used. The index of a value is what the sex and age code carries.
QStringList GalleryChoices(const QString& section);
// [Servers] ServerPost.
QString GalleryUploadEndpoint();

struct GalleryUploader {
    QString key;
    QString firstName, secondName;
    QString name() const { return firstName + QLatin1Char(' ') + secondName; }
};
// [Gallery] UserKey, UserFirstName and UserSecondName. A missing key is made once (16
// random hexadecimal digits) and written back, so that a person's works stay together;
// a missing first name is the login name.
GalleryUploader GalleryUploaderFromConfig();

} // namespace lino
