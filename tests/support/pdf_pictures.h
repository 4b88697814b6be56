#pragma once
// PDF pages turned into PNG pictures (pdftoppm of poppler-utils) and the
// artifacts folder where tests keep them for people to look at.

#include <QSizeF>
#include <QString>
#include <QStringList>

// Whether pdftoppm is on the PATH; without it a test skips its picture part.
bool HavePdfToPng();

// The pages of a PDF as "<prefix>-<n>.png" at the given resolution, in page
// order. Pictures an earlier run left under the same prefix are removed
// first, so the list holds only this PDF's pages. Empty with *error set when
// the tool is missing or fails.
QStringList PdfToPng(const QString& pdf, const QString& prefix, int dpi, QString* error);

// The size in millimetres of the PDF's first page (its /MediaBox); an
// empty size when the file cannot be read or has no page.
QSizeF PdfPageSizeMm(const QString& pdf);

// build/artifacts/<area> (or $RAVIO_ARTIFACTS/<area>), created when missing;
// tests keep there what people may want to look at.
QString ArtifactsFolder(const QString& area = QString());
