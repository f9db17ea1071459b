// The print window on an analysed model hand, printing into real PDF files: the picture
// page, the reading after it, the reading alone, the option rule and the missing
// background picture.
#include "app/gui/AppGlobals.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "documents/gui/DocumentWindows.h"
#include "documents/gui/FormPrint.h"
#include "imaging/core/HandFit.h"
#include "palm/document/HandDocument.h"
#include "tests/common/DataHome.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace lino;

namespace {

// Runs pdfinfo and waits at most 60 seconds; returns the number after "Pages:" (mid(6) skips those
// six characters), or -1 on a timeout, a nonzero exit or no such line.
int PdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Page `n` of a PDF file at 40 pixels per inch.
QImage PdfPage(const QString& pdf, int n) {
    // pdftoppm with -singlefile writes the page to this base name plus ".png", which is read back
    // below.
    const QString out = pdf + QStringLiteral("-p") + QString::number(n);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                         QString::number(n), QStringLiteral("-singlefile"), pdf, out});
    // A failed conversion gives a null image, which callers check with isNull.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(out + QStringLiteral(".png"));
}

// Share of the page's pixels in the warm colours of skin (the hand picture and the
// background picture); text and paper have none.
double Warm(const QImage& page) {
    qint64 warm = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            // A pixel counts as warm when red is above 120 and exceeds blue by more than 40; for
            // example (200,150,120) counts, while grey (200,200,200) and black do not.
            if (qRed(c) > 120 && qRed(c) - qBlue(c) > 40)
                ++warm;
        }
    // The count is divided by the pixel total in 64-bit arithmetic; a null image gives 0 instead
    // of a division by zero.
    return page.isNull() ? 0 : double(warm) / (qint64(page.width()) * page.height());
}

} // namespace

class TestFormPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<fixtures::DataHome> m_home;
    // Built and analysed once in initTestCase and shared by every test that opens a print window.
    std::unique_ptr<HandDocument> m_hand;
    // Created once so that missingBackgroundPrintsNothing can read its label after the notice has
    // been closed.
    std::unique_ptr<TFormMessage> m_message;

    // CheckBoxLinesClick runs after the picture and lines boxes are set, in the same order
    // optionRule uses, and before the background box is set.
    void check(TFormPrint& form, bool image, bool lines, bool background, bool reading) {
        form.CheckBoxImage->setChecked(image);
        form.CheckBoxLines->setChecked(lines);
        form.CheckBoxLinesClick();
        form.CheckBoxBackground->setChecked(background);
        form.CheckBoxResult->setChecked(reading);
    }

    QString pdfFor(TFormPrint& form, const QString& name) {
        // The output is written under the data home root; PDF format plus a file name make
        // printing go to that file.
        const QString pdf = m_home->root + name;
        form.Printer().setOutputFormat(QPrinter::PdfFormat);
        form.Printer().setOutputFileName(pdf);
        return pdf;
    }

