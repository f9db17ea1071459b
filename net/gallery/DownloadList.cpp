/*
 * Turns the gallery's works list into the rows of the download list and draws them.
 * BuildDownloadRows keeps each selected work's index, label, byte size, privacy and preview, and
 * DownloadRowsTotal sums the sizes. DrawDownloadRow paints one row, fitting the label with
 * FitRowName and taking the size text from GallerySizeText. DownloadActionFor and
 * DownloadTotalPercent drive a list download row by row.
 */
#include "DownloadList.h"

#include <QFontMetrics>

namespace lino {

using namespace Qt::StringLiterals;

std::vector<DownloadRow> BuildDownloadRows(const std::vector<TGallary>& works,
                                           const std::function<QString(int)>& ownerOf,
                                           const std::function<QImage(int)>& previewOf) {
    std::vector<DownloadRow> rows;
    for (size_t i = 0; i < works.size(); ++i) {
        const TGallary& w = works[i];
        if (!w.selected)
            continue;
        DownloadRow row;
        row.work = int(i);
        // The separator is added even when ownerOf gives an empty name, so an ownerless work "Sea"
        // becomes " : Sea".
        row.name = ownerOf(int(i)) + u" : "_s + w.name;
        // With owner "Ann Lee", name "Sea" and an empty size field, the text is "Ann Lee : Sea=0".
        row.text = row.name + u'=' + (w.size.isEmpty() ? u"0"_s : w.size);
        row.size = w.sizeBytes();
        row.isPrivate = w.isPrivate();
        row.preview = previewOf(int(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

qint64 DownloadRowsTotal(const std::vector<DownloadRow>& rows) {
    qint64 total = 0;
    for (const DownloadRow& r : rows)
        total += r.size;
    return total;
}

DownloadAction DownloadActionFor(const TGallary& work, bool previewStored) {
    if (work.downloaded)
        return DownloadAction::Unselect;
    if (work.isPrivate() && !previewStored)
        return DownloadAction::Skip;
    return DownloadAction::Download;
}

int DownloadTotalPercent(qint64 done, qint64 total) {
    // The +1 keeps a zero total from dividing by zero and holds the bar just under 100: 100 done
    // of 100 gives 10000 / 101 = 99, and 0 of 0 gives 0.
    return int(done * 100 / (total + 1));
}

int DownloadRowHeight(bool withPreview) {
    return withPreview ? 32 : 16;
}

QString FitRowName(const QString& name, const QString& sizeText, const QFontMetrics& metrics, int width) {
    // Blanks are chopped before any letter of the name, so a wide row keeps the whole name with
    // trailing blanks; when even the size text alone is wider than `width`, the loop ends with an
    // empty string.
    QString text = name + QString(101, u' ');
    while (!text.isEmpty() && metrics.horizontalAdvance(text + sizeText) > width)
        text.chop(1);
    return text;
}

void DrawDownloadRow(QPainter& painter, const QRect& rect, const DownloadRow& row, bool selected,
                     bool withPreview) {
    const QColor navy(0, 0, 128), white(255, 255, 255), red(255, 0, 0);
    painter.save();
    painter.fillRect(rect, selected ? navy : white);
    int textLeft = rect.left() + 5;
    if (withPreview) {
        painter.setPen(navy);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 1, -1, -2));
        if (!row.preview.isNull())
            painter.drawImage(QRect(rect.left() + 5, rect.top() + 2, 28, 28), row.preview);
        textLeft = rect.left() + 45;
    }
    const QString size = GallerySizeText(row.size);
    const QString name = FitRowName(row.name, size, painter.fontMetrics(), rect.right() - 2 - textLeft);
    painter.setPen(row.isPrivate ? red : (selected ? white : navy));
    painter.drawText(QRect(textLeft, rect.top(), rect.right() - 2 - textLeft, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, name + size);
    painter.restore();
}

} // namespace lino
