#include "workspace/state/Texts.h"

namespace texts {

namespace {

QString number(int value) {
    return QString::number(value); // plain digits, never grouped
}

// " — Ctrl+Z to undo"
QString undoHint() {
    return QStringLiteral(" \u2014 ") % undoShortcut() % QStringLiteral(" to undo");
}

} // namespace

QString undoShortcut() {
    return QStringLiteral("Ctrl+Z");
}

QString pageCount(int count) {
    return number(count) % (count == 1 ? QStringLiteral(" page") : QStringLiteral(" pages"));
}

QString scanFailedTitle() {
    return QStringLiteral("Scan failed");
}

QString cleaningDueTitle() {
    return QStringLiteral("Time to clean the scanner");
}

QString maintenanceAppFailedTitle() {
    return QStringLiteral("Couldn't open the maintenance utility");
}

QString cleaningDueMessage(int pagesSinceCleaning) {
    return number(pagesSinceCleaning) %
           QStringLiteral(" pages have been scanned since the rollers were last cleaned. "
                          "After cleaning, choose Scanner \u25B8 Scanner Info\u2026 \u25B8 "
                          "Mark as Cleaned.");
}

QString cannotCombineTitle() {
    return QStringLiteral("Can't combine sides");
}

QString cannotCombineMessage() {
    return QStringLiteral(
        "Scan all fronts, then all backs (flip the stack), so the page count is even.");
}

QString saveFailedTitle() {
    return QStringLiteral("Couldn't save");
}

QString nothingRendered() {
    return QStringLiteral("None of the pages could be rendered.");
}

QString pdfFailedTitle() {
    return QStringLiteral("Couldn't create PDF");
}

QString printFailedTitle() {
    return QStringLiteral("Couldn't print");
}

QString unreadablePhoneScanTitle() {
    return QStringLiteral("Couldn't read the scan");
}

QString unreadablePhoneScanMessage() {
    return QStringLiteral("The iPhone sent a PDF that couldn't be opened.");
}

QString discardUnsavedMessage() {
    return QStringLiteral("These pages haven't been saved. You can still restore them with ") %
           undoShortcut() % QStringLiteral(".");
}

QString recognitionUnavailableTitle() {
    return QStringLiteral("Text recognition unavailable");
}

QString pagesNotAddedTitle() {
    return QStringLiteral("Some pages weren't added");
}

QString unreadablePages(const QString& fileName, const QList<int>& pageNumbers) {
    const QString of = QStringLiteral(" of ") % fileName % QStringLiteral(" couldn't be read.");
    if (pageNumbers.size() == 1)
        return QStringLiteral("Page ") % number(pageNumbers.first()) % of;
    if (pageNumbers.size() > 5)
        return number(int(pageNumbers.size())) % QStringLiteral(" pages") % of;
    QStringList numbers;
    for (const int page : pageNumbers)
        numbers.append(number(page));
    const QString last = numbers.takeLast();
    return QStringLiteral("Pages ") % numbers.join(QStringLiteral(", ")) % QStringLiteral(" and ") %
           last % of;
}

namespace {

QString pagesLeftOutBecause(const QString& fileName, int first, int last, const QString& reason) {
    if (first == last)
        return QStringLiteral("Page ") % number(first) % QStringLiteral(" of ") % fileName %
               QStringLiteral(" was left out") % reason;
    return QStringLiteral("Pages ") % number(first) % QChar(0x2013) % number(last) %
           QStringLiteral(" of ") % fileName % QStringLiteral(" were left out") % reason;
}

} // namespace

QString pagesLeftOut(const QString& fileName, int first, int last) {
    return pagesLeftOutBecause(fileName, first, last,
                               QStringLiteral(": the file is too large to open whole."));
}

QString pagesLeftOutForSpace(const QString& fileName, int first, int last) {
    return pagesLeftOutBecause(fileName, first, last,
                               QStringLiteral(": there isn't enough disk space for more pages."));
}

QString repeatedPagesLeftOut(const QString& fileName, qint64 count) {
    if (count == 1)
        return QStringLiteral("1 page of ") % fileName %
               QStringLiteral(" was left out: it repeats a page listed before it in the file.");
    return QString::number(count) % QStringLiteral(" pages of ") % fileName %
           QStringLiteral(" were left out: they repeat pages listed before them in the file.");
}

QString deletedPages(int count) {
    return QStringLiteral("Deleted ") % pageCount(count) % undoHint();
}

QString clearedPages(int count) {
    return QStringLiteral("Cleared ") % pageCount(count) % undoHint();
}

QString pageLooksEmpty() {
    return QStringLiteral(
        "This page looks empty \u2014 if the scanner jammed, delete it and rescan");
}

QString removedBlankPage() {
    return QStringLiteral("Removed a blank page \u2014 press ") % undoShortcut() %
           QStringLiteral(" to restore it");
}

QString noPageEdges() {
    return QStringLiteral("No page edges to correct \u2014 the page already fills the image");
}

QString savedFile(const QString& fileName) {
    return QStringLiteral("Saved ") % fileName;
}

QString savedFiles(int count) {
    return QStringLiteral("Saved ") % number(count) % QStringLiteral(" files");
}

QString addedPhonePages(int count) {
    return QStringLiteral("Added ") % pageCount(count) % QStringLiteral(" from iPhone");
}

QString addedPhonePhoto() {
    return QStringLiteral("Added a photo from iPhone");
}

QString textCopied() {
    return QStringLiteral("Text copied");
}

QString shareEmail() {
    return QStringLiteral("E-mail\u2026");
}

QString shareOpenWith() {
    return QStringLiteral("Open With\u2026");
}

QString shareShowInFolder() {
    return QStringLiteral("Show in Folder");
}

QString shareCopy() {
    return QStringLiteral("Copy");
}

QString unreadableFiles(const QStringList& fileNames) {
    if (fileNames.size() == 1)
        return QStringLiteral("Couldn't add ") % fileNames.first() %
               QStringLiteral(" \u2014 it isn't a readable image or PDF");
    return QStringLiteral("Couldn't add ") % number(int(fileNames.size())) %
           QStringLiteral(" files \u2014 they aren't readable images or PDFs");
}

QString pagesLeftOut(const QList<int>& positions) {
    QStringList numbers;
    for (int position : positions)
        numbers.append(number(position));
    if (numbers.size() == 1)
        return QStringLiteral("Page ") % numbers.first() %
               QStringLiteral(" couldn't be rendered and is left out");
    return QStringLiteral("Pages ") % numbers.join(QStringLiteral(", ")) %
           QStringLiteral(" couldn't be rendered and are left out");
}

QString importPanelMessage() {
    return QStringLiteral("Choose images or PDFs to add as pages");
}

QString preparingPages(int count) {
    return QStringLiteral("Preparing ") % pageCount(count) % QStringLiteral("\u2026");
}

QString processingPage(int index, int count) {
    return QStringLiteral("Processing page ") % number(index) % QStringLiteral(" of ") %
           number(count) % QStringLiteral("\u2026");
}

QString saving() {
    return QStringLiteral("Saving\u2026");
}

QString preparingPDF() {
    return QStringLiteral("Preparing PDF\u2026");
}

QString preparingToPrint() {
    return QStringLiteral("Preparing to print\u2026");
}

} // namespace texts
