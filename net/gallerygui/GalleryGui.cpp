/*
 * Creates the gallery upload and download windows, runs each as a skinned modal dialog that is
 * destroyed when it returns, and sends gallery notices and password questions to handlers that can
 * be replaced, falling back to the message window and the password window when no handler is
 * installed.
 */
#include "GalleryGui.h"

#include "FormFromGallery.h"
#include "FormPassword.h"
#include "FormToGallery.h"
#include "app/gui/FormMessage.h"

#include <QLineEdit>

namespace lino {

namespace {
// Both start empty. An empty std::function makes the functions below use the real windows.
GalleryMessageHandler g_messageHandler;
GalleryPasswordHandler g_passwordHandler;
} // namespace

std::unique_ptr<TFormToGallery> CreateGalleryUploadWindow(QWidget* parent, HandDocument& document) {
    return std::make_unique<TFormToGallery>(document, parent);
}

std::unique_ptr<TFormFromGallery> CreateGalleryDownloadWindow(QWidget* parent) {
    return std::make_unique<TFormFromGallery>(parent);
}

int RunGalleryUploadWindow(QWidget* parent, HandDocument& document) {
    const std::unique_ptr<TFormToGallery> window = CreateGalleryUploadWindow(parent, document);
    return window->ShowSkinnedModal();
}

int RunGalleryDownloadWindow(QWidget* parent) {
    const std::unique_ptr<TFormFromGallery> window = CreateGalleryDownloadWindow(parent);
    return window->ShowSkinnedModal();
}

void SetGalleryMessageHandler(GalleryMessageHandler handler) {
    g_messageHandler = std::move(handler);
}

int GalleryMessage(const QString& termKey, int kind) {
    if (g_messageHandler)
        return g_messageHandler(termKey, kind);
    return ShowMessageWindow(termKey, kind);
}

void SetGalleryPasswordHandler(GalleryPasswordHandler handler) {
    g_passwordHandler = std::move(handler);
}

std::optional<QString> AskGalleryPassword(QWidget* parent) {
    if (g_passwordHandler)
        return g_passwordHandler();
    TFormPassword window(parent);
    // Any modal result other than 1 yields nullopt, so closing or cancelling the window counts as
    // not confirmed. A confirmed empty password still comes back as a value.
    if (window.ShowSkinnedModal() != 1)
        return std::nullopt;
    return window.EditPassword->text();
}

} // namespace lino
