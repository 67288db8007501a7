#include "workspace/support/PdfBuilder.h"

#include "common/ImageFileFixtures.h"

#include <QBuffer>
#include <QPainter>

namespace testing {

int PdfBuilder::add(const QByteArray& dictionary) {
    objects_.append(dictionary);
    return int(objects_.size()) + 2; // 1 and 2 are the catalog and the page tree
}

int PdfBuilder::addStream(const QByteArray& dictionary, const QByteArray& stream) {
    QByteArray dict = dictionary.trimmed();
    dict.chop(2); // ">>"
    return add(dict + " /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
               "\nendstream");
}

int PdfBuilder::addJpeg(const QByteArray& jpeg, QSize size, const QByteArray& colorSpace,
                        const QByteArray& extra) {
    return addStream("<< /Type /XObject /Subtype /Image /Width " +
                         QByteArray::number(size.width()) + " /Height " +
                         QByteArray::number(size.height()) + " /ColorSpace " + colorSpace +
                         " /BitsPerComponent 8 /Filter /DCTDecode " + extra + " >>",
                     jpeg);
}

int PdfBuilder::addForm(const QByteArray& content, const QByteArray& resources,
                        const QByteArray& bbox, const QByteArray& extra) {
    return addStream("<< /Type /XObject /Subtype /Form /BBox " + bbox + " /Resources " + resources +
                         " " + extra + " >>",
                     content);
}

int PdfBuilder::addPage(const QByteArray& content, const QByteArray& resources,
                        const QByteArray& extra) {
    const int contents = addStream("<< >>", content);
    const QByteArray media =
        extra.contains("/MediaBox") ? QByteArray() : "/MediaBox [0 0 612 792] ";
    const int page = add("<< /Type /Page /Parent 2 0 R " + media + extra + " /Resources " +
                         resources + " /Contents " + QByteArray::number(contents) + " 0 R >>");
    pages_.append(page);
    return page;
}

QByteArray PdfBuilder::document() const {
    QByteArray kids;
    for (const int page : pages_)
        kids += QByteArray::number(page) + " 0 R ";
    QList<QByteArray> all{"<< /Type /Catalog /Pages 2 0 R >>",
                          "<< /Type /Pages /Kids [" + kids + "] /Count " +
                              QByteArray::number(pages_.size()) + " >>"};
    all += objects_;
    return fixtures::pdfOfObjects(all);
}

QByteArray jpegBytes(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

QImage orientedPicture(QSize size, bool gray) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(255 * x / size.width(), 255 * y / size.height(), 128);
    }
    QPainter painter(&image);
    painter.fillRect(
        QRect(size.width() / 10, size.height() / 20, size.width() / 4, size.height() / 8),
        Qt::black);
    painter.end();
    return gray ? image.convertToFormat(QImage::Format_Grayscale8) : image;
}

QByteArray xobjectResources(const QByteArray& name, int object) {
    return "<< /XObject << /" + name + " " + QByteArray::number(object) + " 0 R >> >>";
}

} // namespace testing
