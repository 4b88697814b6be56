/*
 * Lets the user edit the workstation's printer list in a modal window and try a printer out before
 * the list is stored. The rows live in the list model; each edit takes a copy of them, changes the
 * copy and hands it back through the window's setPrinters, which resets the model, selects a row
 * and works out the warnings again. Numbering, moving, warnings and test lines are plain functions
 * that need no window, while the questions for a new printer run as a chain of dialogs that any
 * cancel ends. The registry file is read in the constructor and written when the window is first
 * closed, so edits exist only in memory until then.
 */
#include "print/printer_settings.h"

#include "core/dataset.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/translate.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "print/output_dialogs.h"
#include "print/print_backend.h"
#include "ui/ask_dialogs.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

// --- Decisions ------------------------------------------------------------------------------

int NextPrinterNumber(const QVector<TNyomtato>& printers)
{
    // Relies on the list being in number order, so that the last entry has the highest number.
    // Gaps are not filled: 1, 2, 5 gives 6.
    return printers.isEmpty() ? 1 : printers.last().nyomtato + 1;
}

void RenumberPrinters(QVector<TNyomtato>& printers)
{
    // Indexes count from 0 and printer numbers from 1, so a list left as 1, 3, 4 after a removal
    // becomes 1, 2, 3.
    for (int i = 0; i < printers.size(); ++i)
        printers[i].nyomtato = i + 1;
}

int MovePrinter(QVector<TNyomtato>& printers, int index, int delta)
{
    const int other = index + delta;
    // Both positions are checked, so the first printer cannot go up nor the last one down, and an
    // index of -1 (no current row) comes back unchanged.
    if (index < 0 || index >= printers.size() || other < 0 || other >= printers.size())
        return index;
    // The numbers are exchanged before the records, so each position keeps its number. Moving A
    // down in 1:A, 2:B first gives 2:A, 1:B, and the swap below then leaves 1:B, 2:A, still in
    // number order.
    std::swap(printers[index].nyomtato, printers[other].nyomtato);
    printers.swapItemsAt(index, other);
    return other;
}

namespace {

// A whole number asked in the decimal form; refused below the minimum and
// asked again. nullopt when cancelled.
std::optional<int> AskWholeNumber(const QString& caption, const QString& label, int preset, int minimum, int maximum)
{
    // Kept outside the loop, so that after a refusal the question starts from the number just
    // entered and not from the preset.
    double value = preset;
    for (;;) {
        if (!AskNumber(caption, label, value, QStringLiteral("0"), maximum))
            return std::nullopt;
        // The rounded value is both tested and returned, so the result cannot fall below the
        // minimum through rounding.
        if (qRound(value) >= minimum)
            return qRound(value);
        ShowError(Translate(QStringLiteral("Túl kicsi szám, legalább %1 lehet.")).arg(minimum));
    }
}

// One of the installed printers; nullopt when cancelled or there is none.
std::optional<QString> AskInstalledPrinter()
{
    PrintBackend& backend = Printing();
    const QStringList names = backend.printerNames();
    if (names.isEmpty()) {
        ShowErrorTr(QStringLiteral("Nincs telepített nyomtató."));
        return std::nullopt;
    }
    QString name;
    // indexOf gives -1 when the default printer is not among the names; qMax turns that into 0, so
    // the first entry is preselected instead.
    if (PickFromList(int(qMax<qsizetype>(0, names.indexOf(backend.defaultPrinterName()))), names,
                     QStringLiteral("Nyomtató választás"), 1, &name) < 0)
        return std::nullopt;
    return name;
}

// Width and extra lines, asked of every kind.
bool AskPaper(TNyomtato& printer)
{
    // Both answers are collected before either is stored, so a cancel at the second question
    // leaves the record untouched.
    const std::optional<int> width = AskWholeNumber(
        QStringLiteral("Szélesség"), QStringLiteral("Add meg a papír szélességét karakterben!"), 40, 1, kMaxPaperWidth);
    if (!width)
        return false;
    const std::optional<int> extra = AskWholeNumber(
        QStringLiteral("Extra sorok"), QStringLiteral("Hány sort emeljen a nyomtató a nyomtatás után?"), 5, 0,
        kMaxExtraLines);
    if (!extra)
        return false;
    printer.szeles = *width;
    printer.extrasor = *extra;
    return true;
}

// Code page, brand, width, extra lines and cutter of a text printer.
bool AskTextPrinter(TNyomtato& printer)
{
    // The chosen row is stored as the code itself, so the order of the names must match the
    // PrinterCodePage values; the same holds for the brands and output kinds.
    const int codePage = PickFromList(0, CodePageNames(), QStringLiteral("Kódlap"), 1);
    if (codePage < 0)
        return false;
    const int brand = PickFromList(0, BrandNames(), QStringLiteral("Nyomtató gyártmány"), 1);
    // The paper questions come only after a brand was chosen, because the left side of the test
    // ends it on a cancel.
    if (brand < 0 || !AskPaper(printer))
        return false;
    printer.kodlapkonv = codePage;
    printer.marka = brand;
    // A "no" here is an answer and not a cancel, so this last question cannot abort the chain.
    printer.cutter = AskYesNo(Translate(QStringLiteral("A nyomtató rendelkezik vágóegységgel?")),
                              Translate(QStringLiteral("Vágóegység")));
    return true;
}

} // namespace

