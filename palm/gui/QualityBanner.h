#pragma once

// A notice over the top of the hand picture after an analysis whose hand looks doubtful: what
// looks wrong and what to do, one line a warning. The reading is shown all the same; a click
// on the notice puts it away, and fitting a new picture or loading a work takes it down.

#include <QLabel>

namespace lino {

class HandDocument;

class TQualityBanner : public QLabel {
    Q_OBJECT
public:
    // Lies over the top edge of `over`, as wide as it less a margin.
    TQualityBanner(QWidget* over, HandDocument& document);

    // The text for the document's last check (empty when nothing looks wrong).
    static QString NoticeText(const HandDocument& document);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh(bool plausible);
    HandDocument& m_document;
};

} // namespace lino
