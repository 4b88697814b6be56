#pragma once
// Painting laid-out report pages on a device: a PDF file, a printer (any
// paged paint device) or a picture for the preview and the tests.

#include "report/report_engine.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

// One page; the painter's device has dotsPerMmX/Y device units per millimetre
// and its origin at the paper's top-left corner.
void PaintReportPage(QPainter& painter, const ReportPageLayout& page, double dotsPerMmX, double dotsPerMmY);

// Every page of the document on the device, each page sized as the
// document's page; a printer prints on the whole paper (no extra margins).
// False with the reason when painting cannot start.
bool RenderReport(const ReportDocument& document, QPagedPaintDevice& device, QString* error = nullptr);

// The document as a PDF file; false with the reason when it cannot be written.
bool WriteReportPdf(const ReportDocument& document, const QString& fileName, QString* error = nullptr);

// One page (from 0) as a white picture at dpi dots per inch.
QImage RenderReportPage(const ReportDocument& document, int page, double dpi);
