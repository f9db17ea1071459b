#pragma once

// The download list of the gallery window: the selected works in works-list order,
// each row "owner : name=size" with the work's preview, the total size, and how a
// row is drawn. No widgets: the window's list box draws through DrawDownloadRow.

#include "GalleryProtocol.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <functional>
#include <vector>

namespace lino {

struct DownloadRow {
    int work = -1;   // index into the works list
    QString text;    // owner name + " : " + work name + "=" + size field
    QString name;    // owner name + " : " + work name
    qint64 size = 0; // field 7 as a number (0 when it is none)
    bool isPrivate = false;
    QImage preview; // the stored preview, or null
};

// The rows of the selected works, in works-list order. `ownerOf` gives a work's owner
// name (empty when the work is in no user's tree), `previewOf` its stored preview.
std::vector<DownloadRow> BuildDownloadRows(const std::vector<TGallary>& works,
                                           const std::function<QString(int)>& ownerOf,
                                           const std::function<QImage(int)>& previewOf);
qint64 DownloadRowsTotal(const std::vector<DownloadRow>& rows);

// What a list download does with a selected work: already downloaded works are only
// unselected; a private work whose password has not been given is skipped.
enum class DownloadAction { Unselect, Skip, Download };
DownloadAction DownloadActionFor(const TGallary& work, bool previewStored);

// The total bar of a list download: done * 100 / (total + 1).
int DownloadTotalPercent(qint64 done, qint64 total);

// Row heights and drawing: 32 pixels with the preview, 16 without.
int DownloadRowHeight(bool withPreview);
// The name padded with 101 blanks, then shortened from its end until name and size
// fit `width` pixels in `metrics`.
QString FitRowName(const QString& name, const QString& sizeText, const QFontMetrics& metrics, int width);
// Selected rows navy with white text, others white with navy text; private works'
// text red; with the preview a navy frame and the preview at 28 x 28.
void DrawDownloadRow(QPainter& painter, const QRect& rect, const DownloadRow& row, bool selected,
                     bool withPreview);

} // namespace lino
