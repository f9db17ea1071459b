// The skinned window base: outline from lime pixels, skins around showing,
// modal mode, keyboard conventions, caption placement and the applying of the
// interface description.

#include "skin/widgets/ApplyInterface.h"
#include "skin/widgets/GraphicSlider.h"
#include "skin/widgets/SkinnedForm.h"
#include "skin/widgets/SoundHint.h"
#include "tests/common/Mouse.h"
#include "tests/common/ShellFixtures.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace lino;
using fixtures::Click;

namespace {

// Builds a graphic button named name on parent at rectangle r, drawing its cells from strip; it
// sets no alpha, so the button keeps whatever ActiveAlpha it starts with.
TGraphicButton* OpaqueButton(QWidget* parent, TImage* strip, const QString& name, QRect r) {
    auto* b = new TGraphicButton(parent, name);
    b->setGeometry(r);
    b->Resource().SetImage(strip);
    return b;
}

} // namespace

// QtTest runs these slots in declared order, calling cleanup after each one and after each data
// row of a data-driven slot.
class TestSkinnedForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void regionFromBitmap_data();
    void regionFromBitmap();
    void skinLoadedOnShowAndFreedOnHide();
    void missingSkinLeavesPlainWindow();
    void showSkinnedModalDisablesOtherWindows();
    void showSkinnedModalCancelsWhenTerminating();
    void escapeClosesAllButMain_data();
    void escapeClosesAllButMain();
    void consecutiveKeysEachReachTheirWindow();
    void f1OpensHelpAtWindowName_data();
    void f1OpensHelpAtWindowName();
    void captionPlacement_data();
    void captionPlacement();
    void captionBarDragMovesWindow();
    void applyInterfaceInfo();
    void buttonHintsFromTerms();
    void interfaceAndTermsAtCreation();
    void stripButton();
    void autoSizedLabelTakesTextSize_data();
    void autoSizedLabelTakesTextSize();
    void hintPlacement_data();
    void hintPlacement();
    void hintTextEndsAtDelimiter();
};

// Resets every global the tests change: the main form, the help handler, the terminating flag and
// the skin failure handler. Without this, a main form or handler set by one test would still be in
// place in the next.
void TestSkinnedForm::cleanup() {
    SetMainForm(nullptr);
    SetHelpHandler({});
    SetApplicationTerminating(false);
    SetSkinFailureHandler({});
}

// Each row gives a bitmap, points the region must contain and points it must not; every row also
// needs the region's bounding box to equal the whole bitmap.
void TestSkinnedForm::regionFromBitmap_data() {
    QTest::addColumn<QImage>("bitmap");
    QTest::addColumn<QList<QPoint>>("inside");
    QTest::addColumn<QList<QPoint>>("outside");
    // Only the single corner pixels are cut: (1,0) and (0,1) beside the corner stay, and (8,7)
    // stays beside the cut (9,7).
    QTest::newRow("lime corners are cut")
        << fixtures::LimeCornerSkin(10, 8) << QList<QPoint>{{1, 0}, {0, 1}, {5, 4}, {8, 7}}
        << QList<QPoint>{{0, 0}, {9, 0}, {0, 7}, {9, 7}};
    QImage plain(10, 8, BitmapFormat);
    plain.fill(qRgb(10, 10, 10));
    QTest::newRow("no lime keeps the rectangle") << plain << QList<QPoint>{{0, 0}, {9, 7}} << QList<QPoint>{};
    QImage lime(10, 8, BitmapFormat);
    lime.fill(qRgb(0, 255, 0));
    // A bitmap that is lime everywhere still yields its full rectangle, not an empty region.
    QTest::newRow("all lime gives the whole rectangle")
        << lime << QList<QPoint>{{0, 0}, {9, 7}} << QList<QPoint>{};
    QImage clear = fixtures::LimeCornerSkin(10, 8);
    // A lime pixel with zero alpha is still cut, so only the colour channels decide.
    clear.setPixel(0, 0, qRgba(0, 255, 0, 0));
    // Green 254 is not the key colour, so this pixel stays inside even though it is nearly lime.
    clear.setPixel(3, 3, qRgba(0, 254, 0, 255));
    QTest::newRow("alpha ignored, near-lime kept") << clear << QList<QPoint>{{3, 3}} << QList<QPoint>{{0, 0}};
}

