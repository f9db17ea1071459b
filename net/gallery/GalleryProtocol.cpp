/*
 * Encodes and decodes the gallery's wire formats and derives the values the windows show. An
 * upload is a TGallaryOut record checked with FieldThatShiftsRecord, joined by UploadHeader and
 * followed by the raw thumbnail and full bytes; ParseUploadBody reverses this, using fields 7 and
 * 8 to split the bytes. The users and works lists are ";"-separated lines read through ListLines
 * and ListField. SortUsers orders the users, BuildGalleryTree groups works by user key, and
 * FilterText with WorkMatchesFilter narrows the works.
 */
#include "GalleryProtocol.h"

#include "base/config/Bitmap.h"

#include <QPainter>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace lino {

using namespace Qt::StringLiterals;

QString SexAgeCode(int sexIndex, int ageIndex) {
    // Only the low byte of each index is kept and no digit is padded: sex 1 and age 3 give
    // "130000", sex 10 and age 2 give "A20000".
    const int bytes[6] = {sexIndex & 0xFF, ageIndex & 0xFF, 0, 0, 0, 0};
    QString code;
    for (int b : bytes)
        code += QString::number(b, 16).toUpper();
    return code;
}

QString GalleryDate(const QDate& date) {
    return u"%1.%2.%3"_s.arg(date.day()).arg(date.month()).arg(date.year());
}

int FieldThatShiftsRecord(const TGallaryOut& record) {
    for (int i = 0; i < TGallaryOut::FieldCount; ++i) {
        // Checked before the header is built, since ParseUploadBody ends each field at its first
        // ";".
        const QString& f = record[i];
        if (f.contains(u';') || f.contains(u'\n') || f.contains(u'\r'))
            return i;
    }
    return -1;
}

QByteArray UploadHeader(const TGallaryOut& record) {
    QByteArray header = "Fname<";
    for (const QString& f : record.fields) {
        header += f.toUtf8();
        header += ';';
    }
    header += '>';
    return header;
}

QByteArray UploadBody(const TGallaryOut& record, const QByteArray& thumbnail, const QByteArray& full) {
    QByteArray body = UploadHeader(record);
    body.reserve(body.size() + thumbnail.size() + full.size());
    body += thumbnail;
    body += full;
    return body;
}

namespace {

// A decimal size of the record: digits only, at most 18 of them.
bool ParseSize(const QString& text, qint64* value) {
    // The 18-digit limit keeps toLongLong within qint64, whose largest value has 19 digits; a
    // sign, a blank or empty text is refused.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    *value = text.toLongLong();
    return true;
}

} // namespace

ParsedUpload ParseUploadBody(const QByteArray& body) {
    ParsedUpload out;
    static const QByteArray start = "Fname<";
    if (!body.startsWith(start)) {
        out.error = u"the body does not begin with the record"_s;
        return out;
    }
    // The header is the eleven ";"-terminated fields and the ">" after them: a ">"
    // inside a field does not end it early.
    qsizetype pos = start.size();
    for (int i = 0; i < TGallaryOut::FieldCount; ++i) {
        const qsizetype semi = body.indexOf(';', pos);
        // A field longer than 4096 bytes is refused as a field without an end.
        if (semi < 0 || semi - pos > 4096) {
            out.error = u"the record is cut short (field %1 has no end)"_s.arg(i);
            return out;
        }
        const QByteArray raw = body.mid(pos, semi - pos);
        // Each field as it was sent: a byte order mark at its start is kept, not dropped.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        out.record[i] = utf8(raw);
        pos = semi + 1;
    }
    // After eleven fields pos sits just past the eleventh ";", so anything but ">" there means a
    // twelfth field began.
    if (pos >= body.size() || body.at(pos) != '>') {
        out.error = u"the record has more than eleven fields"_s;
        return out;
    }
    ++pos;
    qint64 thumbSize = 0, fullSize = 0;
    if (!ParseSize(out.record[TGallaryOut::ThumbnailSize], &thumbSize) ||
        !ParseSize(out.record[TGallaryOut::FullSize], &fullSize)) {
        out.error = u"the file sizes of the record are no numbers"_s;
        return out;
    }
    const qint64 rest = body.size() - pos;
    // The bytes after ">" must be exactly thumbnail plus full: with sizes 10 and 20, a rest of 29
    // is cut short, 31 is too long, and only 30 parses.
    if (thumbSize + fullSize > rest) {
        out.error =
            u"the body is cut short: %1 bytes announced, %2 received"_s.arg(thumbSize + fullSize).arg(rest);
        return out;
    }
    if (thumbSize + fullSize < rest) {
        out.error = u"the body is longer than its record says"_s;
        return out;
    }
    out.thumbnail = body.mid(pos, thumbSize);
    out.full = body.mid(pos + thumbSize, fullSize);
    return out;
}

