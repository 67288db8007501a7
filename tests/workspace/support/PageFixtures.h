#pragma once

#include "engine/model/Models.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

class AppState;

namespace testing {

// Puts `count` small distinct pages into the document without an undo step and answers
// their ids in order. Pages are named by their 1-based position in this list.
QList<QUuid> addPages(AppState& state, int count);

// "2 4" → the ids of pages 2 and 4; "" → none.
QList<QUuid> pick(const QList<QUuid>& ids, const QString& positions);
QSet<QUuid> pickSet(const QList<QUuid>& ids, const QString& positions);

// An id that names no page; written "gone" in setups and descriptions.
QUuid missingID();
// Marks the first `count` pages as saved at their current revisions.
void markSaved(AppState& state, int count);

// Sets the selection state from a setup such as "sel=2 4|focus=3|anchor=3|edit=2|crop=1"
// (positions in `ids`, "-" for none, "gone" for missingID()); keys left out keep their
// values.
void arrange(AppState& state, const QList<QUuid>& ids, const QString& setup);
// The selection state in the same form: "sel=…|focus=…|anchor=…|edit=…|crop=0".
QString describe(const AppState& state, const QList<QUuid>& ids);

// The page order of the document as positions in `ids` ("2 4 1 3"); "?" for a page that
// is not among them.
QString order(const AppState& state, const QList<QUuid>& ids);
// Positions of the ids in `chosen`, ascending ("1 3"); "-" for an empty set, "?" for an
// id not among them.
QString positions(const QList<QUuid>& ids, const QSet<QUuid>& chosen);
QString position(const QList<QUuid>& ids, const std::optional<QUuid>& id); // "-" for none

// Everything that makes a page what it is, for exact before/after comparisons.
struct PageRecord {
    QUuid id;
    QUuid revision;
    PageEdits edits;
    qint64 source = 0;
    std::optional<qint64> untrimmed;
    std::optional<Quad> detectedQuad;

    friend bool operator==(const PageRecord&, const PageRecord&) = default;
};
QList<PageRecord> records(const AppState& state);

// For a document that had no undo history before the command: exactly one undo step was
// recorded, undo restores `before` and redo the state after the command.
void verifyOneUndoStep(AppState& state, const QList<PageRecord>& before);
// With an empty `order`: nothing changed and no step was recorded. Otherwise the pages
// stand in that order (positions in `ids`) and the change is one undo step.
void verifyReorder(AppState& state, const QList<QUuid>& ids, const QList<PageRecord>& before,
                   const QString& order);

} // namespace testing