std::optional<TNyomtato> AskNewPrinter(int number, QWidget* owner)
{
    TNyomtato printer;
    printer.nyomtato = number;
    printer.nyomtipus = printer.kodlapkonv = printer.marka = -1;

    const int kind = PickFromList(0, OutputKindNames(), QStringLiteral("Nyomtatás típusa"), 1);
    if (kind < 0)
        return std::nullopt;
    printer.nyomtipus = kind;

    // These two kinds address an installed printer by its name; the port kind fills the same field
    // from the port list further down.
    if (kind == kPrintGraphic || kind == kPrintRaw) {
        const std::optional<QString> name = AskInstalledPrinter();
        if (!name)
            return std::nullopt;
        printer.nyomtato_nev = *name;
    }
    if (kind == kPrintGraphic) {
        QFont font(QStringLiteral("Courier New"));
        font.setPointSize(10);   // 13 pixels on a 96 dpi screen
        if (!ChooseFont(font, QStringLiteral("Betűtípus"), owner))
            return std::nullopt;
        printer.betutipus = font.family();
        // QFont reports a point size of -1 when its size was set in pixels. The pixels are then
        // converted at 96 dpi: 13 * 72 / 96 = 9.75, rounded to 10 points.
        printer.betumeret = font.pointSize() > 0 ? font.pointSize() : qRound(font.pixelSize() * 72.0 / 96.0);
        if (!AskPaper(printer))
            return std::nullopt;
    } else {
        if (kind == kPrintPort) {
            QString port;
            if (PickFromList(0, PrinterPortNames(), QStringLiteral("Port választás"), 1, &port) < 0)
                return std::nullopt;
            printer.nyomtato_nev = port;
        }
        if (!AskTextPrinter(printer))
            return std::nullopt;
    }
    // The display texts are derived from the codes, so this has to follow the last question that
    // sets one. The grid shows the kind by its text.
    SetPrinterDisplayTexts(printer);
    return printer;
}

// --- The list model -----------------------------------------------------------------------------

void PrinterListModel::setPrinters(const QVector<TNyomtato>& printers)
{
    // A reset makes attached views drop their current row, so the caller has to select one again
    // afterwards.
    beginResetModel();
    m_printers = printers;
    endResetModel();
}

int PrinterListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_printers.size());
}

int PrinterListModel::columnCount(const QModelIndex& parent) const
{
    // The count has to agree with the cases in data() and with the header titles.
    return parent.isValid() ? 0 : 5;
}

