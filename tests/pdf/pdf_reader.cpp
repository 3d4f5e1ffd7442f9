/*
 * Turns PDF bytes into plain values a test can compare: text, page count, page size, word boxes
 * and pixels. A query on PDF bytes writes them to its own temporary directory, starts a
 * command-line tool on that copy and parses the result, so nothing is kept between calls. The
 * text-based queries share run(), while pageImage() starts its tool itself because the result is a
 * file and not standard output. pixelsOf() and squeezed() work on such results without starting a
 * process.
 */
#include "pdf_reader.h"
#include "support/deadlines.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace pdfreader {

namespace {

// Writes the document into `dir` for the command-line tools; returns its path.
QString writePdf(const QTemporaryDir &dir, const QByteArray &pdf)
{
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        qFatal("could not write the PDF");
    // The QFile closes as it goes out of scope, which flushes the bytes before the caller starts a
    // tool on the path.
    return path;
}

QString run(const QString &program, QStringList arguments, const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = writePdf(dir, pdf);
    arguments << path;
    // pdftotext writes a text file next to the PDF unless told otherwise; a dash as output name
    // sends the text to standard output.
    if (program == QLatin1String("pdftotext"))
        arguments << QStringLiteral("-");
    QProcess process;
    process.start(program, arguments);
    // A failure only warns: the caller still gets whatever was printed, and turns missing figures
    // into -1 or an invalid size.
    if (!process.waitForFinished(sorvik::test::kWorkDeadlineMs) || process.exitCode() != 0)
        qWarning() << program << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString text(const QByteArray &pdf, int page)
{
    QStringList arguments { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8") };
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    return run(QStringLiteral("pdftotext"), arguments, pdf);
}

int pageCount(const QByteArray &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {}, pdf);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pageSize(const QByteArray &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {}, pdf);
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QList<QRectF> wordBoxes(const QByteArray &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox") }, pdf);
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\""));
    QList<QRectF> boxes;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The four numbers are two corners, not a corner and a size, hence the two points.
        boxes.append(QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    return boxes;
}

QImage pageImage(const QByteArray &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString path = writePdf(dir, pdf);
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(dpi),
            QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path,
            prefix });
    process.waitForFinished(sorvik::test::kWorkDeadlineMs);
    // -singlefile keeps the page number out of the file name, so the prefix plus .png is enough;
    // the image is loaded before `dir` removes it.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

int pixelsOf(const QImage &image, QColor color)
{
    const QRgb wanted = color.rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb needs a 32-bit format, such as the RGB32 that pageImage() returns.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (line[x] & 0xFFFFFF) == (wanted & 0xFFFFFF);
    }
    return count;
}

QString squeezed(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QString out = text;
    return out.replace(blanks, QStringLiteral(" "));
}

} // namespace pdfreader
