#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every text the workspace shows in its alerts, toasts and progress line, in one place.
// Counts are plain decimal digits; the noun after a count is singular only for exactly 1.
namespace texts {

// The undo shortcut as this platform writes it.
QString undoShortcut();

// "1 page", "0 pages", "3 pages".
QString pageCount(int count);

// Alerts: titles and fixed messages.
QString scanFailedTitle();
QString cleaningDueTitle();
QString cleaningDueMessage(int pagesSinceCleaning); // always "pages"
QString maintenanceAppFailedTitle();
QString cannotCombineTitle();
QString cannotCombineMessage();
QString saveFailedTitle();
QString nothingRendered(); // the message of a save that had no page to write
QString pdfFailedTitle();
QString printFailedTitle();
QString unreadablePhoneScanTitle();
QString unreadablePhoneScanMessage();
QString discardUnsavedMessage(); // the clear-all confirmation
QString recognitionUnavailableTitle();
QString pagesNotAddedTitle();
// "Page 3 of scan.tif couldn't be read.", "Pages 3, 5 and 9 of …", "12 pages of …".
QString unreadablePages(const QString& fileName, const QList<int>& pageNumbers);
// "Pages 11–200 of scan.tif were left out: the file is too large to open whole."
QString pagesLeftOut(const QString& fileName, int first, int last);
// "Pages 351–400 of scan.pdf were left out: there isn't enough disk space for more pages."
QString pagesLeftOutForSpace(const QString& fileName, int first, int last);
// "999 pages of scan.pdf were left out: they repeat pages listed before them in the file."
QString repeatedPagesLeftOut(const QString& fileName, qint64 count);

// Toasts.
QString deletedPages(int count);
QString clearedPages(int count);
QString pageLooksEmpty();
QString removedBlankPage();
QString noPageEdges();
QString savedFile(const QString& fileName);
QString savedFiles(int count);
QString addedPhonePages(int count);
QString addedPhonePhoto();
QString textCopied();
QString unreadableFiles(const QStringList& fileNames); // one name, or the count
// "Page 3 couldn't be rendered and is left out", "Pages 2, 5 couldn't be …" (positions).
QString pagesLeftOut(const QList<int>& positions);

// The import's file panel.
QString importPanelMessage();

// The entries of the share menu, in their order.
QString shareEmail();
QString shareOpenWith();
QString shareShowInFolder();
QString shareCopy();

// Progress line.
QString preparingPages(int count);
QString processingPage(int index, int count);
QString saving();
QString preparingPDF();
QString preparingToPrint();

} // namespace texts