QVariant PrinterListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_printers.size() || role != Qt::DisplayRole)
        return QVariant();
    const TNyomtato& p = m_printers.at(index.row());
    switch (index.column()) {
    case 0: return p.nyomtato;
    case 1: return p.nyomtipus_nev;
    case 2: return p.nyomtato_nev;
    case 3: return p.betutipus;
    // Text printers are never asked for a font, so their size stays 0 and is shown as an empty
    // cell.
    case 4: return p.betumeret > 0 ? QVariant(p.betumeret) : QVariant();
    default: return QVariant();
    }
}

QVariant PrinterListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles = {QStringLiteral("Sorszám"), QStringLiteral("Nyomt.típusa"),
                                       QStringLiteral("Nyomtató"), QStringLiteral("Betűtípus"),
                                       QStringLiteral("Betűméret")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles.size())
        return Translate(titles.at(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

namespace {

// A brand whose printers take plain text and their own control codes only.
bool PlainTextBrand(int brand)
{
    // The "other" brand and codes outside the list give false, so they raise no warning.
    return brand == kBrandStar || brand == kBrandSamsung || brand == kBrandElzab;
}

bool PlainTextPrinter(const TNyomtato& p)
{
    // The kind is tested too because the brand means nothing for a graphic printer: a record left
    // at the default marka of 0 would otherwise count as a Star.
    return (p.nyomtipus == kPrintRaw || p.nyomtipus == kPrintPort) && PlainTextBrand(p.marka);
}

} // namespace

// Works in two passes: first the text printers that would receive drawings, then the graphic
// printers that share a queue with a text printer.
QStringList GraphicOnPlainTextWarnings(const QVector<TNyomtato>& printers, int grafNyomtato, bool graphicTickets)
{
    QStringList out;
    for (const TNyomtato& p : printers) {
        if (!PlainTextPrinter(p))
            continue;
        QStringList what;
        if (graphicTickets)
            what << QStringLiteral("a grafikus konyhai blokk ([Nyomtatas] Grafikus)");
        // Both reasons can hold for one printer; they are then joined into a single warning.
        if (p.nyomtato == grafNyomtato)
            what << QStringLiteral("a grafikus vevő blokk (GrafNyomtato)");
        // The name, brand and reasons go in through one arg call, so a percent sign with a digit
        // inside a printer's name is not taken for a placeholder.
        if (!what.isEmpty())
            out << QStringLiteral("A(z) %1. nyomtató (%2) szöveges %3 nyomtató, %4 nem nyomtatható rajta.")
                       .arg(p.nyomtato)
                       .arg(p.nyomtato_nev, BrandNames().value(p.marka), what.join(QStringLiteral(" és ")));
    }
    for (const TNyomtato& g : printers) {
        if (g.nyomtipus != kPrintGraphic)
            continue;
        // Only raw printers are compared, since a port printer's nyomtato_nev holds a port and not
        // a queue. Empty names are left out because two unnamed records would otherwise match.
        for (const TNyomtato& p : printers)
            if (PlainTextPrinter(p) && p.nyomtipus == kPrintRaw && !g.nyomtato_nev.isEmpty()
                && p.nyomtato_nev == g.nyomtato_nev) {
                out << QStringLiteral("A(z) %1. nyomtató grafikus, de ugyanaz a nyomtató (%2) a(z) %3. helyen szöveges "
                                      "%4 nyomtatóként szerepel: grafikus nyomtatást nem fogad.")
                           .arg(g.nyomtato)
                           .arg(g.nyomtato_nev)
                           .arg(p.nyomtato)
                           .arg(BrandNames().value(p.marka));
                // One warning is enough for a graphic printer, even when several text entries use
                // its queue.
                break;
            }
    }
    return out;
}

QStringList PrinterTestLines(const TNyomtato& printer, const QDateTime& now)
{
    QStringList lines{QStringLiteral("*** Próba nyomtatás ***"),
                      QStringLiteral("%1. nyomtató: %2").arg(printer.nyomtato).arg(printer.nyomtato_nev),
                      OutputKindNames().value(printer.nyomtipus)};
    // Code page, brand and cutter are asked only of text printers; a graphic one shows its font
    // and size instead.
    if (printer.nyomtipus != kPrintGraphic)
        lines << CodePageNames().value(printer.kodlapkonv) + QStringLiteral(", ") + BrandNames().value(printer.marka)
                     + (printer.cutter ? QStringLiteral(", vágóegységgel") : QString());
    else
        lines << QStringLiteral("%1 %2").arg(printer.betutipus).arg(printer.betumeret);
    // a ruler as wide as the paper: the last digit must end the line
    const int width = printer.szeles > 0 ? printer.szeles : kStandardPaperWidth;
    // Each position shows its last digit, so a width of 12 gives 123456789012. If the end wraps to
    // a new line, the registered width is larger than the paper.
    QString ruler;
    for (int i = 1; i <= width; ++i)
        ruler += QChar(u'0' + i % 10);
    // The accented letters show whether the chosen code page is the one the printer uses.
    lines << ruler << QStringLiteral("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP") << QStringLiteral("árvíztűrő tükörfúrógép")
          << now.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    return lines;
}

// --- The window ---------------------------------------------------------------------------------

namespace {
// One entry for each grid column, in column order.
const QString kColumnWidths = QStringLiteral("10;30;30;20;10");
}

Tfrm_NyomBeall::Tfrm_NyomBeall(QWidget* parent)
    : CommandWindow(QStringLiteral("frm_NyomBeall"), QStringLiteral("Nyomtatók"), QSize(640, 360), parent)
{
    aUj = addCommand({"aUj", QStringLiteral("Új nyomtató"), {QKeySequence(Qt::Key_Insert)}, [this] { newPrinter(); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                         [this] { deleteCurrent(); }});
    aFeljebb = addCommand({"aFeljebb", QStringLiteral("Feljebb"), {QKeySequence(Qt::Key_F7)}, [this] { moveCurrent(-1); }});
    aLejjebb = addCommand({"aLejjebb", QStringLiteral("Lejjebb"), {QKeySequence(Qt::Key_F8)}, [this] { moveCurrent(+1); }});
    aProba = addCommand({"aProba", QStringLiteral("Próba nyomtatás"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                         [this] { printTest(); }});
    // Escape goes through reject() and so reaches done(), which saves; no command closes the
    // window and discards the edits.
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});

    m_model = new PrinterListModel(this);
    grid = NewListGrid(this, m_model);
    grid->horizontalHeader()->setStretchLastSection(false);
    HighlightColumn(grid, 0);
    lFigyelem = new QLabel(this);
    lFigyelem->setObjectName(QStringLiteral("lFigyelem"));
    lFigyelem->setWordWrap(true);
    lFigyelem->setStyleSheet(QStringLiteral("color: #b00000;"));
    lFigyelem->hide();
    layOutFrame({}, grid, {lFigyelem});

    // The selection model belongs to the model set on the grid; setting another model later would
    // replace it and lose this connection.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPosition(); });

    const QString path = PrinterRegistryPath();
    const std::optional<QVector<TNyomtato>> stored = ReadPrinterRegistry(path);
    // A failed read and an absent file both give nullopt. Only a file that exists has content
    // worth keeping aside when saving.
    m_readFailed = !stored && QFile::exists(path);
    // Has to come after the grid and the warning label are created, since it fills both.
    setPrinters(stored.value_or(QVector<TNyomtato>()), 0);

    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    grid->setFocus();
}

int Tfrm_NyomBeall::currentRow() const
{
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void Tfrm_NyomBeall::selectRow(int row)
{
    SelectGridRow(grid, row);
    // Called directly as well, because currentRowChanged is not emitted when the row stays the
    // same although the number of rows may have changed.
    showPosition();
}

void Tfrm_NyomBeall::setPrinters(const QVector<TNyomtato>& printers, int currentRow)
{
    m_model->setPrinters(printers);
    selectRow(currentRow);
    // Worked out after every edit, because deleting or moving changes the numbers and grafNyomtato
    // refers to a printer by its number.
    const QStringList warnings = GraphicOnPlainTextWarnings(printers, Workstation().grafNyomtato,
                                                            Workstation().grafikus || Workstation().konyhaNyom60);
    lFigyelem->setText(warnings.join(u'\n'));
    lFigyelem->setVisible(!warnings.isEmpty());
}

void Tfrm_NyomBeall::printTest()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The record itself is passed and not its number, so a printer that is not yet in the registry
    // file can be tested.
    PrintLinesOn(printers().at(row), PrinterTestLines(printers().at(row), Now()));
}

void Tfrm_NyomBeall::showPosition()
{
    statusBar->showMessage(GridPositionText(grid));
}

void Tfrm_NyomBeall::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ApplyColumnWidths(grid, kColumnWidths);
}

void Tfrm_NyomBeall::newPrinter()
{
    QVector<TNyomtato> rows = printers();
    // The last row is made current while the questions are asked; with an empty list this is -1. A
    // cancel leaves the list as it was.
    selectRow(int(rows.size()) - 1);
    const std::optional<TNyomtato> added = AskNewPrinter(NextPrinterNumber(rows), this);
    if (!added)
        return;
    rows << *added;
    // Keeps the list in number order, which NextPrinterNumber depends on.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TNyomtato& a, const TNyomtato& b) { return a.nyomtato < b.nyomtato; });
    // Sorting may move the new row, so it is looked up by its number to be selected.
    const auto at = std::find_if(rows.cbegin(), rows.cend(),
                                 [&](const TNyomtato& p) { return p.nyomtato == added->nyomtato; });
    setPrinters(rows, int(at - rows.cbegin()));
}

void Tfrm_NyomBeall::deleteCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return;
    QVector<TNyomtato> rows = printers();
    if (AskToDiscardTr(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        rows.removeAt(row);
    RenumberPrinters(rows);
    // The row that moved up into the gap becomes current. Deleting the last of three (row 2) gives
    // min(2, 1) = 1, and emptying the list gives -1.
    setPrinters(rows, qMin(row, int(rows.size()) - 1));
}

void Tfrm_NyomBeall::moveCurrent(int delta)
{
    QVector<TNyomtato> rows = printers();
    // The returned index follows the moved printer, or stays put at either end, so pressing the
    // key repeatedly carries the same printer along.
    const int row = MovePrinter(rows, currentRow(), delta);
    setPrinters(rows, row);
}

bool Tfrm_NyomBeall::save()
{
    const QString path = PrinterRegistryPath();
    if (m_readFailed) {
        // An unreadable registry is kept beside the new one, not overwritten;
        // a copy, so that a failed write below still leaves it in place.
        const QString kept = path + QStringLiteral(".hibas");
        // QFile::copy does not overwrite an existing file, so a copy kept earlier has to go first.
        QFile::remove(kept);
        if (QFile::copy(path, kept))
            AppendLogLine(QStringLiteral("A hibás nyomtatólista félretéve: ") + kept);
        // Cleared so that a further save from this window does not replace the kept copy with the
        // newly written list.
        m_readFailed = false;
    }
    QString error;
    if (WritePrinterRegistry(path, printers(), &error))
        return true;
    ShowError(Translate(QStringLiteral("A nyomtatók listája nem menthető:")) + QStringLiteral("\r\n") + error, this);
    return false;
}

void Tfrm_NyomBeall::done(int result)
{
    // The flag is set before saving because save() can show a message, and a second call of done()
    // meanwhile must not write again. Closing from the title bar also arrives here, through
    // reject().
    if (!m_saved) {
        m_saved = true;
        save();
    }
    QDialog::done(result);
}

void EditPrinters(QWidget* parent)
{
    RunAction(QStringLiteral("frm_NyomBeall"), QStringLiteral("EditPrinters"), [parent] {
        // Checked before the window exists, because merely opening and closing it writes the
        // registry.
        if (!CurrentSession().rights.rendszergazda) {
            ShowErrorTr(QStringLiteral("Nincs jogosultság a művelethez."), parent);
            return;
        }
        Tfrm_NyomBeall window(parent);
        window.exec();
    });
}
