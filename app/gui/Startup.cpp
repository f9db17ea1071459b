/*
 * Start-up steps that main calls in turn: the display check, the configuration, the optional intro
 * video and the first-start flag. They return texts or results for main to act on. The intro code
 * is loaded at run time through QLibrary and called by its exported C name.
 */
#include "Startup.h"

#include "base/config/Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

// The intro module's folder relative to the installed program's folder (set by the build).
#ifndef LINO_MODULES_FROM_BIN
#define LINO_MODULES_FROM_BIN "../lib/linoscope"
#endif

namespace lino {

QString DisplayCheckError(QSize screen, int depth) {
    const QString terminated = QStringLiteral("\nProgram terminated.");
    // Resolution is tested before depth: 1024 × 576 fails on its height, and a small 8-bit screen
    // reports only the resolution.
    if (screen.width() < 800 || screen.height() < 600)
        return QStringLiteral("Screen resolution must be 800-600 or higher.") + terminated;
    if (depth < 16)
        return QStringLiteral("Color depth must be 16 bits (high color) or higher.") + terminated;
    return {};
}

QString ConfigErrorText() {
    return QStringLiteral("Unable to load Linoscope.ini.\nProgram terminated.");
}

bool CreateConfiguration() {
    const QString path = ProgramDir() + QStringLiteral("Linoscope.ini");
    const QFileInfo info(path);
    // A missing file passes; only an existing entry that is not a file, or cannot be read, fails.
    if (info.exists() && (!info.isFile() || !info.isReadable()))
        return false;
    SetConfig(std::make_unique<IniFile>(path));
    return Config() != nullptr;
}

IntroResult PlayIntroVideo(QWidget* mainWindow) {
    const QString video = ProgramDir() + QStringLiteral("logo.avi");
    if (!QFileInfo::exists(video))
        return IntroResult::NoVideo;
    // The intro lives in a module beside the program (media libraries are large);
    // an installed program keeps it in its own library folder.
    const QString exe = QCoreApplication::applicationDirPath() + u'/';
    const QString beside = exe + QStringLiteral("lino_intro");
    // A lino_intro.so beside the executable wins; otherwise the build-set folder is used, and
    // QLibrary adds the platform's suffix to the bare name.
    QLibrary module(QFileInfo::exists(beside + QStringLiteral(".so"))
                        ? beside
                        : QDir::cleanPath(exe + QStringLiteral(LINO_MODULES_FROM_BIN "/lino_intro")));
    using PlayIntro = bool (*)(const QString*, QWidget*);
    const auto play = reinterpret_cast<PlayIntro>(module.resolve("lino_play_intro"));
    // A module that cannot load or lacks the symbol counts as no video, so the caller shows the
    // main window itself.
    if (!play) {
        qWarning("The intro video is skipped: %s", qPrintable(module.errorString()));
        return IntroResult::NoVideo;
    }
    return play(&video, mainWindow) ? IntroResult::Played : IntroResult::NotPlayable;
}

bool IsFirstStart() {
    const IniFile* ini = Config();
    // With no configuration or no key the answer is YES, and lower-case "yes" matches too.
    const QString v = ini ? ini->readString(QStringLiteral("FirstStart"), QStringLiteral("FirstStart"),
                                            QStringLiteral("YES"))
                          : QStringLiteral("YES");
    return v.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

} // namespace lino
