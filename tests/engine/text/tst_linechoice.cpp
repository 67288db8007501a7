#include "common/TestRegistry.h"
#include "engine/text/LineChoice.h"

#include <QTest>

namespace {

const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));

// A line of the page in unit coordinates: `top` is the distance of its top from the
// page's top, so that lines further down the page have larger values.
OCRLine line(const QString& text, double left, double top, double width = 0.5, double height = 0.02,
             float confidence = 0.9f) {
    return OCRLine{text, QRectF(left, 1.0 - top - height, width, height), confidence};
}

QStringList textsOf(const QList<OCRLine>& lines) {
    QStringList texts;
    for (const OCRLine& l : lines)
        texts.append(l.text);
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(OCRLine)

class TestLineChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formsDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("date");
        QTest::newRow("day first") << QStringLiteral("Date: 22/02/2018 10:31") << true;
        QTest::newRow("month first") << QStringLiteral("02/22/2018") << true;
        QTest::newRow("year first") << QStringLiteral("2018-02-22") << true;
        QTest::newRow("month name") << QStringLiteral("22 Feb 2018") << true;
        QTest::newRow("no such day") << QStringLiteral("32/02/2018") << false;
        QTest::newRow("no such month") << QStringLiteral("22-96-2017") << false;
        QTest::newRow("digits run together") << QStringLiteral("2640442017") << false;
        QTest::newRow("too far ahead") << QStringLiteral("01/01/2029") << false;
        QTest::newRow("words") << QStringLiteral("THANK YOU") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void formsDate() {
        QFETCH(QString, text);
        QFETCH(bool, date);
        QCOMPARE(LineChoice::formsDate(text, now), date);
    }

    void chosen_data() {
        QTest::addColumn<QList<OCRLine>>("first");
        QTest::addColumn<QList<OCRLine>>("second");
        QTest::addColumn<QStringList>("expected");
        const OCRLine shop = line(QStringLiteral("ACME SDN BHD"), 0.2, 0.05);
        const OCRLine total = line(QStringLiteral("TOTAL 12.50"), 0.1, 0.6);
        QTest::newRow("date read at the other height")
            << QList<OCRLine>{shop, line(QStringLiteral("Date: 32/02/2018"), 0.1, 0.3), total}
            << QList<OCRLine>{line(QStringLiteral("ACME SON BHD"), 0.2, 0.05),
                              line(QStringLiteral("Date: 22/02/2018"), 0.1, 0.301), total}
            << QStringList{QStringLiteral("ACME SDN BHD"), QStringLiteral("Date: 22/02/2018"),
                           QStringLiteral("TOTAL 12.50")};
        QTest::newRow("a date read both times stays the first one's")
            << QList<OCRLine>{line(QStringLiteral("22/02/2018"), 0.1, 0.3)}
            << QList<OCRLine>{line(QStringLiteral("23/02/2018"), 0.1, 0.3)}
            << QStringList{QStringLiteral("22/02/2018")};
        const OCRLine till = line(QStringLiteral("DD: 18/09/2017 12:33"), 0.1, 0.8);
        QTest::newRow("of two dates read, the one another line shows")
            << QList<OCRLine>{shop, line(QStringLiteral("Date: 18/03/2017"), 0.1, 0.3), till}
            << QList<OCRLine>{line(QStringLiteral("Date: 18/09/2017"), 0.1, 0.3)}
            << QStringList{QStringLiteral("ACME SDN BHD"), QStringLiteral("Date: 18/09/2017"),
                           till.text};
        QTest::newRow("the same day written another way is the same date")
            << QList<OCRLine>{line(QStringLiteral("Date: 18/03/2017"), 0.1, 0.3),
                              line(QStringLiteral("18-9-2017"), 0.1, 0.8)}
            << QList<OCRLine>{line(QStringLiteral("Date: 18/09/2017"), 0.1, 0.3)}
            << QStringList{QStringLiteral("Date: 18/09/2017"), QStringLiteral("18-9-2017")};
        QTest::newRow("both dates shown elsewhere: the first reading's stays")
            << QList<OCRLine>{line(QStringLiteral("Date: 18/03/2017"), 0.1, 0.3), till,
                              line(QStringLiteral("Due 18/03/2017"), 0.1, 0.9)}
            << QList<OCRLine>{line(QStringLiteral("Date: 18/09/2017"), 0.1, 0.3)}
            << QStringList{QStringLiteral("Date: 18/03/2017"), till.text,
                           QStringLiteral("Due 18/03/2017")};
        QTest::newRow("the other reading's date shown nowhere else: the first's stays")
            << QList<OCRLine>{line(QStringLiteral("Date: 18/03/2017"), 0.1, 0.3), total}
            << QList<OCRLine>{line(QStringLiteral("Date: 18/09/2017"), 0.1, 0.3)}
            << QStringList{QStringLiteral("Date: 18/03/2017"), QStringLiteral("TOTAL 12.50")};
        QTest::newRow("a date the line itself shows twice is not elsewhere")
            << QList<OCRLine>{line(QStringLiteral("18/03/2017 - 18/09/2017"), 0.1, 0.3)}
            << QList<OCRLine>{line(QStringLiteral("18/09/2017 - 18/09/2017"), 0.1, 0.3)}
            << QStringList{QStringLiteral("18/03/2017 - 18/09/2017")};
        QTest::newRow("no date either time")
            << QList<OCRLine>{line(QStringLiteral("22-96-2017"), 0.1, 0.3)}
            << QList<OCRLine>{line(QStringLiteral("22-06-2O17"), 0.1, 0.3)}
            << QStringList{QStringLiteral("22-96-2017")};
        QTest::newRow("a date elsewhere on the page replaces nothing")
            << QList<OCRLine>{shop, line(QStringLiteral("Cashier 1"), 0.1, 0.3)}
            << QList<OCRLine>{shop, line(QStringLiteral("22/02/2018"), 0.1, 0.5)}
            << QStringList{QStringLiteral("ACME SDN BHD"), QStringLiteral("Cashier 1"),
                           QStringLiteral("22/02/2018")};
        QTest::newRow("a line only the other reading holds goes where it lies")
            << QList<OCRLine>{shop, total}
            << QList<OCRLine>{line(QStringLiteral("22/02/2018 14:02"), 0.1, 0.3)}
            << QStringList{QStringLiteral("ACME SDN BHD"), QStringLiteral("22/02/2018 14:02"),
                           QStringLiteral("TOTAL 12.50")};
        QTest::newRow("an overlapping line without a date is not added")
            << QList<OCRLine>{shop, total}
            << QList<OCRLine>{line(QStringLiteral("Cashier 1"), 0.1, 0.3)}
            << QStringList{QStringLiteral("ACME SDN BHD"), QStringLiteral("TOTAL 12.50")};
        QTest::newRow("beside, not over: a half-width overlap is not enough")
            << QList<OCRLine>{line(QStringLiteral("Receipt 1"), 0.1, 0.3, 0.2)}
            << QList<OCRLine>{line(QStringLiteral("22/02/2018"), 0.25, 0.3, 0.2)}
            << QStringList{QStringLiteral("Receipt 1"), QStringLiteral("22/02/2018")};
        QTest::newRow("nothing read the second time")
            << QList<OCRLine>{shop} << QList<OCRLine>{}
            << QStringList{QStringLiteral("ACME SDN BHD")};
        QTest::newRow("nothing read the first time")
            << QList<OCRLine>{}
            << QList<OCRLine>{shop, line(QStringLiteral("1 Mar 2026"), 0.1, 0.3)}
            << QStringList{QStringLiteral("1 Mar 2026")};
    }

    void chosen() {
        QFETCH(QList<OCRLine>, first);
        QFETCH(QList<OCRLine>, second);
        QFETCH(QStringList, expected);
        QCOMPARE(textsOf(LineChoice::chosen(first, second, now)), expected);
    }

    void agreed_data() {
        QTest::addColumn<QList<OCRLine>>("lines");
        QTest::addColumn<QList<QList<OCRLine>>>("readings");
        QTest::addColumn<QStringList>("expected");
        const OCRLine shop = line(QStringLiteral("ACME SDN BHD"), 0.2, 0.05);
        const OCRLine march = line(QStringLiteral("Date: 18/03/2017"), 0.1, 0.3);
        const OCRLine september = line(QStringLiteral("Date: 18/09/2017"), 0.1, 0.301);
        const OCRLine august = line(QStringLiteral("Date: 18/08/2017"), 0.1, 0.299);
        QTest::newRow("two readings read another date")
            << QList<OCRLine>{shop, march}
            << QList<QList<OCRLine>>{{shop, march}, {september}, {shop, september}}
            << QStringList{shop.text, september.text};
        QTest::newRow("the same day written another way")
            << QList<OCRLine>{march}
            << QList<QList<OCRLine>>{{march},
                                     {line(QStringLiteral("18-9-2017"), 0.1, 0.3)},
                                     {september}}
            << QStringList{QStringLiteral("18-9-2017")};
        QTest::newRow("one reading against one: the line stays")
            << QList<OCRLine>{march} << QList<QList<OCRLine>>{{march}, {september}, {}}
            << QStringList{march.text};
        QTest::newRow("three readings, three dates: the line stays")
            << QList<OCRLine>{march} << QList<QList<OCRLine>>{{march}, {september}, {august}}
            << QStringList{march.text};
        const OCRLine till = line(QStringLiteral("DD: 18/03/2017 12:33"), 0.1, 0.8);
        QTest::newRow("a date another line shows counts once more")
            << QList<OCRLine>{march, till}
            << QList<QList<OCRLine>>{{march, till}, {september, till}, {september}}
            << QStringList{march.text, till.text};
        QTest::newRow("a line without a date, two readings of one")
            << QList<OCRLine>{line(QStringLiteral("Date: 18/O9/2O17"), 0.1, 0.3)}
            << QList<QList<OCRLine>>{{}, {september}, {september}} << QStringList{september.text};
        QTest::newRow("a reading's date beside the line does not count")
            << QList<OCRLine>{line(QStringLiteral("Receipt 1"), 0.1, 0.3, 0.2)}
            << QList<QList<OCRLine>>{{line(QStringLiteral("22/02/2018"), 0.25, 0.3, 0.2)},
                                     {line(QStringLiteral("22/02/2018"), 0.25, 0.3, 0.2)}}
            << QStringList{QStringLiteral("Receipt 1")};
        QTest::newRow("no readings") << QList<OCRLine>{shop, march} << QList<QList<OCRLine>>{}
                                     << QStringList{shop.text, march.text};
    }

    void agreed() {
        QFETCH(QList<OCRLine>, lines);
        QFETCH(QList<QList<OCRLine>>, readings);
        QFETCH(QStringList, expected);
        QCOMPARE(textsOf(LineChoice::agreed(lines, readings, now)), expected);
    }

    void combined_data() {
        QTest::addColumn<QList<QList<OCRLine>>>("readings");
        QTest::addColumn<QStringList>("expected");
        const OCRLine shop = line(QStringLiteral("ACME SDN BHD"), 0.2, 0.05);
        const OCRLine total = line(QStringLiteral("TOTAL 12.50"), 0.1, 0.6);
        const OCRLine unread = line(QStringLiteral("Date: 2640442017"), 0.1, 0.3);
        const OCRLine april = line(QStringLiteral("Date: 25/04/2017"), 0.1, 0.3);
        const OCRLine june = line(QStringLiteral("Date: 25/06/2017"), 0.1, 0.301);
        QTest::newRow("one reading stands as it is")
            << QList<QList<OCRLine>>{{shop, unread, total}}
            << QStringList{shop.text, unread.text, total.text};
        QTest::newRow("only the last reading dates the line")
            << QList<QList<OCRLine>>{{shop, unread, total}, {shop, total}, {unread}, {april}}
            << QStringList{shop.text, april.text, total.text};
        QTest::newRow("a line only the last reading has, put in its place")
            << QList<QList<OCRLine>>{{shop, total}, {shop}, {total}, {june}}
            << QStringList{shop.text, june.text, total.text};
        QTest::newRow("two readings outvote the one that dated the line first")
            << QList<QList<OCRLine>>{{shop, unread}, {june}, {april}, {april}}
            << QStringList{shop.text, april.text};
        QTest::newRow("no readings") << QList<QList<OCRLine>>{} << QStringList{};
    }

    void combined() {
        QFETCH(QList<QList<OCRLine>>, readings);
        QFETCH(QStringList, expected);
        QCOMPARE(textsOf(LineChoice::combined(readings, now)), expected);
    }

    void anyFormsDate_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("dated");
        QTest::newRow("a dated line among others")
            << QStringList{QStringLiteral("ACME"), QStringLiteral("18/03/2017 12:33")} << true;
        QTest::newRow("a date label and digits run together")
            << QStringList{QStringLiteral("Date:"), QStringLiteral("2640442017")} << false;
        QTest::newRow("no lines") << QStringList{} << false;
    }

    void anyFormsDate() {
        QFETCH(QStringList, texts);
        QFETCH(bool, dated);
        QList<OCRLine> lines;
        for (qsizetype i = 0; i < texts.size(); ++i)
            lines.append(line(texts[i], 0.1, 0.1 * double(i + 1)));
        QCOMPARE(LineChoice::anyFormsDate(lines, now), dated);
    }
};

PAPERLOOM_TEST(TestLineChoice)
#include "tst_linechoice.moc"
