/*
 * Paints laid-out pages, measured in millimetres from the paper's corner, on a device of any
 * resolution. PaintReportPage draws the items of one page and is shared by RenderReport, which
 * runs through a whole document on a paged device, and RenderReportPage, which makes one picture.
 * WriteReportPdf wraps RenderReport around a file. Callers work out dots per millimetre from the
 * device's resolution, and the painting helpers do the scaling.
 */
#include "report/report_render.h"

#include "ui/fonts.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

QRectF ToDevice(const QRectF& mm, double sx, double sy)
{
    return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy);
}

void PaintText(QPainter& painter, const ReportItem& item, double sx, double sy)
{
    painter.setFont(item.font);
    // The block of lines is placed by hand: 3 lines of 4 mm in a 20 mm box start 4 mm down when
    // centred and 8 mm down at the bottom. Text taller than its box starts at the top edge.
    const double total = item.lines.size() * item.lineHeight;
    double top = item.rect.y();
    if (item.alignment & Qt::AlignVCenter)
        top += std::max(0.0, (item.rect.height() - total) / 2);
    else if (item.alignment & Qt::AlignBottom)
        top += std::max(0.0, item.rect.height() - total);
    // The item's vertical alignment is dropped because top already contains it; keeping it would
    // shift each line a second time.
    const int flags = int(item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
    for (int i = 0; i < item.lines.size(); ++i) {
        const QRectF line(item.rect.x(), top + i * item.lineHeight, item.rect.width(), item.lineHeight);
        painter.drawText(ToDevice(line, sx, sy), flags, item.lines.at(i));
    }
}

void PaintBarcode(QPainter& painter, const ReportItem& item, double sx, double sy)
{
    if (item.modules.isEmpty())
        return;
    double barsHeight = item.rect.height();
    // The digits take one line off the bars, but the bars keep at least half the height: in a 10
    // mm box a 4 mm line leaves 6 mm, and a 7 mm line leaves 5 mm instead of 3.
    if (item.withDigits) {
        barsHeight -= item.lineHeight > 0 ? item.lineHeight : ReportLineHeight(item.font);
        barsHeight = std::max(barsHeight, item.rect.height() / 2);
    }
    // The modules share the full width: 100 modules on 50 mm are 0.5 mm each, so a run starting at
    // 3 and 2 wide begins 1.5 mm in and is 1 mm wide.
    const double module = item.rect.width() / item.modules.size();
    for (const BarRun& run : BarRuns(item.modules))
        painter.fillRect(ToDevice(QRectF(item.rect.x() + run.start * module, item.rect.y(), run.width * module,
                                         barsHeight),
                                  sx, sy),
                         Qt::black);
    if (item.withDigits) {
        painter.setFont(item.font);
        const QRectF digits(item.rect.x(), item.rect.y() + barsHeight, item.rect.width(),
                            item.rect.height() - barsHeight);
        // value(0) yields an empty text when the item has no lines, where at(0) would be out of
        // range.
        painter.drawText(ToDevice(digits, sx, sy), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         item.lines.value(0));
    }
}

} // namespace

void PaintReportPage(QPainter& painter, const ReportPageLayout& page, double sx, double sy)
{
    // Done before any item sets its font, so the substitutions apply to the text drawn below.
    RegisterFontSubstitutions();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    for (const ReportItem& item : page.items) {
        QPen pen(Qt::black);
        // Thin lines stay at least one device unit wide: 0.1 mm is about 2.4 units at 600 dpi, but
        // 0.38 at 96 dpi, which is raised to 1.
        pen.setWidthF(std::max(item.penWidth * sx, 1.0));
        painter.setPen(pen);
        switch (item.kind) {
        case ReportItemKind::Text:
            PaintText(painter, item, sx, sy);
            break;
        case ReportItemKind::Line:
            painter.drawLine(QPointF(item.rect.left() * sx, item.rect.top() * sy),
                             QPointF(item.rect.right() * sx, item.rect.bottom() * sy));
            break;
        case ReportItemKind::Rect:
            painter.drawRect(ToDevice(item.rect, sx, sy));
            break;
        case ReportItemKind::Image:
            // The picture is stretched to the item's box; its own proportions are not kept.
            painter.drawImage(ToDevice(item.rect, sx, sy), item.image);
            break;
        case ReportItemKind::Barcode:
            PaintBarcode(painter, item, sx, sy);
            break;
        }
    }
    painter.restore();
}

bool RenderReport(const ReportDocument& document, QPagedPaintDevice& device, QString* error)
{
    // The whole paper: the layout counts from its corner.
    QPageLayout layout(QPageSize(QSizeF(document.width, document.height), QPageSize::Millimeter),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    // Only a QPrinter carries a job name, and one already set by the caller is kept.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        if (printer->docName().isEmpty())
            printer->setDocName(document.title);
    // Must come before painter.begin, so that the first page already has the document's size.
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("A nyomtatás nem indítható.");
        return false;
    }
    const double sx = device.logicalDpiX() / 25.4;
    const double sy = device.logicalDpiY() / 25.4;
    for (int p = 0; p < document.pages.size(); ++p) {
        if (p > 0 && !device.newPage()) {
            if (error)
                *error = QStringLiteral("Új oldal nem kezdhető.");
            painter.end();
            return false;
        }
        PaintReportPage(painter, document.pages.at(p), sx, sy);
    }
    return painter.end();
}

bool WriteReportPdf(const ReportDocument& document, const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Ravio.Futár"));
    // Set before RenderReport reads the resolution to work out its scale.
    writer.setResolution(600);
    const bool ok = RenderReport(document, writer, error);
    // Closing writes out what is still buffered, so the file's error is looked at after it; a full
    // disk may show up only here.
    file.close();
    if (!ok || file.error() != QFile::NoError) {
        // A failed rendering keeps its own message; the file's text is used when the painting
        // itself succeeded.
        if (error && ok)
            *error = file.errorString();
        return false;
    }
    return true;
}

QImage RenderReportPage(const ReportDocument& document, int page, double dpi)
{
    const double dpm = dpi / 25.4;
    // 210 x 297 mm at 96 dpi gives 794 x 1123 pixels. The minimum of 1 keeps the image valid for a
    // document without a size.
    QImage image(qMax(1, qRound(document.width * dpm)), qMax(1, qRound(document.height * dpm)),
                 QImage::Format_RGB32);
    // Fonts given in points follow the image's resolution, so it is set before the painter starts;
    // without it the text would not grow with the zoom.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    // A page out of range gives the blank white sheet, not a null image.
    if (page < 0 || page >= document.pages.size())
        return image;
    QPainter painter(&image);
    PaintReportPage(painter, document.pages.at(page), dpm, dpm);
    return image;
}
