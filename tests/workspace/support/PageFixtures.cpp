#include "workspace/support/PageFixtures.h"

#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"

#include <QColor>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace testing {

QList<QUuid> addPages(AppState& state, int count) {
    QList<ScanPage> pages = state.document().pages();
    QList<QUuid> ids;
    for (int i = 0; i < count; ++i) {
        ScanPage page;
        QImage source(8, 10, QImage::Format_Grayscale8);
        source.fill(QColor(i * 20, i * 20, i * 20));
        page.source = source;
        page.origin = QStringLiteral("Scanner");
        ids.append(page.id);
        pages.append(page);
    }
    state.document().setPages(pages);
    return ids;
}

QUuid missingID() {
    static const QUuid id = QUuid::createUuid();
    return id;
}

QList<QUuid> pick(const QList<QUuid>& ids, const QString& positions) {
    QList<QUuid> chosen;
    for (const QString& part : positions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("gone"))
            chosen.append(missingID());
        else if (part != QLatin1String("-"))
            chosen.append(ids.at(part.toInt() - 1));
    }
    return chosen;
}

namespace {

std::optional<QUuid> pickOne(const QList<QUuid>& ids, const QString& position) {
    const QList<QUuid> chosen = pick(ids, position);
    return chosen.isEmpty() ? std::nullopt : std::optional(chosen.first());
}

} // namespace

void arrange(AppState& state, const QList<QUuid>& ids, const QString& setup) {
    for (const QString& item : setup.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        if (key == QLatin1String("sel"))
            state.setSelection(pickSet(ids, value));
        else if (key == QLatin1String("focus"))
            state.setFocusedPageID(pickOne(ids, value));
        else if (key == QLatin1String("anchor"))
            state.setLastAnchor(pickOne(ids, value));
        else if (key == QLatin1String("edit"))
            state.setEditingPageID(pickOne(ids, value));
        else if (key == QLatin1String("crop"))
            state.setCropMode(value == QLatin1String("1"));
        else
            qFatal("unknown setup key %s", qPrintable(key));
    }
}

QString describe(const AppState& state, const QList<QUuid>& ids) {
    return QStringLiteral("sel=") % positions(ids, state.selection()) % QStringLiteral("|focus=") %
           position(ids, state.focusedPageID()) % QStringLiteral("|anchor=") %
           position(ids, state.lastAnchor()) % QStringLiteral("|edit=") %
           position(ids, state.editingPageID()) % QStringLiteral("|crop=") %
           (state.cropMode() ? QStringLiteral("1") : QStringLiteral("0"));
}

QSet<QUuid> pickSet(const QList<QUuid>& ids, const QString& positions) {
    const QList<QUuid> chosen = pick(ids, positions);
    return QSet<QUuid>(chosen.begin(), chosen.end());
}

QString position(const QList<QUuid>& ids, const std::optional<QUuid>& id) {
    if (!id)
        return QStringLiteral("-");
    if (*id == missingID())
        return QStringLiteral("gone");
    const qsizetype at = ids.indexOf(*id);
    return at < 0 ? QStringLiteral("?") : QString::number(at + 1);
}

QString order(const AppState& state, const QList<QUuid>& ids) {
    QStringList parts;
    for (const ScanPage& page : state.document().pages())
        parts.append(position(ids, page.id));
    return parts.join(QLatin1Char(' '));
}

QString positions(const QList<QUuid>& ids, const QSet<QUuid>& chosen) {
    if (chosen.isEmpty())
        return QStringLiteral("-");
    QList<int> numbers;
    bool unknown = false;
    bool gone = false;
    for (const QUuid& id : chosen) {
        const qsizetype at = ids.indexOf(id);
        if (id == missingID())
            gone = true;
        else if (at < 0)
            unknown = true;
        else
            numbers.append(int(at + 1));
    }
    std::sort(numbers.begin(), numbers.end());
    QStringList parts;
    for (int number : numbers)
        parts.append(QString::number(number));
    if (gone)
        parts.append(QStringLiteral("gone"));
    if (unknown)
        parts.append(QStringLiteral("?"));
    return parts.join(QLatin1Char(' '));
}

QList<PageRecord> records(const AppState& state) {
    QList<PageRecord> out;
    for (const ScanPage& page : state.document().pages()) {
        out.append(PageRecord{page.id, page.revision, page.edits, page.source.image().cacheKey(),
                              page.untrimmed ? std::optional(page.untrimmed->image().cacheKey())
                                             : std::nullopt,
                              page.detectedQuad});
    }
    return out;
}

void verifyOneUndoStep(AppState& state, const QList<PageRecord>& before) {
    ScanDocument& document = state.document();
    const QList<PageRecord> after = records(state);
    QVERIFY(document.canUndo());
    document.undo();
    QCOMPARE(records(state), before);
    QVERIFY2(!document.canUndo(), "more than one undo step");
    document.redo();
    QCOMPARE(records(state), after);
}

void verifyReorder(AppState& state, const QList<QUuid>& ids, const QList<PageRecord>& before,
                   const QString& expectedOrder) {
    if (expectedOrder.isEmpty()) {
        QCOMPARE(records(state), before);
        QVERIFY(!state.document().canUndo());
        return;
    }
    QCOMPARE(order(state, ids), expectedOrder);
    verifyOneUndoStep(state, before);
}

void markSaved(AppState& state, int count) {
    QSet<QUuid> saved;
    for (const ScanPage& page : state.document().pages().first(count))
        saved.insert(page.revision);
    state.setSavedRevisions(saved);
}

} // namespace testing
