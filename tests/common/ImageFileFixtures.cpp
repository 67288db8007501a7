#include "common/ImageFileFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace fixtures {
namespace {

void le(QByteArray& out, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// 9-bit LZW codes that only ever name single pixels: a clear code every 250 pixels keeps
// the code width at 9 bits.
QByteArray lzwBlocks(int pixels, int grey, bool broken) {
    QByteArray codes;
    quint32 accumulator = 0;
    int bits = 0;
    const auto put = [&](int code) {
        accumulator |= quint32(code) << bits;
        for (bits += 9; bits >= 8; bits -= 8, accumulator >>= 8)
            codes.append(char(accumulator & 0xFF));
    };
    put(256);
    for (int i = 0; i < pixels; ++i) {
        if (i % 250 == 249)
            put(256);
        put(grey);
    }
    put(257);
    if (bits > 0)
        codes.append(char(accumulator & 0xFF));
    QByteArray blocks(1, char(broken ? 13 : 8)); // a code size above 12 is refused
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        blocks.append(char(block.size())).append(block);
    }
    return blocks.append(char(0));
}

QByteArray chunk(const char* type, const QByteArray& body) {
    QByteArray out(type, 4);
    le(out, quint32(body.size()), 4);
    out += body;
    if (body.size() % 2)
        out.append(char(0));
    return out;
}

// The VP8L chunk of a lossless WebP of the image, as Qt writes it.
QByteArray losslessChunk(const QImage& image) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(100);
    return writer.write(image) ? file.mid(12) : QByteArray();
}

} // namespace

QByteArray gifOf(QSize canvas, const QList<GifFrame>& frames) {
    QByteArray gif("GIF89a");
    le(gif, quint32(canvas.width()), 2);
    le(gif, quint32(canvas.height()), 2);
    gif.append(char(0xF7)).append(char(0)).append(char(0)); // 256 global colours
    for (int i = 0; i < 256; ++i)
        gif.append(char(i)).append(char(i)).append(char(i));
    for (const GifFrame& frame : frames) {
        gif.append("\x21\xF9\x04", 3).append(char((frame.disposal & 7) << 2));
        gif.append("\x0A\0\0\0", 4); // delay 10, no transparency
        gif.append(char(0x2C));
        le(gif, quint32(frame.rect.x()), 2);
        le(gif, quint32(frame.rect.y()), 2);
        le(gif, quint32(frame.rect.width()), 2);
        le(gif, quint32(frame.rect.height()), 2);
        gif.append(char(0));
        gif += lzwBlocks(frame.rect.width() * frame.rect.height(), frame.grey, frame.broken);
    }
    return gif.append(char(0x3B));
}

QByteArray animatedWebp(QSize canvas, const QList<int>& greys, const QList<int>& broken) {
    QByteArray body("WEBP");
    QByteArray header;
    le(header, 0x02, 4); // animation
    le(header, quint32(canvas.width() - 1), 3);
    le(header, quint32(canvas.height() - 1), 3);
    body += chunk("VP8X", header);
    body += chunk("ANIM", QByteArray(6, '\0'));
    for (qsizetype i = 0; i < greys.size(); ++i) {
        QImage image(canvas, QImage::Format_RGB32);
        image.fill(QColor(greys[i], greys[i], greys[i]));
        QByteArray frame = losslessChunk(image);
        if (frame.isEmpty())
            return {};
        if (broken.contains(int(i))) // keep the chunk and bitstream headers, spoil the rest
            frame.replace(14, frame.size() - 14, QByteArray(frame.size() - 14, '\xA5'));
        QByteArray placement;
        le(placement, 0, 6);
        le(placement, quint32(canvas.width() - 1), 3);
        le(placement, quint32(canvas.height() - 1), 3);
        le(placement, 100, 3);
        placement.append(char(0));
        body += chunk("ANMF", placement + frame);
    }
    QByteArray file("RIFF");
    le(file, quint32(body.size()), 4);
    return file + body;
}

QByteArray tiffHeaders(QSize size, int pages, int bits) {
    QByteArray tiff("II*\0", 4);
    le(tiff, 8, 4);
    const quint32 directoryBytes = 2 + 8 * 12 + 4;
    for (int page = 0; page < pages; ++page) {
        const quint32 start = quint32(tiff.size());
        const quint32 next = page + 1 < pages ? start + directoryBytes : 0;
        const auto entry = [&](int tag, int type, quint32 value) {
            le(tiff, quint32(tag), 2), le(tiff, quint32(type), 2), le(tiff, 1, 4);
            type == 3 ? (le(tiff, value, 2), le(tiff, 0, 2)) : le(tiff, value, 4);
        };
        le(tiff, 8, 2);
        entry(256, 4, quint32(size.width())), entry(257, 4, quint32(size.height()));
        entry(258, 3, quint32(bits)), entry(259, 3, 1), entry(262, 3, 1);
        entry(273, 4, 8), entry(278, 4, quint32(size.height()));
        entry(279, 4,
              quint32((quint64(size.width()) * quint32(bits) + 7) / 8 * quint32(size.height())));
        le(tiff, next, 4);
    }
    return tiff;
}

QByteArray pdfOfObjects(const QList<QByteArray>& objects) {
    QByteArray pdf("%PDF-1.7\n");
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    return pdf + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
}

QByteArray pdfRepeatingOnePage(int fanOut, int depth) {
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    qint64 listed = 1;
    for (int level = 0; level < depth; ++level)
        listed *= fanOut;
    for (int level = 0; level < depth; ++level) {
        const int self = 2 + level;
        const QByteArray kid = QByteArray::number(self + 1) + " 0 R ";
        const QByteArray parent =
            level == 0 ? QByteArray() : "/Parent " + QByteArray::number(self - 1) + " 0 R ";
        objects.append("<< /Type /Pages " + parent + "/Kids [" + kid.repeated(fanOut) +
                       "] /Count " + QByteArray::number(listed) + " >>");
        listed /= fanOut;
    }
    const int page = 2 + depth;
    objects.append("<< /Type /Page /Parent " + QByteArray::number(page - 1) +
                   " 0 R /MediaBox [0 0 612 792] /Contents " + QByteArray::number(page + 1) +
                   " 0 R >>");
    const QByteArray bar("0 g 72 600 200 50 re f");
    objects.append("<< /Length " + QByteArray::number(bar.size()) + " >>\nstream\n" + bar +
                   "\nendstream");
    return pdfOfObjects(objects);
}

QByteArray pdfOfSquarePages(int pages, int points) {
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + i) + " 0 R ";
    const QByteArray bar("0 g 72 72 200 50 re f");
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) +
            " /MediaBox [0 0 " + QByteArray::number(points) + " " + QByteArray::number(points) +
            "] >>",
        "<< /Length " + QByteArray::number(bar.size()) + " >>\nstream\n" + bar + "\nendstream"};
    for (int i = 0; i < pages; ++i)
        objects.append("<< /Type /Page /Parent 2 0 R /Contents 3 0 R >>");
    return pdfOfObjects(objects);
}

} // namespace fixtures
