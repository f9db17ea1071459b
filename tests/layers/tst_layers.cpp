// No file of a lower layer includes a header of an upper one (cmake/Layers.txt
// gives the order), and every library folder has its place in that order.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString sourceDir() {
    return qEnvironmentVariable("LINOSCOPE_SOURCE_DIR");
}

// Folder ("palm/core") to layer number, from the text of the layer file.
QHash<QString, int> parseLayers(const QByteArray& text) {
    QHash<QString, int> layers;
    int level = 0;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        for (const QString& folder : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            layers.insert(folder, level);
        ++level;
    }
    return layers;
}

// The layered folder a path lies in: "palm/core/X.h" -> "palm/core", "cli/main.cpp" -> "cli".
QString folderOf(const QString& relativePath, const QHash<QString, int>& layers) {
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    if (parts.size() >= 3 && layers.contains(parts[0] + QLatin1Char('/') + parts[1]))
        return parts[0] + QLatin1Char('/') + parts[1];
    if (parts.size() >= 2 && layers.contains(parts[0]))
        return parts[0];
    return {};
}

// Every include of a header of a higher layer, as "file: header".
QStringList violations(const QString& root, const QHash<QString, int>& layers) {
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([^"]+)\")"),
                                            QRegularExpression::MultilineOption);
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        const QString from = folderOf(rel, layers);
        if (from.isEmpty())
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const QString header = m.next().captured(1);
            const QString to = folderOf(header, layers);
            if (!to.isEmpty() && to != from && layers.value(to) > layers.value(from))
                found << rel + QStringLiteral(": ") + header;
        }
    }
    found.sort();
    return found;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sourcesKeepTheLayerOrder() {
        const QHash<QString, int> layers =
            parseLayers(readAll(sourceDir() + QStringLiteral("/cmake/Layers.txt")));
        QVERIFY(layers.size() >= 10);
        const QStringList found = violations(sourceDir(), layers);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("includes up the layers:\n") + found.join('\n')));
    }

    // A folder that builds a library or a program has a layer, so that nothing escapes the check.
    void everyComponentHasALayer() {
        const QHash<QString, int> layers =
            parseLayers(readAll(sourceDir() + QStringLiteral("/cmake/Layers.txt")));
        QStringList missing;
        const QDir root(sourceDir());
        const QStringList subsystems = {"base", "skin", "palm", "imaging", "documents", "net", "html", "app"};
        for (const QString& subsystem : subsystems) {
            const QDir dir(root.filePath(subsystem));
            for (const QString& component : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (QFile::exists(dir.filePath(component + QStringLiteral("/CMakeLists.txt"))) &&
                    !layers.contains(subsystem + QLatin1Char('/') + component))
                    missing << subsystem + QLatin1Char('/') + component;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    // The check finds an include up the layers, and lets through one down or across.
    void checkFindsAnUpwardInclude() {
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QHash<QString, int> layers =
            parseLayers("# bottom\nbase/config\npalm/core skin/core\npalm/gui\n");
        QVERIFY(writeFile(tree.filePath("base/config/Config.cpp"), "#include \"base/config/Config.h\"\n"));
        QVERIFY(writeFile(tree.filePath("palm/core/Model.cpp"),
                          "#include \"base/config/Config.h\"\n#include \"skin/core/Skin.h\"\n"));
        QVERIFY(writeFile(tree.filePath("palm/core/Model.h"), "  #  include \"palm/gui/Window.h\"\n"));
        QVERIFY(writeFile(tree.filePath("tests/x/t.cpp"), "#include \"palm/gui/Window.h\"\n"));
        QCOMPARE(violations(tree.path(), layers), QStringList{"palm/core/Model.h: palm/gui/Window.h"});
    }
};

QTEST_MAIN(TestLayers)
#include "tst_layers.moc"
