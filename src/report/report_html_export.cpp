/*
 * Turns what a table view shows into an HTML table file, with a dialog around it. GridHtmlColumns
 * reads the layout from the view, GridHtmlLines builds the page text from the model and those
 * columns, and WriteGridHtml encodes and saves it. The dialog's writeFile runs these three in that
 * order and turns an ExportError into a message; accept and sendMail both go through it and differ
 * in what follows. The page declares windows-1250, so HtmlText, the charset line and the final
 * encoding depend on one another and must be changed together.
 */
#include "report/report_html_export.h"

#include "core/codepage.h"
#include "core/dataset.h"
#include "core/desktop.h"
#include "core/error_handler.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "report/report_engine.h"
#include "ui/export_dialog.h"
#include "ui/form_conventions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kGrey = QStringLiteral("#C0C0C0");

// Finds a column's type from the best source the model offers: the field definitions of a
// MemTable, the record of an SQL model, or else the first non-null value in the column. A column
// with no values at all counts as text.
int FieldType(const QAbstractItemModel* model, int column)
{
    if (const auto* mem = qobject_cast<const MemTable*>(model))
        return mem->fields().at(column).type;
    if (const auto* sql = qobject_cast<const QSqlQueryModel*>(model))
        return sql->record().field(column).metaType().id();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QVariant v = model->index(r, column).data(Qt::EditRole);
        if (!v.isNull())
            return v.typeId();
    }
    return QMetaType::QString;
}

// Left and justified alignment give an empty string, which AlignParagraph takes to mean that no
// paragraph is needed.
QString AlignAttribute(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("align=\"right\"");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("align=\"center\"");
    return QString();
}

// Opens a paragraph without closing it; in a data cell the end of the cell closes it, as HTML
// allows.
QString AlignParagraph(Qt::Alignment a)
{
    const QString attribute = AlignAttribute(a);
    return attribute.isEmpty() ? QString() : QStringLiteral("<p ") + attribute + u'>';
}

// What the grid shows in a cell: texts as they are, other values in the
// reports' display form.
QString CellText(const QAbstractItemModel* model, int row, int column)
{
    const QVariant v = model->index(row, column).data(Qt::DisplayRole);
    return v.typeId() == QMetaType::QString ? v.toString() : ReportValueText(v, QString());
}

// The field's own display format wins, so a total looks like the values above it. Other models,
// and fields without a format, fall through to the general report form.
QString TotalText(const QAbstractItemModel* model, int column, double total)
{
    if (const auto* mem = qobject_cast<const MemTable*>(model))
        if (!mem->fields().at(column).displayFormat.isEmpty())
            return FormatFloat(mem->fields().at(column).displayFormat, total);
    return ReportValueText(total, QString());
}

// The characters that can be written directly, found by decoding the byte values 1 to 255 once and
// keeping the result for later calls. Codes that decode to the replacement character are dropped,
// so that character is not taken as encodable.
const QSet<QChar>& Cp1250Characters()
{
    static const QSet<QChar> set = [] {
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all.append(char(b));
        const QString decoded = FromCp1250(all);
        QSet<QChar> s;
        for (const QChar c : decoded)
            if (c != QChar::ReplacementCharacter)
                s.insert(c);
        return s;
    }();
    return set;
}

} // namespace

