#pragma once

#include "ListFile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace lino {

class PalmModel;

// The 47 reading signs R1..R47 (index 0 is R1).
using SignSet = std::array<bool, 47>;

// Judges the geometry by the 47 rules; thumbOnLeft is the hand's thumb side.
SignSet ComputeReadingSigns(const WorkGeometry& geometry, bool thumbOnLeft);
SignSet ComputeReadingSigns(const PalmModel& model);

// Numbers (1-based) of the signs that hold, in order.
QList<int> SignNumbers(const SignSet& signs);

// The reading of one hand: signs, the pages they select, the page shown and
// the frame page the pages are shown in. Owned by the workspace; holds no window.
class ReadingState {
public:
    // resultsFolder: folder of the result pages and the frame page "index.htm",
    // with or without a trailing "/". Empty: ProgramDir + [DIRECTORIES]
    // LinoscopeResultsDirName (default "LinoscopeResults").
    explicit ReadingState(const QString& resultsFolder = {});

    QString resultsFolder() const { return folder_; }

    // Reads "index.htm" from the results folder into the frame page; false when
    // it cannot be read (the frame page then stays empty).
    bool loadTemplate();
    void setTemplate(const QStringList& lines) { template_ = lines; }
    const QStringList& resultTemplate() const { return template_; }

    // ResetReadingSigns: all signs false, so the next refresh counts as a change
    // whenever any sign holds.
    void resetSigns();
    void resetSigns(PalmModel& model); // also clears the model's signs

    // RefreshReading: recomputes the signs; when they differ from the previous
    // ones, selects the pages anew and shows the first. Returns true when the
    // set of signs changed (the caller then shows the pop-up notice).
    bool refresh(const SignSet& signs);
    // With a model: its ReadingSigns are the previous signs and receive the new ones.
    bool refresh(PalmModel& model);

    // The page selection of a sign set: for every sign that holds, in order,
    // the results folder + [Linoscope Topics] value of "R<n>" when that names an
    // existing file (a missing key, a missing file or a folder gives no page).
    QStringList selectPages(const SignSet& signs) const;
    // The page sign n (1..47) selects when it holds: the results folder + the
    // [Linoscope Topics] value of "R<n>" when that names an existing file, else empty.
    QString pageOfSign(int n) const;

    // ShowResultPage: the lines the viewer is loaded with for a page, or nothing
    // when the viewer keeps what it shows (a path to a file that does not exist).
    // An empty path gives the frame page alone; a page's lines go immediately
    // before the frame page's first line that is exactly "<veriz1000".
    std::optional<QStringList> composePage(const QString& pagePath) const;
    // composePage applied to what the viewer shows (html()).
    void showResultPage(const QString& pagePath);

    // Previous/Next buttons (ButtonResPrevClick for either).
    void previous();
    void next();
    bool previousVisible() const { return prevVisible_; }
    bool nextVisible() const { return nextVisible_; }
    // When the workspace window is shown: frame page alone, both buttons hidden.
    void onWorkspaceShown();

    // ComposeAllPages: the lines of every selected page that exists, each page
    // followed by "<p>" (html) or an empty line.
    void composeAllPages(QStringList& list, bool html) const;
    // The whole reading as one HTML document: the frame page with every
    // selected page inserted where a single page would go.
    QStringList composeDocument() const;
    // The reading as plain text: every selected page's text, pages separated by
    // an empty line.
    QString plainText() const;

    const SignSet& signs() const { return signs_; }
    const SignSet& snapshot() const { return snapshot_; }
    const QStringList& resultPages() const { return pages_; }
    int currentPage() const { return current_; }
    // The HTML lines the viewer currently shows.
    const QStringList& html() const { return html_; }

    // Inserts `page` into the frame page before its first "<veriz1000" line
    // (before the end of the body, or at the end, when the frame page has none). A
    // page takes the place of the frame page's welcome: the lines from one exactly
    // "<!-- welcome -->" to the next exactly "<!-- /welcome -->" are left out.
    static QStringList insertIntoFrame(const QStringList& frame, const QStringList& page);
    static QStringList readLines(const QString& path, bool* ok = nullptr);

private:
    void updateButtons();

    QString folder_;
    QStringList template_;
    SignSet signs_{};
    SignSet snapshot_{};
    QStringList pages_;
    int current_ = -1;
    QStringList html_;
    bool prevVisible_ = false;
    bool nextVisible_ = false;
};

} // namespace lino
