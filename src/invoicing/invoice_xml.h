#pragma once
// The invoice of one order for the outside invoicing program: the buyer
// edited in "Számla készítés" (Tfrm_SzlaKeszitXML), the lines the database
// prepares (sp_szlasor), written as an XML file in the workstation folder,
// and the invoicing program started with the file.

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QCheckBox;
class QLineEdit;

// A small line-oriented XML writer: one element per line, each level
// indented by one more tab; values escaped.
class TXml {
public:
    void AddHeader(const QString& line);
    void AddNode(const QString& name, const QString& attributes = QString());
    void FinishNode();
    // Nothing for an empty text; else the escaped, trimmed value without one
    // trailing "." and then one trailing ",".
    void AddStr(const QString& name, const QString& text);
    void AddBool(const QString& name, bool flag);       // only when true
    void AddInt(const QString& name, qint64 number);
    // Without a format the shortest text of the number (15 digits); "," is
    // always written ".".
    void AddFloat(const QString& name, const QString& format, double number);
    void AddDate(const QString& name, const QDate& date);            // nothing for an invalid date
    void AddDateTime(const QString& name, const QDateTime& moment);  // nothing for an invalid one
    // The lines joined with CR LF (after the last one too), as UTF-8,
    // replacing the file. False with the reason when it cannot be written.
    bool Save(const QString& fileName, QString* error = nullptr) const;
    bool Load(const QString& fileName);
    QString GetXml(bool singleLine) const;
    bool ExistsNode(const QString& name, const QString& text) const;
    QString GetNode(const QString& name, const QString& text) const;

    const QStringList& lines() const { return m_lines; }
    QByteArray bytes() const;

private:
    QString indent() const { return QString(m_depth, u'\t'); }
    QStringList m_lines;
    QStringList m_open;
    int m_depth = 0;
};

// The buyer of the invoice, as the dialog edits it.
struct InvoiceBuyer {
    QString nev, adoszam, maganszemely = QStringLiteral("N"), iranyitoszam, telepules, kozterulet_neve,
        kozterulet_jellege, hazszam, penznem, hivatkozas;
};

// One invoice line of sp_szlasor: the column values by name.
using InvoiceLine = QVariantMap;

// The buyer from sp_szlafej (empty with maganszemely 'N' without a row)
// and the lines from sp_szlasor.
InvoiceBuyer ReadInvoiceBuyer(qint64 customer);
QList<InvoiceLine> ReadInvoiceLines(int kind, qint64 source);

// The whole document.
TXml BuildInvoiceXml(const InvoiceBuyer& buyer, const QList<InvoiceLine>& lines);
// workstation folder + ZeroPad(customer) + ZeroPad(source) + ZeroPad(kind) + ".xml"
QString InvoiceXmlFileName(qint64 customer, qint64 source, int kind);
// The arguments the invoicing program gets: "file=" + the file's path.
QStringList InvoiceProgramArguments(const QString& file);

class Tfrm_SzlaKeszitXML : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SzlaKeszitXML(const InvoiceBuyer& buyer, QWidget* parent = nullptr);
    InvoiceBuyer buyer() const;

    QLineEdit* eAdoszam;
    QLineEdit* eNev;
    QLineEdit* eIranyitoszam;
    QLineEdit* eTelepules;
    QLineEdit* eKozterulet;
    QLineEdit* eKozteruletJellege;
    QLineEdit* eHazszam;
    QCheckBox* cbMaganszemely;

private:
    InvoiceBuyer m_buyer;
};

// The dialog that MakeInvoiceXml shows; tests replace it (empty restores
// the window). Returns false when not confirmed with OK.
using InvoiceBuyerEditor = std::function<bool(InvoiceBuyer& buyer, QWidget* parent)>;
void SetInvoiceBuyerEditor(InvoiceBuyerEditor editor);

// "Számláz": the buyer edited, the file written, the invoicing program
// (INI Tallor / Tallor) started with it. True when the program was started.
bool MakeInvoiceXml(qint64 customer, qint64 source, int kind, QWidget* parent = nullptr);