private Q_SLOTS:
    void initTestCase() {
        // m_home->root becomes the program folder and holds the Linoscope.ini that is loaded next.
        m_home = std::make_unique<fixtures::DataHome>(qEnvironmentVariable("LINOSCOPE_DATA_DIR"));
        SetProgramDir(m_home->root);
        SetConfig(std::make_unique<IniFile>(m_home->root + QStringLiteral("Linoscope.ini")));
        m_message = std::make_unique<TFormMessage>();
        const QImage photo = ReadJpegFile(m_home->root + QStringLiteral("Models/LeftSpread.jpg"));
        QVERIFY(!photo.isNull());
        m_hand = std::make_unique<HandDocument>();
        // The photo is fitted with FitHandPictureAtStart before analysis; the test stops here if
        // the analysis does not report ok.
        QVERIFY(m_hand->analyse(FitHandPictureAtStart(photo).image).ok());
        // The reading pages must exist for the rows that print the reading.
        QVERIFY(!m_hand->reading().resultPages().isEmpty());
    }

    void cleanupTestCase() {
        // The message window and the document are released before the configuration is cleared.
        m_message.reset();
        m_hand.reset();
        SetConfig(nullptr);
    }

    void optionRule_data() {
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("backgroundEnabled");
        // The background box stays enabled and checked whenever the picture or the lines are on.
        QTest::newRow("both") << true << true << true;
        QTest::newRow("picture only") << true << false << true;
        QTest::newRow("lines only") << false << true << true;
        // With neither on, the background box ends up disabled and unchecked, even though it was
        // checked before the click.
        QTest::newRow("neither") << false << false << false;
    }

    void optionRule() {
        QFETCH(bool, image);
        QFETCH(bool, lines);
        QFETCH(bool, backgroundEnabled);
        TFormPrint form(*m_hand);
        // The background box is checked first, so the test shows whether CheckBoxLinesClick
        // unchecks it.
        form.CheckBoxBackground->setChecked(true);
        form.CheckBoxImage->setChecked(image);
        form.CheckBoxLines->setChecked(lines);
        form.CheckBoxLinesClick();
        QCOMPARE(form.CheckBoxBackground->isEnabled(), backgroundEnabled);
        QCOMPARE(form.CheckBoxBackground->isChecked(), backgroundEnabled);
    }

    void printsIntoPdf_data() {
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("reading");
        QTest::newRow("picture with lines, and the reading") << true << true << false << true;
        QTest::newRow("picture on the background, no reading") << true << false << true << false;
        QTest::newRow("the reading alone") << false << false << false << true;
    }

    void printsIntoPdf() {
        QFETCH(bool, image);
        QFETCH(bool, lines);
        QFETCH(bool, background);
        QFETCH(bool, reading);
        TFormPrint form(*m_hand);
        form.show();
        check(form, image, lines, background, reading);
        form.EditTitle->setText(QStringLiteral("The left hand"));
        // Each row gets a file name built from its four flags, so rows do not write over each
        // other's output.
        const QString pdf =
            pdfFor(form, QStringLiteral("%1%2%3%4.pdf").arg(image).arg(lines).arg(background).arg(reading));
        form.PrintButtonClick();
        QVERIFY(!form.isVisible()); // done: the window closed
        // After printing, the print button is enabled again.
        QVERIFY(form.PrintButton->isEnabled());
        const int pages = PdfPages(pdf);
        const bool picture = image || lines;
        // A picture page and a reading each need at least one page; for example the picture with
        // the reading needs at least 2 pages, and the reading alone needs at least 1.
        QVERIFY2(pages >= int(picture) + int(reading), qPrintable(QString::number(pages)));
        // Without the reading, the picture page is the only page.
        if (!reading)
            QCOMPARE(pages, 1);
        const QImage first = PdfPage(pdf, 1);
        QVERIFY(!first.isNull());
        // A picture page is largely the hand; a page of the reading is text on paper.
        if (picture)
            QVERIFY2(Warm(first) > 0.1, qPrintable(QString::number(Warm(first))));
        else
            QVERIFY2(Warm(first) < 0.01, qPrintable(QString::number(Warm(first))));
        // When both are printed, page 2 is the first page of the reading and must be almost free
        // of warm colour.
        if (picture && reading)
            QVERIFY2(Warm(PdfPage(pdf, 2)) < 0.01, qPrintable(QString::number(Warm(PdfPage(pdf, 2)))));
    }

    void missingBackgroundPrintsNothing() {
        // A program folder without the background picture.
        fixtures::DataHome other(qEnvironmentVariable("LINOSCOPE_DATA_DIR"));
        // The copy's Intfaces entry is removed and an empty Intfaces folder is made in its place.
        QFile::remove(other.root + QStringLiteral("Intfaces"));
        QDir().mkpath(other.root + QStringLiteral("Intfaces"));
        // The program folder points at the copy only for this print and is set back right after
        // PrintButtonClick.
        SetProgramDir(other.root);
        TFormPrint form(*m_hand);
        check(form, true, true, true, true);
        const QString pdf = pdfFor(form, QStringLiteral("nobackground.pdf"));
        // Every 20 ms the message window is closed if it is showing, so that a notice raised
        // inside PrintButtonClick is answered and the call can return.
        QTimer closer; // answers the notice
        connect(&closer, &QTimer::timeout, this, [this] {
            if (m_message->isVisible())
                m_message->close();
        });
        closer.start(20);
        form.PrintButtonClick();
        SetProgramDir(m_home->root);
        // No PDF is written when the background is missing.
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(form.PrintButton->isEnabled());
        // The notice showed the configured MessageBackgroundMissing text.
        QCOMPARE(m_message->LabelMessage->text(),
                 DisplayText(GetTerm(QStringLiteral("MessageBackgroundMissing"))));
    }

    void askedPdfFileIsAskedAgain() {
        TFormPrint form(*m_hand);
        check(form, true, true, false, false);
        form.Printer().setOutputFormat(QPrinter::PdfFormat);
        // The output file name is cleared, so printing has to ask the PDF file chooser for a name.
        form.Printer().setOutputFileName(QString());
        form.Printer().setOutputFormat(QPrinter::PdfFormat);
        int asked = 0;
        // Counts the calls and returns a new name each time: asked1.pdf first, then asked2.pdf.
        SetPdfFileChooser([&](QWidget*) {
            ++asked;
            return m_home->root + QStringLiteral("asked%1.pdf").arg(asked);
        });
        form.PrintButtonClick();
        form.PrintButtonClick();
        // The chooser is reset so that later code does not reach this lambda, which captures the
        // local counter.
        SetPdfFileChooser({});
        // The two prints asked twice, so a chosen file name is not reused for the next print.
        QCOMPARE(asked, 2);
        QCOMPARE(PdfPages(m_home->root + QStringLiteral("asked1.pdf")), 1);
        QCOMPARE(PdfPages(m_home->root + QStringLiteral("asked2.pdf")), 1);
    }
};

QTEST_MAIN(TestFormPrint)
#include "tst_formprint.moc"
