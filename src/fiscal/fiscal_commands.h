#pragma once
// The texts sent to the two fiscal printers: the tab-separated commands of
// the Fiscat printer service and the XML document of the Molsoft driver.
//
// A command is put together from data fields and control bytes kept apart:
// the data (item names, comments, buyer data) never goes through the token
// replacement, so a name holding "[CR]" stays those four characters, and a
// tab or line break typed into a name becomes a blank instead of a new field.
// The callers read the database rows into these structs first; nothing here
// touches the database.

#include <QByteArray>
#include <QString>
#include <QVector>

// One row of sp_fiscatsuper: one receipt line with the receipt's header
// columns repeated.
struct FiscatRow {
    QString szamlazni;        // 'N': plain receipt, else with the buyer's data
    QString ugyfel_nev;
    QString szla_irsz;
    QString szla_varos;
    QString szla_cim;
    QString szla_kozterulet;
    QString szla_hazszam;
    QString adoszam;
    QString cikkszam_nev;
    QString mert;
    QString afabetu;
    double brutto = 0;
    double db = 0;
    double kedvezmeny = 0;
    QString sormegj;
    QString megjegyzes;
    QString fiztip1;
    double fiztip1osszeg = 0;
    QString fiztip2;
};

// One row of sp_molsoft: one item (or document discount) with the header
// columns repeated.
struct MolsoftRow {
    QString Command;
    QString customer_Name;
    QString customer_ZipCode;
    QString customer_City;
    QString customer_StreetName;
    QString customer_StreetState;
    QString customer_HouseNumber;
    QString customer_TaxNumber;
    QString ezkedvezmeny = QStringLiteral("N");
    QString SellItem_ItemType;
    QString SellItem_ItemName;
    QString SellItem_ItemNumber;
    QString SellItem_VAT;
    QString SellItem_VatCat;
    QString SellItem_UnitName;
    double SellItem_UnitPrice = 0;
    double SellItem_Quantity = 0;
    double SellItem_TotalValue = 0;
    QString SellItem_Comment;
    double discounts = 0;
    QString Payment_type;
    QString Payment_name;
    double Payment_amount = 0;
    double Payment_rate = 0;
    double Payment_amountHome = 0;
    QString Payment_type2;
    QString Payment_name2;
    double Payment_amount2 = 0;
    double Payment_rate2 = 0;
    double Payment_amountHome2 = 0;
    QString vat;
    QString comments;
    QString NAVCode;
    QString Original_Date;
    QString Original_DocNumber;
};

// A Fiscat command: the bytes that follow "Command=" in the request body, and
// the same command written with the tokens ([TAB], [CR], [LF], [C2], [81])
// for the log.
struct FiscatCommand {
    QByteArray bytes;
    QString logText;
};

// Builds a command piece by piece: data() adds text as it is (UTF-8, control
// characters as blanks), the control pieces add their bytes.
class FiscatCommandBuilder {
public:
    FiscatCommandBuilder& data(const QString& text);
    FiscatCommandBuilder& tab();
    FiscatCommandBuilder& cr();
    FiscatCommandBuilder& lf();
    FiscatCommandBuilder& c2();
    FiscatCommandBuilder& b81();
    FiscatCommand command() const { return m_command; }

private:
    FiscatCommandBuilder& control(char byte, const char* token);
    FiscatCommand m_command;
};

FiscatCommand FiscatOpenPlain();
FiscatCommand FiscatOpenWithBuyer(const FiscatRow& row);
FiscatCommand FiscatSaleLine(const FiscatRow& row);
// Empty when the comment has no text.
FiscatCommand FiscatComment(const QString& comment);
FiscatCommand FiscatPayment(const QString& typeCode, double amount);
FiscatCommand FiscatClose();
// The comment's lines as the printer gets them: every line break starts a
// new line, longer lines are broken at blanks (a word longer than the width
// is cut).
QStringList FiscatWrapComment(const QString& comment, int width = 40);

// The Molsoft document of an order: lines joined by CR LF, one element per
// line, children indented by tabs. received: the amount the customer paid
// (0: from the rows); cancel: the document voids an earlier one.
QString MolsoftDocument(const QVector<MolsoftRow>& rows, double received, bool cancel);
