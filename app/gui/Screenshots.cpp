/*
 * Saves pictures of the visible skinned windows, and of their graphic buttons, into one folder per
 * window. TakeScreenshots gathers the forms and writes each window picture from WindowPicture. It
 * then writes the buttons each form owns directly, from ButtonPicture. Every JPEG goes through
 * WriteJpeg and WriteFile. Files already present are skipped, so a repeated run only adds what is
 * missing, and the first failure fills the error text and stops all further writing.
 */
#include "Screenshots.h"

#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "skin/core/SkinImage.h"
#include "skin/widgets/GraphicSlider.h"
#include "skin/widgets/SkinnedForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <memory>

namespace lino {

namespace {

bool WriteFile(const QString& path, const QByteArray& data, QString* error) {
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an earlier file as it was; error must point to a string.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        *error =
            QStringLiteral("Cannot write file %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

bool WriteJpeg(const QString& path, const QImage& image, int quality, QString* error) {
    QString why;
    const QByteArray data = EncodeSkinJpeg(image.convertToFormat(QImage::Format_RGB888), quality, &why);
    // An empty result is the encoder's failure signal; its reason arrives in why.
    if (data.isEmpty()) {
        *error = QStringLiteral("Cannot write file %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return WriteFile(path, data, error);
}

// The client area as the user sees it, with the lime outside of the outline white.
QImage WindowPicture(TSkinnedForm* form) {
    QImage shot = form->grab().toImage().convertToFormat(BitmapFormat);
    // When the grab differs from the form's size, for example on a scaled screen, it is scaled so
    // that pixel (x, y) of the shot matches pixel (x, y) of the skin.
    if (shot.size() != form->size())
        shot = shot.scaled(form->size());
    const QImage& skin = form->SkinBitmap();
    if (!skin.isNull()) {
        const QImage s = skin.convertToFormat(BitmapFormat);
        // Only the overlap is compared, and the alpha byte is masked off, so skin pixels
        // 0xFF00FF00 and 0x0000FF00 both turn white.
        const int w = std::min(s.width(), shot.width());
        const int h = std::min(s.height(), shot.height());
        for (int y = 0; y < h; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(s.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(shot.scanLine(y));
            for (int x = 0; x < w; ++x)
                if ((src[x] & 0xFFFFFF) == 0x00FF00)
                    dst[x] = qRgba(255, 255, 255, 255);
        }
    }
    return shot.convertToFormat(QImage::Format_RGB888);
}

QImage ButtonPicture(TGraphicButton* button) {
    // A button without a strip picture is grabbed as drawn. Otherwise a copy is composed over
    // plain white, so the picture leaves out what lies behind the real button.
    if (button->Resource().StripPicture().isNull())
        return button->grab().toImage();
    // A hidden holder keeps the temporary button from showing as a window.
    QWidget holder;
    std::unique_ptr<TGraphicButton> copy;
    // The copy takes the class of the original, so a slider stays a slider when copied.
    if (qobject_cast<TGraphicSlider*>(button))
        copy = std::make_unique<TGraphicSlider>(&holder);
    else
        copy = std::make_unique<TGraphicButton>(&holder);
    copy->CopyFrom(*button);
    QImage white(button->size(), BitmapFormat);
    white.fill(Qt::white);
    copy->SetBackgroundImage(white);
    copy->UpdateImage();
    return copy->ComposedImage();
}

// The skinned window a control belongs to: the nearest one among its parents.
TSkinnedForm* OwningForm(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* form = qobject_cast<TSkinnedForm*>(p))
            return form;
    return nullptr;
}

} // namespace

QString TakeScreenshots(bool alsoBitmap) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    QString error;
    // Every skinned window the person sees, also those that live inside another one
    // (the workspace and the adjustment window are children of the main window).
    QList<TSkinnedForm*> forms;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TSkinnedForm*>(top); form && form->isVisible())
            forms << form;
        for (TSkinnedForm* inner : top->findChildren<TSkinnedForm*>())
            if (inner->isVisible())
                forms << inner;
    }
    for (TSkinnedForm* form : forms) {
        const QString name = form->objectName();
        // For a form named FormMain this gives ScreenShots/FormMain/FormMain.jpg, and a button
        // ButtonLoad in it gives FormMain_ButtonLoad.jpg.
        const QString dir = ProgramDir() + QStringLiteral("ScreenShots/") + name + QLatin1Char('/');
        if (!QDir().mkpath(dir)) {
            error = QStringLiteral("Cannot create folder %1").arg(QDir::toNativeSeparators(dir));
            break;
        }
        const QString base = dir + name;
        // The BMP is written only together with a new JPEG; an existing JPEG skips both.
        if (!QFile::exists(base + QStringLiteral(".jpg"))) {
            const QImage shot = WindowPicture(form);
            if (!WriteJpeg(base + QStringLiteral(".jpg"), shot, 100, &error))
                break;
            if (alsoBitmap && !shot.save(base + QStringLiteral(".bmp"), "BMP")) {
                error = QStringLiteral("Cannot write file %1").arg(QDir::toNativeSeparators(base + ".bmp"));
                break;
            }
        }
        for (TGraphicButton* b : form->findChildren<TGraphicButton*>()) {
            const QString bn = b->objectName();
            if (!b->isVisible() || bn == QLatin1String("ButtonExit") || bn == QLatin1String("ButtonMinimize"))
                continue;
            if (OwningForm(b) != form)
                continue; // a button of a window inside this one: that window's own pictures

            const QString path = base + QLatin1Char('_') + bn + QStringLiteral(".jpg");
            if (QFile::exists(path))
                continue;
            // break leaves only the button loop; the check below carries the error out of the
            // window loop.
            if (!WriteJpeg(path, ButtonPicture(b), 75, &error))
                break;
        }
        if (!error.isEmpty())
            break;
    }
    // Errors only break out of the loops, so the cursor is restored on every path.
    QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
    return error;
}

} // namespace lino
