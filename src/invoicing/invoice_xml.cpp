/*
 * Turns one order into an XML invoice file and starts the invoicing program with it.
 * MakeInvoiceXml leads the way: it reads the buyer and the lines from stored procedures, has the
 * buyer confirmed in the dialog or by the replacement editor, builds the document, saves it and
 * launches the program. TXml collects finished text lines and keeps a stack of open element names,
 * so each AddNode needs its FinishNode in reverse order. The replacement editor is one global for
 * the whole process.
 */
#include "invoicing/invoice_xml.h"

#include "core/codepage.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/desktop.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "core/workstation_settings.h"
#include "core/xml_text.h"
#include "ui/form_conventions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// Characters XML 1.0 cannot hold and line breaks that would split an
// element's line become blanks.
QString XmlLineSafe(const QString& text)
{
    QString s = text;
    // Each character is replaced one for one, so the length stays the same: a CR LF pair becomes
    // two blanks, and a tab becomes one.
    for (QChar& c : s) {
        if (c.unicode() < 0x20 || c == QChar(0xFFFE) || c == QChar(0xFFFF) || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    }
    return s;
}

const QStringList kXmlPrefixes{QStringLiteral("ns2:"), QStringLiteral("ns3:"), QStringLiteral("ns4:"),
                               QStringLiteral("ns5:"), QStringLiteral("base:")};

QString WithoutPrefixes(QString text)
{
    // The prefixes are cut out as plain text, without parsing, so "<ns2:nev>" and "</ns2:nev>"
    // become "<nev>" and "</nev>".
    for (const QString& p : kXmlPrefixes)
        text.remove(p, Qt::CaseInsensitive);
    return text;
}

// Empty means that MakeInvoiceXml shows the real dialog.
InvoiceBuyerEditor g_buyerEditor;

} // namespace

// --- TXml ----------------------------------------------------------------------------

void TXml::AddHeader(const QString& line)
{
    // Written as given, without indent or escaping, and not put on the stack, so FinishNode never
    // closes it.
    m_lines << line;
}

void TXml::AddNode(const QString& name, const QString& attributes)
{
    // The tag is written before the depth grows, so it stands at its parent's level and its
    // children one tab deeper. The attributes go in unescaped; the caller has to pass them ready
    // for XML.
    m_lines << indent() + QLatin1Char('<') + name + (attributes.isEmpty() ? QString() : QLatin1Char(' ') + attributes)
                   + QLatin1Char('>');
    m_open << name;
    ++m_depth;
}

void TXml::FinishNode()
{
    // A surplus FinishNode does nothing, which keeps the depth from going below zero.
    if (m_open.isEmpty())
        return;
    // The depth drops first, so the closing tag lines up with its opening one. The name comes from
    // the stack, which is why nodes can only be closed innermost first.
    --m_depth;
    m_lines << indent() + QStringLiteral("</") + m_open.takeLast() + QLatin1Char('>');
}

void TXml::AddStr(const QString& name, const QString& text)
{
    // Only a truly empty text is left out. The line-safe step has to come before the escaping so
    // that the element stays on one line, as the writer's line list expects.
    if (text.isEmpty())
        return;
    m_lines << indent() + QLatin1Char('<') + name + QLatin1Char('>') + XmlValueText(XmlLineSafe(text))
                   + QStringLiteral("</") + name + QLatin1Char('>');
}

void TXml::AddBool(const QString& name, bool flag)
{
    if (flag)
        m_lines << indent() + QLatin1Char('<') + name + QStringLiteral(">true</") + name + QLatin1Char('>');
}

void TXml::AddInt(const QString& name, qint64 number)
{
    m_lines << indent() + QLatin1Char('<') + name + QLatin1Char('>') + QString::number(number) + QStringLiteral("</")
                   + name + QLatin1Char('>');
}

void TXml::AddFloat(const QString& name, const QString& format, double number)
{
    // A format may bring a decimal comma, so "2,5" is turned into "2.5". Unlike an empty text in
    // AddStr, a zero is still written.
    QString text = format.isEmpty() ? FloatText(QLatin1Char('.'), number) : FormatFloat(format, number);
    text.replace(u',', u'.');
    m_lines << indent() + QLatin1Char('<') + name + QLatin1Char('>') + text + QStringLiteral("</") + name
                   + QLatin1Char('>');
}

void TXml::AddDate(const QString& name, const QDate& date)
{
    if (!date.isValid())
        return;
    m_lines << indent() + QLatin1Char('<') + name + QLatin1Char('>') + date.toString(QStringLiteral("yyyy-MM-dd"))
                   + QStringLiteral("</") + name + QLatin1Char('>');
}

