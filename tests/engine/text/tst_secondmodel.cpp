/*
 * Checks which languages are read together with a second model, and that pages are still read when
 * that model is not installed. The language rows are pure string checks. The reading test builds a
 * private data folder holding English only, points the process environment at it, reads one page
 * on two threads and then inspects the log. Its steps depend on order, because the environment
 * must be in place before the first reading.
 */
#include "common/TestRegistry.h"
#include "engine/platform/Log.h"
#include "engine/support/TextPage.h"
#include "engine/text/OCRService.h"
#include "engine/text/SecondModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace {

// The folder of the installed language models.
QString modelFolder() {
    QStringList candidates{QStringLiteral("/usr/share/tesseract-ocr/5/tessdata"),
                           QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata"),
                           QStringLiteral("/usr/share/tessdata")};
    // Put first, so a folder set in the environment wins over the system ones if it holds the
    // English model.
    if (const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX"); !prefix.isEmpty())
        candidates.prepend(prefix);
    for (const QString& folder : candidates)
        if (QFile::exists(folder + QStringLiteral("/eng.traineddata")))
            return folder;
    return {};
}

// Gives an empty string when nothing was read, so the comparison fails with a message instead of
// first() being called on an empty list.
QString firstLine(const QList<OCRLine>& lines) {
    return lines.isEmpty() ? QString() : lines.first().text;
}

} // namespace

class TestSecondModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The model of all Latin-script languages joins languages written in that script only.
    void readingLanguages_data() {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english") << "eng"
                                 << "eng+Latin";
        QTest::newRow("several Latin-script") << "deu+eng"
                                              << "deu+eng+Latin";
        QTest::newRow("already there") << "eng+Latin"
                                       << "eng+Latin";
        QTest::newRow("alone") << "Latin"
                               << "Latin";
        QTest::newRow("Cyrillic") << "rus"
                                  << "rus";
        // One language in another script is enough to keep the model out: "eng+rus" stays as it is
        // although "eng" alone would gain "+Latin".
        QTest::newRow("mixed scripts") << "eng+rus"
                                       << "eng+rus";
        QTest::newRow("Chinese") << "chi_sim"
                                 << "chi_sim";
        QTest::newRow("none") << ""
                              << "";
    }
    void readingLanguages() {
        QFETCH(QString, configured);
        QFETCH(QString, expected);
        QCOMPARE(SecondModel::readingLanguages(configured), expected);
    }

    // Without the second model installed, pages are still read, by the configured model
    // alone, on every thread; the missing model is logged once. Runs before any engine of
    // this process is made, since Tesseract reads its data folder when an engine starts.
    void readsWithoutTheModel() {
        // Looked up before TESSDATA_PREFIX is changed below, since modelFolder() reads that
        // variable too.
        const QString installed = modelFolder();
        if (installed.isEmpty())
            QSKIP("no English language model found");
        QTemporaryDir data;
        QTemporaryDir state;
        QVERIFY(data.isValid() && state.isValid());
        // A link to English alone leaves the Latin model out of the folder, whatever the machine
        // has installed.
        QVERIFY(QFile::link(installed + QStringLiteral("/eng.traineddata"),
                            data.filePath(QStringLiteral("eng.traineddata"))));
        qputenv("TESSDATA_PREFIX", QFile::encodeName(data.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        qunsetenv("PAPERLOOM_OCR_LANGUAGES");

        const testing::TextPage page = testing::invoicePage();
        QCOMPARE(firstLine(OCRService::recognize(page.image)), page.lines.first());
        QString onOtherThread;
        // The lambda writes to onOtherThread by reference, so the string may be compared only
        // after join().
        std::thread other([&] { onOtherThread = firstLine(OCRService::recognize(page.image)); });
        other.join();
        QCOMPARE(onOtherThread, page.lines.first());

        QFile log(logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // Two readings on two threads must leave one message between them.
        QCOMPARE(text.count("without the second model"), 1);
        QVERIFY2(text.contains("tesseract-ocr-script-latn"), text.constData());
        qunsetenv("TESSDATA_PREFIX");
    }
};

PAPERLOOM_TEST(TestSecondModel)
#include "tst_secondmodel.moc"
