// linoscope-gallery: the gallery server the program's gallery windows talk to.

#include "GalleryServer.h"
#include "GalleryStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

using namespace lino;
using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"linoscope-gallery"_s);
    QCoreApplication::setApplicationVersion(u"1.0"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"The Linoscope gallery server. Linoscope uploads works to it and browses and downloads them.\n\n"
        "Point Linoscope at it in Linoscope.ini, section [Servers]:\n"
        "  ServerPost=http://HOST:PORT/upload\n"
        "  GalleryServer=http://HOST:PORT/works/\n\n"
        "Works and previews are stored in a database: SQLite in the data folder by default, or\n"
        "PostgreSQL with --database, which any number of servers behind a reverse proxy can share."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listenOpt(u"listen"_s, u"Address to listen on (default 127.0.0.1)."_s,
                                       u"address"_s, u"127.0.0.1"_s);
    const QCommandLineOption portOpt({u"p"_s, u"port"_s},
                                     u"Port to listen on; 0 picks a free one (default 8642)."_s, u"port"_s,
                                     u"8642"_s);
    const QCommandLineOption dataOpt(
        u"data"_s, u"Folder of the SQLite store (default: the user's data folder, linoscope-gallery)."_s,
        u"folder"_s);
    const QCommandLineOption dbOpt(
        u"database"_s,
        u"PostgreSQL connection string, \"postgresql://user:password@host:port/db\" or "
        "\"host=... port=... dbname=... user=...\"; the store is then PostgreSQL."_s,
        u"connection"_s);
    const QCommandLineOption maxBodyOpt(u"max-body"_s, u"Largest upload in bytes (default 33554432)."_s,
                                        u"bytes"_s, u"33554432"_s);
    const QCommandLineOption rateOpt(u"upload-rate"_s,
                                     u"Uploads per uploader and minute; 0 for no limit (default 30)."_s,
                                     u"count"_s, u"30"_s);
    const QCommandLineOption uploadPathOpt(u"upload-path"_s, u"Path of the upload POST (default /upload)."_s,
                                           u"path"_s, u"/upload"_s);
    const QCommandLineOption basePathOpt(u"base-path"_s,
                                         u"Path of the lists, previews and works (default /works/)."_s,
                                         u"path"_s, u"/works/"_s);
    const QCommandLineOption extOpt(u"work-ext"_s, u"Extension of work files (default .lsw)."_s, u"ext"_s,
                                    u".lsw"_s);
    parser.addOptions(
        {listenOpt, portOpt, dataOpt, dbOpt, maxBodyOpt, rateOpt, uploadPathOpt, basePathOpt, extOpt});
    parser.process(app);

    auto fail = [](const QString& text) {
        std::fprintf(stderr, "linoscope-gallery: %s\n", qPrintable(text));
        return 1;
    };
    GalleryServerOptions options;
    if (!options.address.setAddress(parser.value(listenOpt)))
        return fail(u"not an address: %1"_s.arg(parser.value(listenOpt)));
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port > 65535)
        return fail(u"not a port: %1"_s.arg(parser.value(portOpt)));
    options.port = quint16(port);
    options.maxBody = parser.value(maxBodyOpt).toLongLong(&ok);
    if (!ok || options.maxBody <= 0)
        return fail(u"not a size: %1"_s.arg(parser.value(maxBodyOpt)));
    const int rate = parser.value(rateOpt).toInt(&ok);
    if (!ok || rate < 0)
        return fail(u"not a count: %1"_s.arg(parser.value(rateOpt)));
    options.uploadPath = parser.value(uploadPathOpt);
    options.basePath = parser.value(basePathOpt);
    if (!options.uploadPath.startsWith(u'/') || !options.basePath.startsWith(u'/') ||
        !options.basePath.endsWith(u'/'))
        return fail(u"paths begin with \"/\", and the base path ends with one"_s);
    options.workExt = parser.value(extOpt);

    QString folder = parser.value(dataOpt);
    if (folder.isEmpty())
        folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/linoscope-gallery"_s;
    GalleryStore store;
    store.setUploadRate(rate);
    QString error;
    if (!store.open(parser.value(dbOpt), folder, &error))
        return fail(u"cannot open the store: %1"_s.arg(error));
    GalleryServer server(store, options);
    const quint16 bound = server.listen(&error);
    if (bound == 0)
        return fail(
            u"cannot listen on %1:%2: %3"_s.arg(options.address.toString()).arg(options.port).arg(error));
    const QString where = parser.isSet(dbOpt) ? u"PostgreSQL"_s : u"SQLite in %1"_s.arg(folder);
    std::printf("linoscope-gallery: listening on http://%s:%u%s (%s, %lld works)\n",
                qPrintable(options.address.toString()), unsigned(bound), qPrintable(options.basePath),
                qPrintable(where), static_cast<long long>(store.workCount()));
    std::fflush(stdout);
    return app.exec();
}