QString EndpointUrl(const QString& address) {
    // A gallery behind HTTPS keeps its address whole (the endpoint rule knows only
    // "http://" and would take "https:" for the host).
    if (address.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return address;
    const Endpoint e = SplitEndpoint(address);
    return u"http://"_s + e.host + e.path;
}

// Any answer holding none of the words counts as success, an empty one included.
bool UploadAnswerIsSuccess(const QByteArray& answer) {
    for (const char* word : {"404", "found", "error", "Error", "Internal Error"})
        if (answer.contains(word))
            return false;
    return true;
}

bool DownloadAnswerIsSuccess(const QByteArray& answer) {
    const QByteArray lower = answer.toLower();
    return !lower.contains("not found") && !lower.contains("error");
}

// The loop skips n separators: with "a;b;c", n 1 gives "b", n 2 gives "c" (no closing ";" needed),
// and n 3 gives an empty string.
QString ListField(const QString& line, int n) {
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype semi = line.indexOf(u';', from);
        if (semi < 0)
            return {};
        from = semi + 1;
    }
    const qsizetype end = line.indexOf(u';', from);
    return end < 0 ? line.mid(from) : line.mid(from, end - from);
}

qint64 TGallary::sizeBytes() const {
    qint64 v = 0;
    return ParseSize(size, &v) ? v : 0;
}

namespace {

// The lines of a list, or an error when the bytes are no text list: NUL bytes, or a
// page of mark-up where plain lines were expected.
QString ListLines(const QByteArray& text, QStringList* lines) {
    if (text.contains('\0'))
        return u"the list holds binary data"_s;
    const QByteArray head = text.left(512).trimmed().toLower();
    if (head.startsWith("<!doctype") || head.startsWith("<html") || head.startsWith("<?xml"))
        return u"the server sent a page instead of a list"_s;
    const QString s = QString::fromUtf8(text);
    // Splitting on "\n" and chopping a trailing "\r" handles both line-end styles; a final line
    // break leaves an empty last line, which both parsers skip.
    for (QString line : s.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines->append(line);
    }
    return {};
}

} // namespace

UsersList ParseUsersList(const QByteArray& text) {
    UsersList out;
    QStringList lines;
    out.error = ListLines(text, &lines);
    if (!out.error.isEmpty())
        return out;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        bool accepted = true;
        // Fields 0, 1, 2, 5, 6 and 8 must be present, yet only 0, 1, 3 and 9 are kept, as first
        // name, second name, key and order; an empty key therefore passes here and is dropped
        // later by BuildGalleryTree.
        for (int f : {0, 1, 2, 5, 6, 8})
            accepted = accepted && !ListField(line, f).isEmpty();
        if (!accepted) {
            ++out.refused;
            continue;
        }
        out.users.push_back({ListField(line, 0), ListField(line, 1), ListField(line, 3), ListField(line, 9)});
    }
    return out;
}

WorksList ParseWorksList(const QByteArray& text) {
    WorksList out;
    QStringList lines;
    out.error = ListLines(text, &lines);
    if (!out.error.isEmpty())
        return out;
    for (const QString& line : lines) {
        // Lines of four characters or fewer and "#" lines are skipped; only the non-empty ones
        // count as refused.
        if (line.size() <= 4 || line.startsWith(u'#')) {
            if (!line.isEmpty())
                ++out.refused;
            continue;
        }
        bool accepted = true;
        for (int f : {0, 1, 2, 5, 6})
            accepted = accepted && !ListField(line, f).isEmpty();
        if (!accepted) {
            ++out.refused;
            continue;
        }
        TGallary w;
        w.identifier = ListField(line, 0);
        w.kind = ListField(line, 1);
        w.code = ListField(line, 2);
        w.password = ListField(line, 3);
        w.name = ListField(line, 5);
        // Fields 4 and 6 are not stored; field 7 stays text, and sizeBytes gives 0 for anything
        // but digits.
        w.size = ListField(line, 7);
        if (w.size.isEmpty())
            w.size = u"0"_s;
        out.works.push_back(w);
    }
    return out;
}

void SortUsers(std::vector<TGallaryUser>& users) {
    auto key = [](const TGallaryUser& u) {
        bool ok = false;
        // trimmed lets " 12" sort as 12; the pair puts numbers, as (false, v), before non-numbers,
        // as (true, 0), so "2" comes before "10" and both before "x".
        const qint64 v = u.order.trimmed().toLongLong(&ok);
        return std::pair<bool, qint64>(!ok, ok ? v : 0);
    };
    std::stable_sort(users.begin(), users.end(),
                     [&](const TGallaryUser& a, const TGallaryUser& b) { return key(a) < key(b); });
}