void TXml::AddDateTime(const QString& name, const QDateTime& moment)
{
    if (!moment.isValid())
        return;
    // The T and the Z are literal text and no time zone conversion takes place, so the caller has
    // to pass a moment that is already in UTC.
    m_lines << indent() + QLatin1Char('<') + name + QLatin1Char('>')
                   + moment.toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss.zzz'Z'")) + QStringLiteral("</") + name
                   + QLatin1Char('>');
}

QByteArray TXml::bytes() const
{
    QString text;
    for (const QString& l : m_lines)
        text += l + QStringLiteral("\r\n");
    return ToUtf8(text);
}

bool TXml::Save(const QString& fileName, QString* error) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure at
    // any of the three steps leaves an earlier file as it was. The byte count is compared because
    // a write can fail or fall short.
    QSaveFile file(fileName);
    const QByteArray data = bytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool TXml::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The last line break is dropped so that split does not add an empty line: "a\r\nb\r\n" gives
    // the two lines "a" and "b", and bytes() puts the final break back.
    if (text.endsWith(u'\n'))
        text.chop(1);
    m_lines = text.split(u'\n');
    // The loaded text counts as complete: no node is open, so a following FinishNode does nothing
    // and new elements start without indent. When the file cannot be opened, the earlier content
    // stays.
    m_open.clear();
    m_depth = 0;
    return true;
}

QString TXml::GetXml(bool singleLine) const
{
    // The lines are joined without a separator, so what still stands between the elements is the
    // indent; singleLine removes the tabs too.
    QString text = m_lines.join(QString()).trimmed();
    if (singleLine) {
        text.remove(u'\t');
        text.remove(u'\n');
        text.remove(u'\r');
    }
    return text;
}

bool TXml::ExistsNode(const QString& name, const QString& text) const
{
    QString source = WithoutPrefixes(text);
    if (source.isEmpty())
        source = m_lines.join(QString());
    // The match is exact and case-sensitive: an opening tag that carries attributes is not found.
    return source.contains(QLatin1Char('<') + name + QLatin1Char('>'));
}

QString TXml::GetNode(const QString& name, const QString& text) const
{
    // An empty text means the document's own lines. Both sources lose their prefixes, so the name
    // is given without one.
    const QString source = WithoutPrefixes(text.isEmpty() ? m_lines.join(QString()) : text);
    return XmlTagText(name, source);
}

// --- The document ---------------------------------------------------------------------

InvoiceBuyer ReadInvoiceBuyer(qint64 customer)
{
    InvoiceBuyer b;
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_szlafej(") + QString::number(customer) + QStringLiteral(");"));
    if (q.next()) {
        const QSqlRecord r = q.record();
        // A column missing from the result leaves the field at its default, so maganszemely stays
        // "N"; a column that is there overwrites it. Only the first row is used.
        const auto take = [&](const char* field, QString& into) {
            const int i = r.indexOf(QLatin1String(field));
            if (i >= 0)
                into = NullToStr(q.value(i));
        };
        take("nev", b.nev);
        take("adoszam", b.adoszam);
        take("maganszemely", b.maganszemely);
        take("iranyitoszam", b.iranyitoszam);
        take("telepules", b.telepules);
        take("kozterulet_neve", b.kozterulet_neve);
        take("kozterulet_jellege", b.kozterulet_jellege);
        take("hazszam", b.hazszam);
        take("penznem", b.penznem);
        take("hivatkozas", b.hivatkozas);
    }
    // A CALL can leave further results behind its rows. They are read out even when no row came,
    // so that the connection is free for the next statement.
    DrainResults(q);
    return b;
}

QList<InvoiceLine> ReadInvoiceLines(int kind, qint64 source)
{
    QList<InvoiceLine> lines;
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_szlasor(") + QString::number(kind) + QStringLiteral(", ")
                         + QString::number(source) + QStringLiteral(");"));
    while (q.next()) {
        const QSqlRecord r = q.record();
        InvoiceLine line;
        // Values are stored under the column names the procedure returns, and BuildInvoiceXml
        // looks them up by exactly those names, upper and lower case included.
        for (int i = 0; i < r.count(); ++i)
            line.insert(r.fieldName(i), q.value(i));
        lines << line;
    }
    DrainResults(q);
    return lines;
}

