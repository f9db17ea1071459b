// Every notice and question of the delivered configuration fits the message window's
// label as the delivered interface lays it out: no line runs out at the sides and the
// wrapped text is no higher than the label.
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "skin/core/InterfaceInfo.h"
#include "tests/common/DataHome.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace lino;

class TestMessageFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deliveredMessagesFit() {
        fixtures::DataHome home(qEnvironmentVariable("LINOSCOPE_DATA_DIR"));
        SetProgramDir(home.root);
        SetConfig(std::make_unique<IniFile>(home.root + QStringLiteral("Linoscope.ini")));
        SetInterfaceScreenSize(QSize(800, 600));
        InitInterfaceInfo();
        {
            TFormMain main;
            main.SetConfirmExit(false);
            TFormMessage message;
            QLabel* label = message.LabelMessage;
            QStringList tooLong;
            int checked = 0;
            for (const QString& line : Config()->readSection(QStringLiteral("Termins"))) {
                const QString key = line.section(u'=', 0, 0);
                if (!key.startsWith(QLatin1String("Message")) && !key.startsWith(QLatin1String("Confirm")))
                    continue;
                // A text ending in ":" heads a longer text the program adds below it.
                if (GetTerm(key).trimmed().endsWith(u':'))
                    continue;
                ++checked;
                message.Prepare(key, mkNotice, false);
                const QFontMetrics metrics(label->font());
                bool fits = label->heightForWidth(label->width()) <= label->height();
                for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+"))))
                    fits = fits && metrics.horizontalAdvance(word) <= label->width();
                if (!fits)
                    tooLong << key;
            }
            QVERIFY(checked > 10);
            QVERIFY2(tooLong.isEmpty(), qPrintable(QStringLiteral("too long for the message window: ") +
                                                   tooLong.join(QStringLiteral(", "))));
        }
        SetConfig(nullptr);
    }
};

QTEST_MAIN(TestMessageFit)
#include "tst_messagefit.moc"