// Returns an empty list when the view has no model. The result is a snapshot, so call it again
// after columns were moved, hidden or resized.
QVector<GridHtmlColumn> GridHtmlColumns(const QTableView* grid)
{
    QVector<GridHtmlColumn> out;
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return out;
    const QStringList names = ModelFieldNames(model);
    const QHeaderView* header = grid->horizontalHeader();
    // The divisor is at least 1, so a view with no width yet does not cause a division by zero.
    const int gridWidth = std::max(grid->width(), 1);
    // Walks the header by visual position and maps back to the model's column, so columns the user
    // has dragged are exported in the order seen. Names, titles and hidden state go by the model's
    // index.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || c >= names.size() || names.at(c).isEmpty() || grid->isColumnHidden(c))
            continue;
        GridHtmlColumn col;
        col.column = c;
        col.field = names.at(c);
        col.title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Relative to the width of the whole view, so the percentages need not add up to 100: a
        // 150 pixel column in a 600 pixel view gives 25, and columns scrolled out of sight can
        // push the sum above 100.
        col.widthPercent = qRound(grid->columnWidth(c) * 100.0 / gridWidth);
        // The first row's alignment stands for the whole column, then the header's is tried. The
        // type decides only when the model gives neither: numbers go right, the rest stays left.
        QVariant align = model->rowCount() > 0 ? model->index(0, c).data(Qt::TextAlignmentRole) : QVariant();
        if (!align.isValid())
            align = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        if (align.isValid())
            col.alignment = Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask;
        else if (IsReportNumberType(FieldType(model, c)))
            col.alignment = Qt::AlignRight;
        out << col;
    }
    return out;
}

QString GridHtmlFileName(const QString& folder, const QString& title)
{
    const QString dir = folder.isEmpty() ? WorkstationFolder() : folder;
    return QDir(dir).filePath(SafeFileName(title + QStringLiteral(".htm")));
}

// Escapes first and adds the numeric references afterwards; the other way round, the ampersands of
// the references would be escaped too. A letter such as ő exists in the code page and stays, while
// Ω is written as reference 937.
QString HtmlText(const QString& text)
{
    const QString escaped = XmlEscape(text);
    const QSet<QChar>& known = Cp1250Characters();
    QString out;
    out.reserve(escaped.size());
    for (int i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (known.contains(c)) {
            // Characters above U+FFFF take two UTF-16 units and must become one reference: the
            // pair D83D DE00 gives 128512. The extra step of i skips the second unit.
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < escaped.size() && escaped.at(i + 1).isLowSurrogate()) {
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, escaped.at(i + 1)));
            ++i;
        } else {
            out += QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return out;
}

