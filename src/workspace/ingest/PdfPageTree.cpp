#include "workspace/ingest/PdfPageTree.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>

namespace {

// Deeper trees are no page trees anyone writes; their depths are not followed.
constexpr int maxDepth = 256;

} // namespace

PdfPageTree PdfPageTree::of(QPDF& pdf) {
    PdfPageTree tree;
    QPDFObjectHandle root = pdf.getRoot();
    if (root.isDictionary())
        tree.walk(root.getKey("/Pages"), {}, 0);
    return tree;
}

void PdfPageTree::addRepeats(qint64 count) {
    repeats_ = std::min(repeats_ + count, maxRepeats);
}

// The pages listed at and below `node`, repeats included (saturating at maxRepeats).
qint64 PdfPageTree::walk(QPDFObjectHandle node, Inherited inherited, int depth) {
    if (!node.isDictionary())
        return 0;
    const bool indirect = node.isIndirect();
    const QPDFObjGen id = node.getObjGen();
    if (indirect) {
        if (const auto seen = listed_.find(id); seen != listed_.end()) {
            if (seen->second < 0) { // a branch inside itself
                loops_ = true;
                return 0;
            }
            addRepeats(seen->second);
            return seen->second;
        }
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) { // a page
        if (pages_.size() >= size_t(maxListedPages))
            return 0;
        pages_.push_back(Page{node, inherited.mediaBox, inherited.cropBox, inherited.rotate,
                              inherited.resources});
        if (indirect)
            listed_[id] = 1;
        return 1;
    }
    if (depth >= maxDepth)
        return 0;
    if (indirect)
        listed_[id] = -1;
    const auto take = [&node](const char* key, QPDFObjectHandle& into) {
        QPDFObjectHandle value = node.getKey(key);
        if (!value.isNull())
            into = value;
    };
    take("/MediaBox", inherited.mediaBox);
    take("/CropBox", inherited.cropBox);
    take("/Rotate", inherited.rotate);
    take("/Resources", inherited.resources);
    qint64 count = 0;
    const int items = kids.getArrayNItems();
    for (int i = 0; i < items && pages_.size() < size_t(maxListedPages); ++i)
        count = std::min(count + walk(kids.getArrayItem(i), inherited, depth + 1), maxRepeats);
    if (indirect)
        listed_[id] = count;
    return count;
}

QByteArray PdfPageTree::flattened(QPDF& pdf) const {
    QPDFObjectHandle tree = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    tree.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    QPDFObjectHandle kids = QPDFObjectHandle::newArray();
    for (const Page& page : pages_) {
        QPDFObjectHandle object =
            page.object.isIndirect() ? page.object : pdf.makeIndirectObject(page.object);
        const auto inherit = [&object](const char* key, QPDFObjectHandle value) {
            if (value.isInitialized() && !value.isNull() && !object.hasKey(key))
                object.replaceKey(key, value);
        };
        inherit("/MediaBox", page.mediaBox);
        inherit("/CropBox", page.cropBox);
        inherit("/Rotate", page.rotate);
        inherit("/Resources", page.resources);
        object.replaceKey("/Parent", tree);
        kids.appendItem(object);
    }
    tree.replaceKey("/Kids", kids);
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(qint64(pages_.size())));
    pdf.getRoot().replaceKey("/Pages", tree);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStreamDataMode(qpdf_s_preserve); // stream data copied as it is, never unpacked
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      qsizetype(buffer->getSize()));
}
