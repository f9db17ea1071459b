#pragma once

// The gallery's protocol without windows: the upload record and request body, the
// endpoint rule, the users and works lists, the picture-fitting rule, the sex and
// age filter, the sizes shown in the download list and the local names of
// downloaded works. The client and the gallery server share it.

#include "palm/reading/PictureFit.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace lino {

// The program version the upload record carries.
inline constexpr char GalleryProgramVersion[] = "3.10";
// Temporary files of an upload and of a list download, in the program folder.
inline constexpr char GalleryThumbnailTmp[] = "shortcut.tmp";
inline constexpr char GalleryFullTmp[] = "Full.tmp";
inline constexpr char GalleryListTmp[] = "s.tmp";
// Thumbnail box and JPEG quality of uploads.
inline constexpr int GalleryThumbnailSide = 150;
inline constexpr int GalleryJpegQuality = 80;
// A private work's password field in the works list of our own gallery server,
// which never publishes passwords: the password is checked by the server.
inline constexpr char GalleryServerCheckedPassword[] = "*";
// The request header that carries the password of a private work.
inline constexpr char GalleryPasswordHeader[] = "X-Linoscope-Password";

// The upload record: eleven text fields in wire order.
struct TGallaryOut {
    enum Field {
        Key = 0,
        Kind = 1,
        SexAge = 2,
        Password = 3,
        Reserved = 4,
        WorkName = 5,
        Version = 6,
        ThumbnailSize = 7,
        FullSize = 8,
        UploaderName = 9,
        Date = 10,
        FieldCount = 11
    };
    std::array<QString, FieldCount> fields;
    QString& operator[](int i) { return fields[size_t(i)]; }
    const QString& operator[](int i) const { return fields[size_t(i)]; }
};

// Sex and age indexes as six bytes (sex, age, 0, 0, 0, 0), each "%X".
QString SexAgeCode(int sexIndex, int ageIndex);
// Day "." month "." year without leading zeros (8.12.2026).
QString GalleryDate(const QDate& date);

// A field that would shift the record: a ";" (the field separator) or a line break.
// The index of the first such field, or -1 when every field is sound.
int FieldThatShiftsRecord(const TGallaryOut& record);

// "Fname<" + each field followed by ";" + ">" (UTF-8).
QByteArray UploadHeader(const TGallaryOut& record);
// Header, thumbnail bytes and full-file bytes, without separators.
QByteArray UploadBody(const TGallaryOut& record, const QByteArray& thumbnail, const QByteArray& full);

// An upload body taken apart again (the server's side). `error` says what is wrong
// with a body that cannot be stored; empty when it parsed.
struct ParsedUpload {
    TGallaryOut record;
    QByteArray thumbnail;
    QByteArray full;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
ParsedUpload ParseUploadBody(const QByteArray& body);

// The address a request goes to by the endpoint rule (SplitEndpoint): "http://" + host +
// path ("host:port" keeps its port). An "https://" address is taken as it stands.
QString EndpointUrl(const QString& address);

// Upload answer: success unless it holds "404", "found", "error", "Error" or
// "Internal Error" (case-sensitive).
bool UploadAnswerIsSuccess(const QByteArray& answer);
// Download answer: success unless, lower-cased, it holds "not found" or "error".
bool DownloadAnswerIsSuccess(const QByteArray& answer);

// Field n (from 0) of a ";"-separated line; missing fields are empty.
QString ListField(const QString& line, int n);

struct TGallaryUser {
    QString firstName, secondName, key;
    QString order; // field 9 as written
    QString ownerName() const { return firstName + QLatin1Char(' ') + secondName; }
};

struct TGallary {
    QString identifier, kind, code, password, name, size;
    bool selected = false;
    bool downloaded = false;
    // The password typed for a private work, sent with its requests.
    QString typedPassword;
    bool isPrivate() const { return !password.isEmpty(); }
    // Sex and age index as the first two characters of the code ('\0' when missing).
    QChar sexDigit() const { return code.size() > 0 ? code.at(0) : QChar(); }
    QChar ageDigit() const { return code.size() > 1 ? code.at(1) : QChar(); }
    // Field 7 as a number; 0 when it is no decimal number.
    qint64 sizeBytes() const;
};

// The lists as parsed. `error` is set when the text is no list at all (binary
// bytes, an HTML page); a list whose lines were all refused is not an error here
// (the window decides), `refused` counts them.
struct UsersList {
    std::vector<TGallaryUser> users;
    int refused = 0;
    QString error;
};
struct WorksList {
    std::vector<TGallary> works;
    int refused = 0;
    QString error;
};
UsersList ParseUsersList(const QByteArray& text);
WorksList ParseWorksList(const QByteArray& text);

// Users by field 9 as an integer, ascending; users whose field 9 is no number come
// last, in their list order (the sort is stable).
void SortUsers(std::vector<TGallaryUser>& users);

// The tree: one node per user with works, the works (indexes into the works list)
// whose identifier contains the user's key; a user with an empty key or without
// works is left out.
struct GalleryTreeUser {
    int user = -1;
    std::vector<int> works;
};
std::vector<GalleryTreeUser> BuildGalleryTree(const std::vector<TGallaryUser>& users,
                                              const std::vector<TGallary>& works);

// Filter text of the request mode: checked indexes (all when none) joined by ",",
// then ";", sex part first.
QString FilterText(const std::vector<bool>& sexChecked, const std::vector<bool>& ageChecked);
// Whether a work's sex digit occurs in the sex part and its age digit in the age part.
bool WorkMatchesFilter(const TGallary& work, const QString& filterText);

// The size of the download list row: " N K  " with N = size / 1000 rounded half to
// even, and 1 for 1..500 bytes.
QString GallerySizeText(qint64 bytes);
// Round half to even of bytes / 1000, with 1 for 1..500.
qint64 GallerySizeK(qint64 bytes);

// A name from the server made safe as part of a file name: "/", "\" and ".." become
// "_", control characters are dropped.
QString SafeNamePart(const QString& name);
// Where a downloaded work is written: JPEG works (kind "0") in the program folder as
// owner + " - " + name + ".jpg", work files in the works folder with `workExt`.
// Empty for any other kind. Both folders end in "/".
QString DownloadedWorkPath(const QString& programDir, const QString& worksDir, const QString& ownerName,
                           const QString& workName, const QString& kind, const QString& workExt);

// The server addresses of the lists, previews and works.
struct GalleryAddresses {
    QString galleryServer;  // [Servers] GalleryServer
    QString serverGetUsers; // [Servers] ServerGetUsers
    QString usersFileName = QStringLiteral("users.txt");
    QString worksFileName = QStringLiteral("db.txt");
    QString workExt = QStringLiteral(".lsw");

    QString usersList() const;
    QString worksList() const;
    QString preview(const QString& identifier) const;
    // Empty for a kind other than "0" and "1".
    QString work(const QString& identifier, const QString& kind) const;
};

// The preview of the upload window: the snapshot scaled to height `side` (width
// w * side / h) on a blank side x side picture, horizontally centred at the top.
QImage UploadPreview(const QImage& snapshot, int side = 223);

} // namespace lino