void TestSkinnedForm::regionFromBitmap() {
    QFETCH(QImage, bitmap);
    QFETCH(QList<QPoint>, inside);
    QFETCH(QList<QPoint>, outside);
    const QRegion region = RegionFromBitmap(bitmap);
    for (QPoint p : inside)
        QVERIFY2(region.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (QPoint p : outside)
        QVERIFY2(!region.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    // This also holds when corners are cut, because the middle of each edge stays in the region.
    QCOMPARE(region.boundingRect(), bitmap.rect());
}

// The skin is read only when the form is shown and dropped when it closes; while shown, the form,
// its caption bar and its button strip all take their pictures from the two skin files.
void TestSkinnedForm::skinLoadedOnShowAndFreedOnHide() {
    fixtures::Home home;
    home.AddSkin(QStringLiteral("FormTest.psd"), fixtures::LimeCornerSkin(120, 80));
    home.AddSkin(QStringLiteral("ButTest.psd"), fixtures::ThreeCellStrip());
    TSkinnedForm form(QStringLiteral("FormTest"));
    form.resize(50, 50);
    auto* strip = new TImage(&form, QStringLiteral("ImageButtons"));
    auto* bar = new TCaptionBar(&form);
    bar->setGeometry(0, 0, 50, 19);
    form.SetSkinKeys(QStringLiteral("FormTest.Skin"), QStringLiteral("FormTest.psd"),
                     QStringLiteral("FormTestButtons"), QStringLiteral("ButTest.psd"));
    // Setting the keys loads nothing yet.
    QVERIFY(form.SkinBitmap().isNull());
    form.show();
    QCOMPARE(form.SkinBitmap().size(), QSize(120, 80));
    // The form takes the skin's 120 x 80 size, replacing the 50 x 50 it was given, and the caption
    // bar stretches to the new width.
    QCOMPARE(form.size(), QSize(120, 80));
    QCOMPARE(bar->width(), 120);
    QCOMPARE(bar->Picture().size(), QSize(120, 80));
    // The mask follows the lime cut: the corner pixel is out, the one beside it is in.
    QVERIFY(!form.mask().contains(QPoint(0, 0)));
    QVERIFY(form.mask().contains(QPoint(1, 0)));
    // The strip holds the ButTest.psd picture given by the third and fourth keys; the test expects
    // ThreeCellStrip's default picture to be 30 x 10.
    QCOMPARE(strip->Picture().size(), QSize(30, 10));
    // No main form is set, so closing hides the form, and hiding frees the form's bitmap, the
    // strip picture and the bar picture.
    form.close();
    QVERIFY(form.SkinBitmap().isNull());
    QVERIFY(strip->Picture().isNull());
    QVERIFY(bar->Picture().isNull());
}

// A skin file that cannot be found leaves the form unskinned at its own 50 x 40 size; the failure
// handler receives one message naming the file.
void TestSkinnedForm::missingSkinLeavesPlainWindow() {
    fixtures::Home home;
    QStringList messages;
    SetSkinFailureHandler([&](const QString& m) { messages << m; });
    TSkinnedForm form(QStringLiteral("FormTest"));
    form.resize(50, 40);
    form.SetSkinKeys(QStringLiteral("FormTest.Skin"), QStringLiteral("FormNone.psd"));
    form.show();
    QVERIFY(form.SkinBitmap().isNull());
    QCOMPARE(form.size(), QSize(50, 40));
    QCOMPARE(messages, QStringList{QStringLiteral("Cannot load bitmap from file FormNone.psd")});
}

// ShowSkinnedModal runs its own loop until a modal result is set; while it runs, the main form is
// disabled, so a click on its button is not counted. After it returns, the main form is enabled
// again and the same click counts once.
void TestSkinnedForm::showSkinnedModalDisablesOtherWindows() {
    TSkinnedForm main(QStringLiteral("FormMain"));
    SetMainForm(&main);
    main.resize(200, 200);
    auto* strip = new TImage(&main, QStringLiteral("ImageButtons"));
    strip->SetPicture(fixtures::ThreeCellStrip(40, 40));
    int clicks = 0;
    TGraphicButton* button = OpaqueButton(&main, strip, QStringLiteral("ButtonLoad"), QRect(10, 10, 40, 40));
    button->OnClick = [&] { ++clicks; };
    main.show();
    TSkinnedForm dialog(QStringLiteral("FormSetup"));
    dialog.resize(100, 100);
    bool mainEnabledWhileShown = true;
    // A zero-delay timer fires only once events are processed, which here happens inside the loop
    // of ShowSkinnedModal, so this lambda runs while the dialog is modal.
    QTimer::singleShot(0, &dialog, [&] {
        mainEnabledWhileShown = main.isEnabled();
        Click(button, QPoint(20, 20));
        dialog.SetModalResult(1);
    });
    // The return value is the number passed to SetModalResult.
    QCOMPARE(dialog.ShowSkinnedModal(), 1);
    QVERIFY(!mainEnabledWhileShown);
    QCOMPARE(clicks, 0);
    QVERIFY(!dialog.isVisible());
    QVERIFY(main.isEnabled());
    Click(button, QPoint(20, 20));
    QCOMPARE(clicks, 1);
    // Closed by its own exit, the result stays 0.
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    // Closing the dialog without setting a result makes ShowSkinnedModal return 0, and the main
    // form is enabled again.
    QCOMPARE(dialog.ShowSkinnedModal(), 0);
    QVERIFY(main.isEnabled());
}

// Raising the terminating flag while the modal loop runs ends the loop with result 2 and hides the
// dialog; cleanup lowers the flag again.
void TestSkinnedForm::showSkinnedModalCancelsWhenTerminating() {
    TSkinnedForm dialog(QStringLiteral("FormSetup"));
    QTimer::singleShot(0, &dialog, [] { SetApplicationTerminating(true); });
    QCOMPARE(dialog.ShowSkinnedModal(), 2);
    QVERIFY(!dialog.isVisible());
}

void TestSkinnedForm::escapeClosesAllButMain_data() {
    QTest::addColumn<bool>("isMain");
    QTest::newRow("other window closes") << false;
    QTest::newRow("main window stays") << true;
}

// Escape closes a skinned form unless it is the main form. The key goes to a focused child, so the
// form must react to keys aimed at its children too.
void TestSkinnedForm::escapeClosesAllButMain() {
    QFETCH(bool, isMain);
    TSkinnedForm form(isMain ? QStringLiteral("FormMain") : QStringLiteral("FormLoad"));
    if (isMain)
        SetMainForm(&form);
    auto* edit = new QLabel(&form); // a child with the focus still lets the window see the key
    // A QLabel takes no focus by default, so it gets StrongFocus to be able to hold the focus.
    edit->setFocusPolicy(Qt::StrongFocus);
    form.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(form.isVisible(), isMain);
}

// Both windows must close, so the second press is acted on even though the first key was never
// released.
void TestSkinnedForm::consecutiveKeysEachReachTheirWindow() {
    TSkinnedForm first(QStringLiteral("FormLoad"));
    TSkinnedForm second(QStringLiteral("FormSave"));
    first.show();
    second.show();
    // Two presses in a row, without releases between them.
    QTest::keyPress(&first, Qt::Key_Escape);
    QTest::keyPress(&second, Qt::Key_Escape);
    QVERIFY(!first.isVisible());
    QVERIFY(!second.isVisible());
}

void TestSkinnedForm::f1OpensHelpAtWindowName_data() {
    QTest::addColumn<QString>("window");
    // The modifier is carried as an int and turned back into Qt::KeyboardModifiers when the key is
    // sent.
    QTest::addColumn<int>("modifier");
    QTest::addColumn<QStringList>("topics");
    // F1 asks for help at the window's own name; the help and message windows ask for nothing, and
    // Shift+F1 asks for nothing in any window.
    QTest::newRow("settings window") << "FormSetup" << 0 << QStringList{QStringLiteral("FormSetup")};
    QTest::newRow("help window does nothing") << "FormHelp" << 0 << QStringList{};
    QTest::newRow("message window does nothing") << "FormMessage" << 0 << QStringList{};
    QTest::newRow("with shift nothing") << "FormSetup" << int(Qt::ShiftModifier) << QStringList{};
}

void TestSkinnedForm::f1OpensHelpAtWindowName() {
    QFETCH(QString, window);
    QFETCH(int, modifier);
    QFETCH(QStringList, topics);
    QStringList opened;
    SetHelpHandler([&](const QString& topic) { opened << topic; });
    TSkinnedForm form(window);
    form.show();
    QTest::keyClick(&form, Qt::Key_F1, Qt::KeyboardModifiers(modifier));
    QCOMPARE(opened, topics);
    // In every row F1 leaves the window open.
    QVERIFY(form.isVisible());
}

void TestSkinnedForm::captionPlacement_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("leftButton");
    // The expected centre is the middle of the space the buttons leave free: 0 to 173 gives 173 /
    // 2 = 86, and 30 to 173 gives 30 + 143 / 2 = 30 + 71 = 101.
    QTest::addColumn<int>("expectedLeftOfCentre"); // x + text width / 2
    // Bar 200 wide, exit button at 173 (20 wide); optional button at 0..30.
    QTest::newRow("centred between edge and exit button") << int(Qt::AlignHCenter) << false << 173 / 2;
    QTest::newRow("centred between both buttons") << int(Qt::AlignHCenter) << true << 30 + (173 - 30) / 2;
}

void TestSkinnedForm::captionPlacement() {
    QFETCH(int, alignment);
    QFETCH(bool, leftButton);
    QFETCH(int, expectedLeftOfCentre);
    TCaptionBar bar;
    bar.resize(200, 19);
    auto* exit = new TGraphicButton(&bar, QStringLiteral("ButtonExit"));
    // The exit button's left edge at 173 is where the free space for the caption ends.
    exit->setGeometry(173, 0, 20, 19);
    if (leftButton)
        (new TGraphicButton(&bar, QStringLiteral("ButtonMinimize")))->setGeometry(0, 0, 30, 19);
    bar.SetCaption(QStringLiteral("Linoscope"));
    bar.SetCaptionAlignment(Qt::Alignment(alignment));
    const QRect r = bar.CaptionRect();
    const int tw = QFontMetrics(bar.font()).horizontalAdvance(QStringLiteral("Linoscope"));
    // The caption rectangle is exactly as wide as the text; for example, a 60-pixel text centred
    // without the left button starts at 86 - 30 = 56.
    QCOMPARE(r.width(), tw);
    QCOMPARE(r.x(), expectedLeftOfCentre - tw / 2);
    // Vertically, the font height is centred in the 19-pixel bar using integer halves.
    QCOMPARE(r.y(), 19 / 2 - QFontMetrics(bar.font()).height() / 2);
    bar.SetCaptionAlignment(Qt::AlignRight);
    // Right alignment leaves 2 pixels between the text's end and the exit button.
    QCOMPARE(bar.CaptionRect().x(), 173 - tw - 2);
    bar.SetCaptionAlignment(Qt::AlignLeft);
    // Left alignment leaves 2 pixels after the optional button's right edge at 30, or after the
    // bar's left edge when there is no button.
    QCOMPARE(bar.CaptionRect().x(), (leftButton ? 30 : 0) + 2);
}

// Dragging the caption bar by an offset moves the whole form by that same offset.
void TestSkinnedForm::captionBarDragMovesWindow() {
    TSkinnedForm form(QStringLiteral("FormTest"));
    form.resize(100, 80);
    auto* bar = new TCaptionBar(&form);
    bar->setGeometry(0, 0, 100, 19);
    form.move(50, 60);
    form.show();
    // The form is first exposed so that its starting position is its real place on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint start = form.pos();
    const QPoint grab(30, 5);
    // Without a window manager the bar follows the mouse itself.
    fixtures::DragAlong(bar, {grab, grab + QPoint(25, 15)});
    QCOMPARE(form.pos(), start + QPoint(25, 15));
}

// Applies a parsed description to a form and its named children: positions, sizes, resource cells,
// fonts, colours, visibility and slider settings.
void TestSkinnedForm::applyInterfaceInfo() {
    TZovInterfaceInfo info;
    const InterfaceInfoResult parsed =
        info.ParseText("SECTION FormSetup TFormSetup\n"
                       "Left = 140; Top=85\n"
                       "OBJECT ButtonOK TGraphicButton\n"
                       "Left=10; Top=20; Width=30; Height=25; ResLeft=60; ResTop=7; ActiveAlpha=300\n"
                       "END\n"
                       "OBJECT LabelPlayList TLabel\n"
                       "FontName='DejaVu Sans Mono'; FontSize=14; FontColor=$0000FF; Visible=FALSE\n"
                       "END\n"
                       "OBJECT LabelOther TLabel\n"
                       "Visible=0\n"
                       "END\n"
                       "OBJECT SliderVolume TGraphicSlider\n"
                       "Width=18; Height=200; ResHeight=190; BeginOffset=4; Reversed=TRUE\n"
                       "END\n"
                       "END\n"
                       "SECTION FormSetup TFormSetup\n"
                       "Left=150\n"
                       "END\n");
    // ParseText reports success through ok() and puts any error message in text.
    QVERIFY2(parsed.ok(), qPrintable(parsed.text));
    // ApplyInterfaceInfo acts only on a reader marked as loaded, as the last step of this test
    // shows.
    info.SetLoaded(true);
    TSkinnedForm main(QStringLiteral("FormMain"));
    main.move(30, 40);
    SetMainForm(&main);
    TSkinnedForm form(QStringLiteral("FormSetup"));
    auto* ok = new TGraphicButton(&form, QStringLiteral("ButtonOK"));
    auto* label = new QLabel(&form);
    label->setObjectName(QStringLiteral("LabelPlayList"));
    auto* other = new QLabel(&form);
    other->setObjectName(QStringLiteral("LabelOther"));
    auto* slider = new TGraphicSlider(&form, QStringLiteral("SliderVolume"));
    // The slider starts at 10 x 10, so the 18 x 200 checked later comes from the description.
    slider->resize(10, 10);
    ApplyInterfaceInfo(&form, info);
    // The later section wins for Left; both are relative to the main window.
    QCOMPARE(form.pos(), QPoint(150 + 30, 85 + 40));
    QCOMPARE(ok->geometry(), QRect(10, 20, 30, 25));
    QCOMPARE(ok->Resource().Left(), 60);
    QCOMPARE(ok->Resource().Top(), 7);
    // An ActiveAlpha of 300 is held to 255.
    QCOMPARE(ok->ActiveAlpha(), 255);
    // The cell takes the control's size.
    QCOMPARE(ok->Resource().Width(), 30);
    QCOMPARE(ok->Resource().Height(), 25);
    QCOMPARE(label->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(label->font().pointSize(), 14);
    // $0000FF comes out as red 255, so the low byte of the value is red and the high byte is blue.
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(label->isHidden());
    // Only FALSE hides a control; Visible=0 leaves it shown.
    QVERIFY(!other->isHidden());
    QCOMPARE(slider->size(), QSize(18, 200));
    QCOMPARE(slider->Resource().Height(), 190);
    QCOMPARE(slider->Resource().Width(), 0); // sliders keep their cell size
    QCOMPARE(slider->BeginOffset(), 4);
    QVERIFY(slider->Reversed());
    // A reader that is not loaded changes nothing.
    info.SetLoaded(false);
    ok->move(1, 1);
    ApplyInterfaceInfo(&form, info);
    QCOMPARE(ok->pos(), QPoint(1, 1));
}

void TestSkinnedForm::buttonHintsFromTerms() {
    // The C++ literal \\n writes a backslash and an n into the terms file; the hint turns that
    // pair into a carriage return.
    fixtures::Home home("[Termins]\nButtonOKHint=Use these settings\\now\n");
    TSkinnedForm form(QStringLiteral("FormSetup"));
    auto* ok = new TGraphicButton(&form, QStringLiteral("ButtonOK"));
    auto* none = new TGraphicButton(&form, QStringLiteral("ButtonNone"));
    none->setToolTip(QStringLiteral("old"));
    // A button gets the term named after it with Hint appended.
    SetButtonHints(&form);
    QCOMPARE(ok->toolTip(), QStringLiteral("Use these settings\rnow"));
    // A button that has no term loses its old tooltip instead of keeping it.
    QCOMPARE(none->toolTip(), QString());
}

void TestSkinnedForm::interfaceAndTermsAtCreation() {
    fixtures::Home home("[Termins]\nFormTestCaption=Test\\window\nButtonOKHint=Confirm\n");
    {
        QFile f(home.skinFolder() + QStringLiteral("INTFACE.TXT"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SECTION FormSetup TFormSetup\n"
                "OBJECT ButtonOK TGraphicButton\n"
                "Left=12; Top=34\n"
                "END\n"
                "END\n");
    }
    // InitInterfaceInfo returns an empty string when the description in the skin folder is read
    // without error.
    QCOMPARE(InitInterfaceInfo(), QString());
    QVERIFY(InterfaceInfo()->Loaded());
    TSkinnedForm form(QStringLiteral("FormSetup"));
    auto* bar = new TCaptionBar(&form);
    auto* ok = new TGraphicButton(&form, QStringLiteral("ButtonOK"));
    // One call applies the loaded description, sets the button hints and sets the caption from the
    // given term.
    form.ApplyInterfaceAndTerms(QStringLiteral("FormTestCaption"));
    QCOMPARE(ok->pos(), QPoint(12, 34));
    QCOMPARE(ok->toolTip(), QStringLiteral("Confirm"));
    QCOMPARE(bar->Caption(), QStringLiteral("Test\rwindow"));
    // Without a key the caption stays as it is.
    bar->SetCaption(QStringLiteral("kept"));
    // Called without a term key, it leaves the bar's caption unchanged.
    form.ApplyInterfaceAndTerms();
    QCOMPARE(bar->Caption(), QStringLiteral("kept"));
}

void TestSkinnedForm::stripButton() {
    QWidget parent;
    TImage strip(&parent, QStringLiteral("ImageButtons"));
    // The resource takes its cell size from the rectangle's 40 x 30, its cell origin from the
    // point (90,457) and its alpha from the last argument.
    TGraphicButton* b = MakeStripButton(&parent, QStringLiteral("ButtonX"), QRect(5, 6, 40, 30), &strip, 4,
                                        QPoint(90, 457), 128);
    QCOMPARE(b->parentWidget(), &parent);
    QCOMPARE(b->objectName(), QStringLiteral("ButtonX"));
    QCOMPARE(b->geometry(), QRect(5, 6, 40, 30));
    const TGraphicResource& r = b->Resource();
    QCOMPARE(r.Cols(), 4);
    QCOMPARE(r.Left(), 90);
    QCOMPARE(r.Top(), 457);
    QCOMPARE(r.Width(), 40);
    QCOMPARE(r.Height(), 30);
    QCOMPARE(r.Image(), &strip);
    QCOMPARE(b->ActiveAlpha(), 128);
    // Normal, under the mouse and pressed are the first three cells; leaving shows the first.
    QCOMPARE(r.AutoNormal(), 0);
    QCOMPARE(r.AutoEnter(), 1);
    QCOMPARE(r.AutoPressed(), 2);
    QCOMPARE(r.AutoLeave(), 0);
    TGraphicButton* later =
        MakeStripButton(&parent, QStringLiteral("ButtonY"), QRect(0, 0, 10, 10), nullptr, 3);
    QCOMPARE(later->Resource().Image(), nullptr);
    QCOMPARE(later->Resource().Cols(), 3);
}

void TestSkinnedForm::autoSizedLabelTakesTextSize_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one word") << "Wide";
    // J, f and y have glyphs that reach past their advances, so a size built from advances alone
    // would be too small here.
    QTest::newRow("letters reaching past their advance") << "Jupiter fly";
    QTest::newRow("two lines") << "Mount of Venus\nLine of life";
}

void TestSkinnedForm::autoSizedLabelTakesTextSize() {
    QFETCH(QString, text);
    TSkinnedForm form(QStringLiteral("FormTest"));
    auto* label = new QLabel(text, &form);
    // The dynamic AutoSize property makes showing the form shrink the label from 300 x 200 to
    // exactly the size of its text.
    label->setProperty("AutoSize", true);
    label->setGeometry(5, 5, 300, 200);
    form.show();
    // The rectangle the text covers, drawn from the top-left corner in the label's font:
    // whichever font is installed here, with fractional advances and glyphs that reach
    // past them.
    const QFontMetrics fm(label->font());
    // The large rectangle only gives boundingRect room to lay out every line without wrapping.
    const QRect covered = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text);
    QCOMPARE(label->size(), covered.size());
    QVERIFY(label->alignment() & Qt::AlignTop);
    // No line is cut.
    for (const QString& line : text.split(QLatin1Char('\n')))
        QVERIFY2(label->width() >= fm.horizontalAdvance(line), qPrintable(line));
    QVERIFY(label->height() >= fm.height());
}

void TestSkinnedForm::hintPlacement_data() {
    QTest::addColumn<QPoint>("requested");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("expected");
    // Hint 100 x 20 on a 800 x 600 screen.
    QTest::newRow("centred on the request") << QPoint(400, 300) << QPoint(400, 280) << QPoint(350, 300);
    // 780 - 50 = 730 would end at 830, past the 800-pixel screen, so x becomes 800 - 100 = 700.
    QTest::newRow("kept inside the right edge") << QPoint(780, 300) << QPoint(780, 280) << QPoint(700, 300);
    // y = 590 would end at 610, so it moves up to 600 - 20 = 580; the pointer at x = 300 lies
    // outside the span 350..450, so the hint stays there.
    QTest::newRow("moved up to the bottom edge") << QPoint(400, 590) << QPoint(300, 570) << QPoint(350, 580);
    QTest::newRow("above the pointer it would cover")
        << QPoint(400, 590) << QPoint(400, 585) << QPoint(350, 565);
    // Both 20 - 50 = -30 and y = -30 are held to 0.
    QTest::newRow("negative becomes 0") << QPoint(20, -30) << QPoint(20, -50) << QPoint(0, 0);
}

void TestSkinnedForm::hintPlacement() {
    QFETCH(QPoint, requested);
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, expected);
    // The arguments are the hint size, the requested point, the screen rectangle and the pointer
    // position.
    QCOMPARE(PlaceHint(QSize(100, 20), requested, QRect(0, 0, 800, 600), cursor), expected);
}

void TestSkinnedForm::hintTextEndsAtDelimiter() {
    // Text from the delimiter on is dropped from what is shown, and text without a delimiter is
    // shown whole.
    QCOMPARE(HintDisplayText(QStringLiteral("Open a picture@click.wav"), QStringLiteral("@")),
             QStringLiteral("Open a picture"));
    QCOMPARE(HintDisplayText(QStringLiteral("Plain"), QStringLiteral("@")), QStringLiteral("Plain"));
    TSoundHint hint;
    QCOMPARE(hint.HintBgColor(), 10197835u);
    hint.ShowHint(QStringLiteral("Save the work@save.wav"), QPoint(100, 100));
    QVERIFY(hint.HintVisible());
    QCOMPARE(hint.HintWindow()->text(), QStringLiteral("Save the work"));
    // The hint window must show without taking the focus from the window under it.
    QVERIFY(hint.HintWindow()->testAttribute(Qt::WA_ShowWithoutActivating));
    hint.HideHint();
    QVERIFY(!hint.HintVisible());
}

QTEST_MAIN(TestSkinnedForm)
#include "tst_skinnedform.moc"