std::vector<GalleryTreeUser> BuildGalleryTree(const std::vector<TGallaryUser>& users,
                                              const std::vector<TGallary>& works) {
    std::vector<GalleryTreeUser> tree;
    for (size_t u = 0; u < users.size(); ++u) {
        if (users[u].key.isEmpty())
            continue;
        GalleryTreeUser node{int(u), {}};
        for (size_t w = 0; w < works.size(); ++w)
            if (works[w].identifier.contains(users[u].key))
                node.works.push_back(int(w));
        if (!node.works.empty())
            tree.push_back(std::move(node));
    }
    return tree;
}

QString FilterText(const std::vector<bool>& sexChecked, const std::vector<bool>& ageChecked) {
    auto part = [](const std::vector<bool>& checked) {
        const bool any = std::find(checked.begin(), checked.end(), true) != checked.end();
        QStringList indexes;
        for (size_t i = 0; i < checked.size(); ++i)
            if (!any || checked[i])
                indexes << QString::number(i);
        return indexes.join(u',') + u';';
    };
    return part(sexChecked) + part(ageChecked);
}

bool WorkMatchesFilter(const TGallary& work, const QString& filterText) {
    const qsizetype semi = filterText.indexOf(u';');
    const QString sexPart = filterText.left(semi);
    const QString agePart = filterText.mid(semi + 1);
    const QChar sex = work.sexDigit(), age = work.ageDigit();
    // Each digit is a single character tested with contains, so the "," and ";" of the filter text
    // are excluded explicitly, and a code shorter than two characters never matches. With
    // "1;0,1;", code "10" passes and code "12" fails.
    return !sex.isNull() && !age.isNull() && sex != u',' && age != u',' && sex != u';' && age != u';' &&
           sexPart.contains(sex) && agePart.contains(age);
}

qint64 GallerySizeK(qint64 bytes) {
    if (bytes >= 1 && bytes <= 500)
        return 1;
    // Halves go to the even neighbour: 1500 gives 2, 2500 gives 2 and 2501 gives 3. 0 bytes gives
    // 0, while 1 to 500 bytes give 1.
    const qint64 q = bytes / 1000, r = bytes % 1000;
    if (r > 500 || (r == 500 && (q % 2) == 1))
        return q + 1;
    return q;
}

QString GallerySizeText(qint64 bytes) {
    return u" %1K  "_s.arg(GallerySizeK(bytes));
}

QString SafeNamePart(const QString& name) {
    QString out;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\')
            out += u'_';
        else if (c.unicode() >= 32 && c.unicode() != 127)
            out += c;
    }
    // Runs after the slashes became "_", so "a/../b" turns into "a_.._b" and then "a____b".
    out.replace(u".."_s, u"__"_s);
    return out;
}

QString DownloadedWorkPath(const QString& programDir, const QString& worksDir, const QString& ownerName,
                           const QString& workName, const QString& kind, const QString& workExt) {
    const QString base = SafeNamePart(ownerName) + u" - "_s + SafeNamePart(workName);
    if (kind == u"0"_s)
        return programDir + base + u".jpg"_s;
    if (kind == u"1"_s)
        return programDir + worksDir + base + SafeNamePart(workExt.toLower());
    return {};
}

QString GalleryAddresses::usersList() const {
    // With ServerGetUsers set, both lists come from that one address with "0" for users or "1" for
    // works appended; otherwise the file names are appended to the gallery server address.
    return serverGetUsers.isEmpty() ? galleryServer + usersFileName : serverGetUsers + u'0';
}

QString GalleryAddresses::worksList() const {
    return serverGetUsers.isEmpty() ? galleryServer + worksFileName : serverGetUsers + u'1';
}

QString GalleryAddresses::preview(const QString& identifier) const {
    return galleryServer + identifier + u".jpg"_s;
}

QString GalleryAddresses::work(const QString& identifier, const QString& kind) const {
    if (kind == u"0"_s)
        return galleryServer + identifier + u".jpeg"_s;
    if (kind == u"1"_s)
        return galleryServer + identifier + workExt;
    return {};
}

QImage UploadPreview(const QImage& snapshot, int side) {
    QImage preview(side, side, BitmapFormat);
    preview.fill(qRgb(255, 255, 255));
    if (snapshot.isNull() || snapshot.height() == 0)
        return preview;
    // Computed in 64 bits so that width times side cannot overflow int. A 400 x 300 snapshot at
    // side 223 gives width 297, drawn at x -37, so a wider picture is cropped evenly on both sides
    // and a narrower one sits between white bars.
    const int width = int(qint64(snapshot.width()) * side / snapshot.height());
    if (width <= 0)
        return preview;
    const QImage scaled = snapshot.scaled(width, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&preview);
    p.drawImage(QPoint((side - width) / 2, 0), scaled);
    p.end();
    return preview;
}

} // namespace lino
