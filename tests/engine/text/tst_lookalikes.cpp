/*
 * Checks two text corrections as plain string-to-string tables, with no recognizer or image
 * involved. Each row pairs a text as read with the text expected back, and many rows expect the
 * input unchanged, so the tables pin down where a correction must hold back as much as where it
 * applies. The two functions are tested separately: one mends legal forms and initials, the other
 * only dates. Qt Test runs each data slot first, then its test slot once per row.
 */
#include "common/TestRegistry.h"
#include "engine/text/LookAlikes.h"

#include <QTest>

class TestLookAlikes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The column names and types must match the QFETCH calls in the test slot, which look them up
    // by name at run time.
    void corrected_data() {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("meant");
        // The other word of a legal form vouches for a look-alike.
        QTest::newRow("O for D") << QStringLiteral("MR. D.I.Y. (M) SON BHD")
                                 << QStringLiteral("MR. D.I.Y. (M) SDN BHD");
        QTest::newRow("O for D at the end")
            << QStringLiteral("SINNATHAMBY SDN BHO") << QStringLiteral("SINNATHAMBY SDN BHD");
        // The letter's case follows the printed form here: "ghd" becomes "Bhd", not "BHD", beside
        // "Sdn".
        QTest::newRow("small g for b")
            << QStringLiteral("Anzel Advertising (M) Sdn ghd (788795-H)")
            << QStringLiteral("Anzel Advertising (M) Sdn Bhd (788795-H)");
        // The dots after both words survive, and "BHD." still vouches for "S0N." with its dot on.
        QTest::newRow("with dots") << QStringLiteral("TRENDYMAX (M) S0N. BHD.")
                                   << QStringLiteral("TRENDYMAX (M) SDN. BHD.");
        QTest::newRow("another form")
            << QStringLiteral("ACME TRADING PTE L7D") << QStringLiteral("ACME TRADING PTE LTD");
        // Neither word read as printed: nothing vouches for either.
        QTest::newRow("both misread")
            << QStringLiteral("IKANO SON BHO") << QStringLiteral("IKANO SON BHO");
        QTest::newRow("two look-alikes")
            << QStringLiteral("SON. itiD.") << QStringLiteral("SON. itiD.");
        QTest::newRow("alone") << QStringLiteral("SON OF A PREACHER")
                               << QStringLiteral("SON OF A PREACHER");
        // "LTD" is a correct word but pairs with "PTE", as in the row above, so it does not vouch
        // for "SON".
        QTest::newRow("other neighbour") << QStringLiteral("SON LTD") << QStringLiteral("SON LTD");
        // "SDNX" merely begins like "SDN", so it cannot vouch for "BHO".
        QTest::newRow("longer word") << QStringLiteral("SDNX BHO") << QStringLiteral("SDNX BHO");
        QTest::newRow("as printed") << QStringLiteral("BOON SENG PAPER SDN BHD")
                                    << QStringLiteral("BOON SENG PAPER SDN BHD");
        // A digit between initials is the capital it looks like.
        QTest::newRow("initials") << QStringLiteral("MR. D.1.Y. (M) SDN BHD")
                                  << QStringLiteral("MR. D.I.Y. (M) SDN BHD");
        QTest::newRow("two in initials")
            << QStringLiteral("A.0.B.8.C") << QStringLiteral("A.O.B.B.C");
        QTest::newRow("a number") << QStringLiteral("NO.1, JALAN 1.5.2")
                                  << QStringLiteral("NO.1, JALAN 1.5.2");
        QTest::newRow("a date") << QStringLiteral("Date: 12.1.18")
                                << QStringLiteral("Date: 12.1.18");
        QTest::newRow("an address") << QStringLiteral("Unit G-5B, Ground Floor")
                                    << QStringLiteral("Unit G-5B, Ground Floor");
        // The digit has a dot on each side, but its neighbours are two letters long and so are not
        // initials.
        QTest::newRow("inside a word") << QStringLiteral("AB.1.CD") << QStringLiteral("AB.1.CD");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("");
    }

    void corrected() {
        QFETCH(QString, read);
        QFETCH(QString, meant);
        QCOMPARE(LookAlikes::corrected(read), meant);
    }

    void datesMended_data() {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("meant");
        // O becomes 0 and i becomes 1, while the time and the number before the date stay as they
        // are.
        QTest::newRow("letters in a date") << QStringLiteral("09:06PM 567455 Oi-11-17")
                                           << QStringLiteral("09:06PM 567455 01-11-17");
        QTest::newRow("a small L in a date")
            << QStringLiteral("21-l1-16 CASH") << QStringLiteral("21-11-16 CASH");
        // Only the one-sided space inside the date goes; those in "18: 45: 28" stay.
        QTest::newRow("a space beside a separator")
            << QStringLiteral("Date : 12-11 -2017 18: 45: 28")
            << QStringLiteral("Date : 12-11-2017 18: 45: 28");
        QTest::newRow("year first") << QStringLiteral("2O18/O3/15") << QStringLiteral("2018/03/15");
        QTest::newRow("spaces on both sides are the print's")
            << QStringLiteral("10 - 12 - 2017") << QStringLiteral("10 - 12 - 2017");
        // Mending 1O to 10 would still leave day 32, so the whole text is kept, O included.
        QTest::newRow("no day that exists")
            << QStringLiteral("32-1O-17") << QStringLiteral("32-1O-17");
        // Letter by letter "Oil" would give 011, three digits where a day or month has at most
        // two.
        QTest::newRow("a group without digits")
            << QStringLiteral("Oil-10-17") << QStringLiteral("Oil-10-17");
        QTest::newRow("a separator that changes")
            << QStringLiteral("O1-11/17") << QStringLiteral("O1-11/17");
        // Both dates are mended in one call, and the spaced hyphen between them is kept.
        QTest::newRow("two dates")
            << QStringLiteral("Oi/02/18 - 28/O2/18") << QStringLiteral("01/02/18 - 28/02/18");
        QTest::newRow("a date as read")
            << QStringLiteral("Date: 12.1.18") << QStringLiteral("Date: 12.1.18");
        QTest::newRow("a legal form is not its business")
            << QStringLiteral("ACME SON BHD") << QStringLiteral("ACME SON BHD");
        QTest::newRow("empty") << QString() << QString();
    }

    void datesMended() {
        QFETCH(QString, read);
        QFETCH(QString, meant);
        QCOMPARE(LookAlikes::datesMended(read), meant);
    }
};

// The class has Q_OBJECT in a source file, so its moc output must be included after it.
PAPERLOOM_TEST(TestLookAlikes)
#include "tst_lookalikes.moc"
