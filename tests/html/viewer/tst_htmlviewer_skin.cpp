// The interface description's settings for an HTML viewer, from the parameter text to the viewer.
#include "html/viewer/HtmlViewer.h"
#include "html/viewer/HtmlViewerSkin.h"
#include "skin/core/InterfaceInfo.h"

#include <QTest>

using namespace lino;

class TestHtmlViewerSkin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parameters_data();
    void parameters();
    void otherComponentsAndEffectsPassThrough();
};

// Each row applies one parameter; the other expected columns hold the viewer's defaults (Arial,
// 12, black), which must stay untouched.
void TestHtmlViewerSkin::parameters_data() {
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<qreal>("fontSize");
    QTest::addColumn<QColor>("fontColor");

    const QColor black(Qt::black);
    // clang-format off
    QTest::newRow("font name")         << "FONTNAME"  << "Verdana"    << "Verdana" << 12.0 << black;
    // An empty font name keeps the default Arial rather than clearing the family.
    QTest::newRow("empty font name")   << "FONTNAME"  << ""           << "Arial"   << 12.0 << black;
    QTest::newRow("font size")         << "FONTSIZE"  << "9"          << "Arial"   << 9.0  << black;
    // A size of 0 is not applied, so the default 12 remains.
    QTest::newRow("zero size ignored") << "FONTSIZE"  << "0"          << "Arial"   << 12.0 << black;
    // "$" marks hex and the lowest byte is red: 0x000080 gives red 128, not blue.
    QTest::newRow("colour is BGR")     << "FONTCOLOR" << "$000080"    << "Arial"   << 12.0 << QColor(128, 0, 0);
    // Decimal works too: 32768 is 0x008000, whose middle byte is green 128.
    QTest::newRow("green")             << "FONTCOLOR" << "32768"      << "Arial"   << 12.0 << QColor(0, 128, 0);
    // A value with bits above the 24-bit colour range leaves the default black.
    QTest::newRow("clNone")            << "FONTCOLOR" << "$1FFFFFFF"  << "Arial"   << 12.0 << black;
    // clang-format on
}

void TestHtmlViewerSkin::parameters() {
    QFETCH(QString, parameter);
    QFETCH(QString, value);
    QFETCH(QString, fontName);
    QFETCH(qreal, fontSize);
    QFETCH(QColor, fontColor);

    THtmlViewer viewer;
    // Every effect the parameter converts to must be accepted; a parameter that yields no effects
    // leaves the defaults.
    for (const ParamEffect& effect : ConvertParameter(ComponentKind::HTMLViewer, parameter, value))
        QVERIFY(ApplyHtmlViewerEffect(&viewer, effect));
    QCOMPARE(viewer.DefFontName(), fontName);
    QCOMPARE(viewer.DefFontSize(), fontSize);
    QCOMPARE(viewer.DefFontColor(), fontColor);
    // The family must also reach the browser widget, not only the stored default.
    QCOMPARE(viewer.Browser()->font().family(), fontName);
}

void TestHtmlViewerSkin::otherComponentsAndEffectsPassThrough() {
    THtmlViewer viewer;
    QObject other;
    ParamEffect size;
    size.property = ParamEffect::DefaultFontSize;
    size.intValue = 20;
    // Any object that is not a THtmlViewer gets false, even for a font effect.
    QVERIFY(!ApplyHtmlViewerEffect(&other, size));
    ParamEffect left;
    left.property = ParamEffect::Left;
    left.intValue = 5;
    // A position effect is not a viewer setting, so the viewer also reports false.
    QVERIFY(!ApplyHtmlViewerEffect(&viewer, left));
}

QTEST_MAIN(TestHtmlViewerSkin)
#include "tst_htmlviewer_skin.moc"