TXml BuildInvoiceXml(const InvoiceBuyer& buyer, const QList<InvoiceLine>& lines)
{
    TXml x;
    x.AddHeader(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    x.AddNode(QStringLiteral("szamlak"));
    x.AddNode(QStringLiteral("szamla"));
    x.AddNode(QStringLiteral("fejlec"));
    x.AddStr(QStringLiteral("szlatipus"), QStringLiteral("1"));
    x.FinishNode();
    // The issuer node is written even though it has no content.
    x.AddNode(QStringLiteral("szamlakibocsato"));
    x.FinishNode();
    x.AddNode(QStringLiteral("vevo"));
    x.AddStr(QStringLiteral("adoszam"), buyer.adoszam);
    x.AddBool(QStringLiteral("maganszemely"), buyer.maganszemely == QLatin1String("I"));
    x.AddStr(QStringLiteral("nev"), buyer.nev);
    x.AddNode(QStringLiteral("cim"));
    x.AddStr(QStringLiteral("iranyitoszam"), buyer.iranyitoszam);
    x.AddStr(QStringLiteral("telepules"), buyer.telepules);
    x.AddStr(QStringLiteral("kozterulet_neve"), buyer.kozterulet_neve);
    x.AddStr(QStringLiteral("kozterulet_jellege"), buyer.kozterulet_jellege);
    x.AddStr(QStringLiteral("hazszam"), buyer.hazszam);
    // Two nodes end here: first cim, then vevo around it.
    x.FinishNode();
    x.FinishNode();
    x.AddNode(QStringLiteral("nem_kotelezo"));
    x.AddStr(QStringLiteral("penznem"), buyer.penznem);
    x.FinishNode();
    for (const InvoiceLine& l : lines) {
        // A field the line lacks arrives here as an invalid QVariant, so both helpers go through
        // the Null conversions.
        const auto text = [&](const char* f) { return NullToStr(l.value(QLatin1String(f))); };
        const auto number = [&](const char* f) { return NullToFloat(l.value(QLatin1String(f))); };
        x.AddNode(QStringLiteral("termek_szolgaltatas_tetelek"));
        x.AddStr(QStringLiteral("cikkszam"), text("cikkszam"));
        x.AddStr(QStringLiteral("termeknev"), text("termeknev"));
        x.AddStr(QStringLiteral("sormegj"), text("sormegj"));
        x.AddFloat(QStringLiteral("menny"), QString(), number("menny"));
        x.AddStr(QStringLiteral("mertekegys"), text("mertekegys"));
        // Each name serves both as the database field and as the element. The numbers are written
        // for every line, zeros included, while empty texts such as sormegj drop out.
        for (const char* f : {"nettoar", "nettoegysar", "adokulcs", "adoertek", "bruttoar", "arengedm"})
            x.AddFloat(QLatin1String(f), QString(), number(f));
        x.AddStr(QStringLiteral("torlo_kod"), text("torlo_kod"));
        x.FinishNode();
    }
    // Closes szamla and then szamlak, which leaves the stack empty.
    x.FinishNode();
    x.FinishNode();
    return x;
}

QString InvoiceXmlFileName(qint64 customer, qint64 source, int kind)
{
    // Customer 12, source 345 and kind 1 give "000120034500001.xml". The same three numbers lead
    // to the same name, so making the invoice again replaces the earlier file.
    return QDir(WorkstationFolder()).filePath(ZeroPad(customer, 5) + ZeroPad(source, 5) + ZeroPad(kind, 5)
                                              + QStringLiteral(".xml"));
}

QStringList InvoiceProgramArguments(const QString& file)
{
    return {QStringLiteral("file=") + QDir::toNativeSeparators(file)};
}

// --- The dialog ---------------------------------------------------------------------------

Tfrm_SzlaKeszitXML::Tfrm_SzlaKeszitXML(const InvoiceBuyer& buyer, QWidget* parent) : QDialog(parent), m_buyer(buyer)
{
    setObjectName(QStringLiteral("frm_SzlaKeszitXML"));
    setWindowTitle(QStringLiteral("Számla készítés"));
    auto* form = new QFormLayout;
    const auto edit = [&](const char* name, const QString& label, const QString& value, int length) {
        auto* e = new QLineEdit(value, this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(length);
        form->addRow(label, e);
        return e;
    };
    // Created empty and filled only after the mask is set, so that the tax number is fitted into
    // the mask's positions, for example "12345678-1-42".
    eAdoszam = edit("eAdoszam", QStringLiteral("Adószám"), QString(), 15);
    eAdoszam->setInputMask(QStringLiteral("99999999-9-99;_"));
    eAdoszam->setText(buyer.adoszam);
    eNev = edit("eNev", QStringLiteral("Név"), buyer.nev, 100);
    eIranyitoszam = edit("eIranyitoszam", QStringLiteral("Irányítószám"), buyer.iranyitoszam, 10);
    eTelepules = edit("eTelepules", QStringLiteral("Település"), buyer.telepules, 50);
    eKozterulet = edit("eKozterulet", QStringLiteral("Közterület"), buyer.kozterulet_neve, 50);
    eKozteruletJellege = edit("eKozteruletJellege", QStringLiteral("Közterület jellege"), buyer.kozterulet_jellege, 50);
    eHazszam = edit("eHazszam", QStringLiteral("Házszám, épület, emelet, ajtó"), buyer.hazszam, 50);
    cbMaganszemely = new QCheckBox(QStringLiteral("Magánszemély"), this);
    cbMaganszemely->setObjectName(QStringLiteral("cbMaganszemely"));
    cbMaganszemely->setChecked(buyer.maganszemely == QLatin1String("I"));
    form->addRow(QString(), cbMaganszemely);
    auto* hint = new QLabel(QStringLiteral("Ha van adószám, a többi adatot üresen hagyhatjuk."), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Qt has separate key codes for Return and for Enter on the numeric keypad, so each needs its
    // own shortcut.
    auto* ok = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(ok, &QShortcut::activated, this, &QDialog::accept);
    auto* ok2 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    connect(ok2, &QShortcut::activated, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    ApplyFormConventions(this, {PlacementKind::Position, 0});
}

InvoiceBuyer Tfrm_SzlaKeszitXML::buyer() const
{
    // Starting from the buyer passed in keeps penznem and hivatkozas, which have no field in the
    // dialog.
    InvoiceBuyer b = m_buyer;
    // an untouched mask gives only its hyphens: no tax number
    QString digits = eAdoszam->text();
    // remove changes only the copy in digits, so a real number keeps its hyphens. An untouched
    // "--" becomes an empty text, for which AddStr then writes no adoszam element.
    b.adoszam = digits.remove(u'-').trimmed().isEmpty() ? QString() : eAdoszam->text().trimmed();
    b.nev = eNev->text();
    b.iranyitoszam = eIranyitoszam->text();
    b.telepules = eTelepules->text();
    b.kozterulet_neve = eKozterulet->text();
    b.kozterulet_jellege = eKozteruletJellege->text();
    b.hazszam = eHazszam->text();
    b.maganszemely = cbMaganszemely->isChecked() ? QStringLiteral("I") : QStringLiteral("N");
    return b;
}

void SetInvoiceBuyerEditor(InvoiceBuyerEditor editor)
{
    g_buyerEditor = std::move(editor);
}

bool MakeInvoiceXml(qint64 customer, qint64 source, int kind, QWidget* parent)
{
    if (customer <= 0)
        return false;
    const QString fileName = InvoiceXmlFileName(customer, source, kind);
    // Both reads are done before the buyer is edited, so the document later needs nothing more
    // from the database.
    InvoiceBuyer buyer = ReadInvoiceBuyer(customer);
    const QList<InvoiceLine> lines = ReadInvoiceLines(kind, source);
    bool confirmed = false;
    if (g_buyerEditor) {
        // The replacement editor changes buyer in place, whereas the dialog works on its own copy,
        // which is fetched only after OK.
        confirmed = g_buyerEditor(buyer, parent);
    } else {
        Tfrm_SzlaKeszitXML dialog(buyer, parent);
        confirmed = dialog.exec() == QDialog::Accepted;
        if (confirmed)
            buyer = dialog.buyer();
    }
    // Cancelling ends here, before anything is written to disk.
    if (!confirmed)
        return false;
    QString error;
    if (!BuildInvoiceXml(buyer, lines).Save(fileName, &error)) {
        ShowError(QStringLiteral("A számla fájl nem írható: ") + QDir::toNativeSeparators(fileName)
                      + QStringLiteral("\r\n") + error,
                  parent);
        return false;
    }
    // The program is checked only after saving, so with no program set, or one that does not
    // start, the result is false but the file is already in the workstation folder.
    const QString program = Workstation().tallor;
    if (program.trimmed().isEmpty()) {
        ShowError(QStringLiteral("Nincs megadva a számlázó program (Tallor / Tallor)."), parent);
        return false;
    }
    if (!StartProgramWithArguments(program, InvoiceProgramArguments(fileName))) {
        ShowError(QStringLiteral("A számlázó program nem indítható: ") + QDir::toNativeSeparators(program), parent);
        return false;
    }
    return true;
}
