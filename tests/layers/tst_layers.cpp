// No file of a lower layer includes a header of an upper one (cmake/Layers.txt
// gives the order), and every library folder has its place in that order. The
// public headers of the core libraries let no exception out: they define no
// exception class and promise no function that throws.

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

// The core libraries: their functions answer failure as a value.
const QStringList CoreFolders = {"base",      "skin/core",     "palm/core",    "palm/reading",
                                 "palm/view", "palm/document", "imaging/core", "imaging/magick"};

// Every header of a core folder that derives a class from a standard exception or
// says in a comment that a function "Throws", as "file:line: text".
QStringList exceptionContracts(const QString& root) {
    static const QRegularExpression exceptionClass(QStringLiteral(
        R"(\b(?:class|struct)\s+\w+[^;{]*:\s*(?:public\s+|virtual\s+)*std::(?:exception|runtime_error|logic_error)\b)"));
    static const QRegularExpression throwsComment(QStringLiteral(R"(//[^\n]*\bThrows\b)"));
    QStringList found;
    for (const QString& folder : CoreFolders) {
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (const QRegularExpression* pattern : {&exceptionClass, &throwsComment})
                for (auto m = pattern->globalMatch(text); m.hasNext();) {
                    const QRegularExpressionMatch match = m.next();
                    const qsizetype line = text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
                    found << QDir(root).relativeFilePath(path) + QLatin1Char(':') + QString::number(line) +
                                 QStringLiteral(": ") + match.captured().simplified();
                }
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

    void coreHeadersLetNoExceptionOut() {
        const QStringList found = exceptionContracts(sourceDir());
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("core library headers with exceptions (answer failure as a value, "
                                           "as HandFitResult does):\n") +
                            found.join('\n')));
    }

    // The check finds an exception class or a throwing contract in a core header, and lets
    // through a promise not to throw, a source file and a window layer.
    void checkFindsAnExceptionInACoreHeader() {
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        QVERIFY(writeFile(tree.filePath("base/compound/File.h"),
                          "class FileError\n    : public std::runtime_error {\n};\n"));
        QVERIFY(writeFile(tree.filePath("palm/reading/Work.h"),
                          "// Reads the work. Throws WorkError.\nvoid Read();\n"
                          "struct Fine : public Base {};\n// Never throws.\nvoid Parse();\n"));
        QVERIFY(writeFile(tree.filePath("skin/core/Skin.cpp"), "class Local : public std::exception {};\n"));
        QVERIFY(
            writeFile(tree.filePath("skin/widgets/Button.h"), "class E : public std::runtime_error {};\n"));
        QCOMPARE(exceptionContracts(tree.path()),
                 (QStringList{"base/compound/File.h:1: class FileError : public std::runtime_error",
                              "palm/reading/Work.h:1: // Reads the work. Throws"}));
    }
};

QTEST_MAIN(TestLayers)
#include "tst_layers.moc"
