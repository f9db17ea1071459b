/*
 * Shows a plain-text notice over the top of its parent widget after an analysis whose document
 * quality report has warnings. The `analysed` signal drives `refresh`, which takes its text from
 * `NoticeText`. Beginning an adjustment, loading a work, restoring the hand or pressing the notice
 * only hide it.
 */
#include "QualityBanner.h"

#include "base/config/Config.h"
#include "imaging/photo/PhotoQuality.h"
#include "palm/document/HandDocument.h"

#include <QMouseEvent>

namespace lino {

TQualityBanner::TQualityBanner(QWidget* over, HandDocument& document) : QLabel(over), m_document(document) {
    setObjectName(QStringLiteral("QualityBanner"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCursor(Qt::PointingHandCursor);
    // The cream and brown of the skinned windows, slightly see-through over the picture.
    setStyleSheet(
        QStringLiteral("QLabel#QualityBanner { background: rgba(250, 240, 222, 238); color: #5a2a18;"
                       " border: 1px solid #8a4a2a; border-radius: 4px; padding: 5px; }"));
    setToolTip(GetTerm(QStringLiteral("QualityBannerHint"), QStringLiteral("Click to close this notice")));
    hide();
    // Only `refresh` can show the banner; the three signals connected below only hide it.
    connect(&document, &HandDocument::analysed, this, &TQualityBanner::refresh);
    for (auto signal :
         {&HandDocument::adjustmentBegun, &HandDocument::workLoaded, &HandDocument::handRestored})
        connect(&document, signal, this, &QWidget::hide);
}

QString TQualityBanner::NoticeText(const HandDocument& document) {
    const QualityReport& quality = document.quality();
    if (quality.ok())
        return {};
    QStringList lines{
        GetTerm(QStringLiteral("MessageQuality"),
                QStringLiteral("The reading is shown, but the hand may not have been found well:"))};
    // One bullet line per warning, under the heading line, joined with newlines.
    for (QualityWarning w : quality.warnings)
        lines << QStringLiteral("\u2022 ") + GetTerm(QString::fromLatin1(QualityWarningTermKey(w)));
    return lines.join(QLatin1Char('\n'));
}

void TQualityBanner::refresh(bool plausible) {
    // A non-plausible analysis hides the banner even when the report has warnings.
    const QString text = plausible ? NoticeText(m_document) : QString();
    if (text.isEmpty()) {
        hide();
        return;
    }
    setText(text);
    QWidget* over = parentWidget();
    // Leaves a 6-pixel margin on each side. For example, a 400 x 300 parent gives a banner at (6,
    // 6) that is 388 wide and at most 288 high, with taller wrapped text cut off.
    const int width = over->width() - 12;
    setGeometry(6, 6, width, std::min(heightForWidth(width), over->height() - 12));
    show();
    // Keeps it above sibling widgets stacked later over the picture.
    raise();
}

void TQualityBanner::mousePressEvent(QMouseEvent* event) {
    hide();
    // Accepting the press keeps it from reaching the parent widget.
    event->accept();
}

} // namespace lino
