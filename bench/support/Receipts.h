// Receipts with ground truth, and how well a reading of one matches it.
#pragma once

#include "engine/model/Models.h"

#include <QDate>
#include <QList>
#include <QSize>
#include <QString>

namespace bench {

// One receipt of the data folder: NNN.jpg with NNN.json (company, date) and NNN.csv
// (the true lines: eight corner coordinates in pixels, then the text).
struct Receipt {
    QString name;
    QString image;
    QString company;
    QString dateText;
    QDate date;           // invalid when the true date does not read
    QList<OCRLine> lines; // unit boxes, origin bottom-left, in file order
};

// The receipts of `folder` whose three files read; those that do not are named on stderr.
QList<Receipt> receiptsIn(const QString& folder);

// Lower-case letters and digits only.
QString normalised(const QString& text);

// The lines' texts, one per line, in the given order.
QString joinedText(const QList<OCRLine>& lines);

// How one reading of a receipt compares with its truth.
struct Judgement {
    bool dated = false; // the receipt's true date reads, so the date columns count it
    bool dateInText = false;
    bool companyInText = false;
    double errorRate = 0;
    double wordRecall = 0;    // share of the true words (normalised) found, in any order
    bool nameDate = false;    // the name suggestion's date is the receipt's
    bool nameCompany = false; // the suggested company holds the receipt's
    QString title;            // what the name suggestion made of it
};

// Judges `lines` read from `receipt`, naming it with the clock two days after its date
// (now when its date does not read).
Judgement judge(const Receipt& receipt, const QList<OCRLine>& lines);

} // namespace bench
