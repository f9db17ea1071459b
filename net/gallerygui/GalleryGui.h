#pragma once

// The gallery windows as the rest of the program sees them: a creation function for
// each (the internet window makes one for each use, shows it through the skinned
// modal loop and frees it), and the notices and password questions they ask, which
// tests may answer.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace lino {

class HandDocument;
class TFormToGallery;
class TFormFromGallery;

// The upload window for the hand of `document` ("Send work to the gallery").
std::unique_ptr<TFormToGallery> CreateGalleryUploadWindow(QWidget* parent, HandDocument& document);
// The gallery browser with its downloads.
std::unique_ptr<TFormFromGallery> CreateGalleryDownloadWindow(QWidget* parent);
// Each makes its window, shows it modally, frees it, and returns the modal result.
int RunGalleryUploadWindow(QWidget* parent, HandDocument& document);
int RunGalleryDownloadWindow(QWidget* parent);

// Notices (kind 1) and questions (kind 0) of the gallery windows go through the message
// window; a handler installed here answers instead (6 yes, 7 no).
using GalleryMessageHandler = std::function<int(const QString& termKey, int kind)>;
void SetGalleryMessageHandler(GalleryMessageHandler handler);
int GalleryMessage(const QString& termKey, int kind = 1);

// The password of a private work: asked in the password window; nullopt when it was
// not confirmed. A handler installed here answers instead.
using GalleryPasswordHandler = std::function<std::optional<QString>()>;
void SetGalleryPasswordHandler(GalleryPasswordHandler handler);
std::optional<QString> AskGalleryPassword(QWidget* parent);

} // namespace lino