QStringList GridHtmlLines(const QAbstractItemModel* model, const QVector<GridHtmlColumn>& columns,
                          const QString& title, const QString& subtitle, const QString& totals,
                          const QDateTime& now, const std::function<void(int row)>& progress)
{
    // Names are trimmed, so "A; B" works, and compared without regard to case. A name that matches
    // no exported column adds no sum.
    QStringList totalFields = totals.split(u';', Qt::SkipEmptyParts);
    for (QString& f : totalFields)
        f = f.trimmed();
    totalFields = totalFields.mid(0, 50);
    QVector<bool> totalled(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        totalled[i] = totalFields.contains(columns.at(i).field, Qt::CaseInsensitive);
    QVector<double> sums(columns.size(), 0);

    // The fixed texts here do not pass through HtmlText, so they may hold only valid HTML and
    // characters that windows-1250 has.
    QStringList lines{
        QStringLiteral("<!DOCTYPE html><html lang=\"hu-HU\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"),
        QStringLiteral("<title>") + HtmlText(title) + QStringLiteral("</title>"),
        QStringLiteral("<meta name=\"GENERATOR\" content=\"Ravio.Futár HTML export\">"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<h1>") + HtmlText(title) + QStringLiteral("</h1>"),
        QStringLiteral("<h3>") + HtmlText(subtitle) + QStringLiteral("</h3>"),
        QStringLiteral("<div align=\"center\"><center>"),
        QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"90%\">"),
    };
    // Leaves the tag open on purpose: data cells close it at once, total cells add their
    // background colour first.
    auto width = [](const GridHtmlColumn& c) { return QStringLiteral("<td width=\"%1%\"").arg(c.widthPercent); };

    lines << QStringLiteral("<tr>");
    for (const GridHtmlColumn& c : columns)
        lines << QStringLiteral("<th width=\"%1%\" bgcolor=\"%2\" ").arg(c.widthPercent).arg(kGrey)
                + AlignAttribute(c.alignment) + u'>' + HtmlText(c.title) + QStringLiteral("</th>");
    lines << QStringLiteral("</tr>");

    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        lines << QStringLiteral("<tr>");
        for (int i = 0; i < columns.size(); ++i) {
            const GridHtmlColumn& c = columns.at(i);
            // Cell text is joined with + rather than put in through arg(), so a "%1" in the data
            // is left as it is.
            lines << width(c) + u'>' + AlignParagraph(c.alignment) + HtmlText(CellText(model, r, c.column))
                    + QStringLiteral("</td>");
            // Adds the raw edit value, not the displayed text, so rounding in the display format
            // does not build up in the total.
            if (totalled[i])
                sums[i] += NullToFloat(model->index(r, c.column).data(Qt::EditRole));
        }
        lines << QStringLiteral("</tr>");
        // With 25 rows the calls come with 10 and 20; the last rows are not reported, so a caller
        // must not wait for the final count.
        if (progress && (r + 1) % 10 == 0)
            progress(r + 1);
    }

    // The row depends on names having been given, not on their matching: if none matches, a totals
    // row with empty cells is still written.
    if (!totalFields.isEmpty()) {
        lines << QStringLiteral("<tr>");
        for (int i = 0; i < columns.size(); ++i) {
            const GridHtmlColumn& c = columns.at(i);
            const QString total = totalled[i] ? HtmlText(TotalText(model, c.column, sums[i])) : QString();
            lines << width(c) + QStringLiteral(" bgcolor=\"%1\"><font face=\"Verdana\" size=\"1\"><strong>").arg(kGrey)
                    + AlignParagraph(c.alignment) + total + QStringLiteral("</strong></font></td>");
        }
        lines << QStringLiteral("</tr>");
    }

    // The text goes in unescaped, so callers pass it through HtmlText where it is not fixed or
    // numeric.
    auto small = [](const QString& face, const QString& text) {
        return QStringLiteral("<p><font face=\"%1\" size=\"1\">").arg(face) + text + QStringLiteral("</font></p>");
    };
    lines << QStringLiteral("</table>") << QStringLiteral("</center></div>")
          << small(QStringLiteral("Verdana"), QStringLiteral("Összesen %1 sor.").arg(rows))
          << small(QStringLiteral("Verdana"), now.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")))
          << small(QStringLiteral("Courier New"), HtmlText(QCoreApplication::applicationName()))
          << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

void WriteGridHtml(const QString& fileName, const QStringList& lines)
{
    // The result is not checked here; if the folder could not be made, opening the file fails and
    // reports the reason.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(file.errorString());
    file.write(ToCp1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    // QSaveFile writes to a temporary file and replaces the target on commit, which also reports
    // earlier write errors. After a failure an existing file keeps its old content.
    if (!file.commit())
        throw ExportError(file.errorString());
}

// Keeps the grid pointer without owning it, so the grid must outlive the dialog. Rows and columns
// are read when the file is written, not here.
Tfrm_Grid2Html::Tfrm_Grid2Html(QTableView* grid, const QString& title, const QString& subtitle,
                               const QString& totals, QWidget* parent)
    : QDialog(parent), m_grid(grid), m_title(title), m_subtitle(subtitle), m_totals(totals)
{
    setObjectName(QStringLiteral("frm_Grid2Html"));
    setWindowTitle(QStringLiteral("HTML export"));

    auto* lFile = new QLabel(QStringLiteral("File neve:"), this);
    eFile = new QLineEdit(GridHtmlFileName(Workstation().htmlUt, title), this);
    lFile->setBuddy(eFile);
    bFile = new QToolButton(this);
    bFile->setText(QStringLiteral("..."));
    bFile->setToolTip(QStringLiteral("Mappa választás"));
    cbMegnyitas = new QCheckBox(QStringLiteral("Mentés után megnyitás"), this);
    cbMegnyitas->setChecked(true);
    progress = new QProgressBar(this);
    progress->setTextVisible(false);
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setDefault(true);
    bMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    bEmail = new QPushButton(QStringLiteral("E-Mail"), this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(eFile, 1);
    fileRow->addWidget(bFile);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bEmail);
    buttons->addStretch();
    buttons->addWidget(bOk);
    buttons->addWidget(bMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lFile);
    layout->addLayout(fileRow);
    layout->addWidget(cbMegnyitas);
    layout->addWidget(progress);
    layout->addLayout(buttons);

    // Tab order differs from the layout: the mail button stands leftmost in its row but is reached
    // last.
    setTabOrder(eFile, bFile);
    setTabOrder(bFile, cbMegnyitas);
    setTabOrder(cbMegnyitas, bOk);
    setTabOrder(bOk, bMegsem);
    setTabOrder(bMegsem, bEmail);

    connect(bFile, &QToolButton::clicked, this, &Tfrm_Grid2Html::chooseFile);
    connect(bOk, &QPushButton::clicked, this, &Tfrm_Grid2Html::accept);
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);
    connect(bEmail, &QPushButton::clicked, this, &Tfrm_Grid2Html::sendMail);

    // The size hint is useful only now that the layout is filled; the width is fixed so that a
    // long path has room.
    resize(480, sizeHint().height());
    ApplyFormConventions(this, FormOptions{PlacementKind::Position, 0, true, true});
}

void Tfrm_Grid2Html::chooseFile()
{
    const QString chosen = ChooseFile(QStringLiteral("HTML export"), eFile->text(),
                                      QStringLiteral("HTML file-ok (*.htm *.html)"), true, this);
    // An empty result leaves the name typed so far untouched.
    if (!chosen.isEmpty())
        eFile->setText(chosen);
}

// Returns true once the file is saved; opening it afterwards has no influence on the result. A
// blank name is refused before anything is built.
bool Tfrm_Grid2Html::writeFile()
{
    const QString fileName = eFile->text().trimmed();
    if (fileName.isEmpty()) {
        ShowError(QStringLiteral("Adja meg a file nevét!"), this);
        return false;
    }
    QAbstractItemModel* model = m_grid->model();
    // The maximum is at least 1 because a range of 0 to 0 would switch QProgressBar to its busy
    // animation.
    progress->setRange(0, std::max(model->rowCount(), 1));
    progress->setValue(0);
    try {
        const QStringList lines =
            GridHtmlLines(model, GridHtmlColumns(m_grid), m_title, m_subtitle, m_totals, Now(), [this](int row) {
                progress->setValue(row);
                // Lets the bar repaint during the loop while holding back clicks and keys, so the
                // user cannot start a second export or close the window halfway.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        WriteGridHtml(fileName, lines);
    } catch (const ExportError& e) {
        progress->setValue(0);
        ShowError(e.message(), this);
        return false;
    }
    progress->setValue(0);
    if (cbMegnyitas->isChecked())
        OpenLocalFile(fileName);
    return true;
}

void Tfrm_Grid2Html::accept()
{
    // On failure the dialog stays open with its entries, so another name can be tried.
    if (!writeFile())
        return;
    // Stored after a successful write only, so a folder that failed is not offered next time. The
    // constructor builds the next default name from it: C:/lists/a.htm leaves C:/lists/.
    Workstation().htmlUt = QFileInfo(eFile->text().trimmed()).absolutePath() + QLatin1Char('/');
    QDialog::accept();
}

void Tfrm_Grid2Html::sendMail()
{
    // Must come before writeFile, which reads the box. It stays unchecked afterwards, so a later
    // OK does not open the file unless the user ticks it again.
    cbMegnyitas->setChecked(false);
    if (!writeFile())
        return;
    const QString file = eFile->text().trimmed();
    const int result = SendFileByMail(QStringLiteral("Html küldés"), QStringLiteral("Html küldés"), file);
    // The file is kept and the dialog stays open whatever the outcome; a non-zero result goes to
    // the log with the file name.
    if (result != 0)
        AppendLogLine(QStringLiteral("Levélküldés sikertelen (%1): %2").arg(result).arg(file));
}

// exec() blocks until the window closes, so the grid has to exist just for the length of this
// call.
void ExportGridHtml(QTableView* grid, const QString& title, const QString& subtitle, const QString& totals)
{
    Tfrm_Grid2Html window(grid, title, subtitle, totals, grid ? grid->window() : nullptr);
    window.exec();
}
