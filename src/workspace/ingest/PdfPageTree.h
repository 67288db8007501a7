#pragma once

// Private to the workspace's PDF reading: names qpdf types.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>

#include <map>
#include <vector>

// The pages a PDF's page tree lists, each page object once, in the order in which the
// tree first lists them. A sound tree lists every page once; a damaged or hostile one
// may list one page object (or a whole branch) many times over, so that a file of a
// few hundred bytes claims a million pages: those repeats are counted, not walked, and
// a branch that contains itself is not followed again.
//
// Thread: any, one thread at a time per document.
class PdfPageTree {
public:
    // The attributes a page inherits from the nodes above it.
    struct Page {
        QPDFObjectHandle object;
        QPDFObjectHandle mediaBox, cropBox, rotate, resources; // as inherited; may be null
    };

    // No more pages than this are listed; the walk stops there.
    static constexpr int maxListedPages = 1'000'000;

    // The tree of `pdf`'s catalog; empty when it has none. Throws what qpdf throws.
    static PdfPageTree of(QPDF& pdf);

    const std::vector<Page>& pages() const { return pages_; }
    // Page listings left out because they repeat a page listed before (a repeated branch
    // counts all the pages it lists). Saturates at maxRepeats.
    qint64 repeats() const { return repeats_; }
    static constexpr qint64 maxRepeats = qint64(1) << 60;
    // Every page listed once and no branch inside itself.
    bool sound() const { return repeats_ == 0 && !loops_; }

    // The file rewritten with a tree that lists the pages above once each, every page
    // carrying what it inherited, so that any reader sees exactly these pages. Changes
    // `pdf`. Throws what qpdf throws.
    QByteArray flattened(QPDF& pdf) const;

private:
    struct Inherited {
        QPDFObjectHandle mediaBox, cropBox, rotate, resources;
    };
    qint64 walk(QPDFObjectHandle node, Inherited inherited, int depth);
    void addRepeats(qint64 count);

    std::vector<Page> pages_;
    qint64 repeats_ = 0;
    bool loops_ = false;
    // Every node and page reached, with the pages it lists (-1 while it is being walked).
    std::map<QPDFObjGen, qint64> listed_;
};
