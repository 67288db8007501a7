#pragma once

#include <QString>
#include <QStringList>

class AppState;
class PageIngest;

// Adds image files and PDFs as pages, in the given order: every frame of an image file
// (all pages of a multi-page TIFF) with the scan settings' automatic edges, and every
// page of a PDF drawn at 300 dpi as it is. What a file is comes from its contents, not
// its name. Imported pages are never tested for being blank and start with the original
// image.
//
// Nothing is read here: each file waits its turn on the page chain and is then opened,
// decoded and drawn in the background one page at a time (FilePages), so importing many
// or long files never stalls the window and never holds more than one page's bitmap
// while it waits. Files that yield nothing are named in one toast; pages that cannot be
// read, pages left out by a file's decoding budget, repeated listings of a PDF's pages and
// pages left out once the page store has no more disk space (PageStore::hasRoom) are named
// in an alert; both are in the log. The pages of the other files are still added.
//
// Thread: main thread.
class FileImport {
public:
    FileImport(AppState& state, PageIngest& ingest);

    void importFiles(const QStringList& paths);

    // The file types the import panel offers.
    static QStringList panelMimeTypes();

private:
    AppState& state_;
    PageIngest& ingest_;
};
