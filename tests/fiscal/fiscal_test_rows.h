/*
 * Builds the input rows that the Fiscat and Molsoft tests feed to the command builders and the
 * drivers. One helper gives a single sale row without buyer data, which tests extend field by
 * field; the other gives a three-row document with a buyer, two sold items and a document
 * discount. Both return new values, so a test may change its rows freely. Amounts expected in the
 * tests are worked out from these numbers, so a change here has to be followed there.
 */
#pragma once
// Receipt rows shared by the fiscal printer tests.

#include "fiscal/fiscal_commands.h"

#include <QVector>

inline FiscatRow FiscatTestRow(const QString& name, double price, double quantity)
{
    FiscatRow row;
    row.szamlazni = QStringLiteral("N");
    row.cikkszam_nev = name;
    row.mert = QStringLiteral("adag");
    row.afabetu = QStringLiteral("C");
    row.brutto = price;
    row.db = quantity;
    row.fiztip1 = QStringLiteral("P");
    return row;
}

inline QVector<MolsoftRow> MolsoftTestRows()
{
    MolsoftRow a;
    a.Command = QStringLiteral("SZ");
    a.customer_Name = QStringLiteral("Kovács & Társa Kft.");
    a.customer_ZipCode = QStringLiteral("1111");
    a.customer_City = QStringLiteral("Budapest");
    a.customer_StreetName = QStringLiteral("Bartók Béla");
    a.customer_StreetState = QStringLiteral("út");
    a.customer_HouseNumber = QStringLiteral("12");
    a.SellItem_ItemType = QStringLiteral("1");
    a.SellItem_ItemName = QStringLiteral("Rántott sajt <nagy>");
    a.SellItem_ItemNumber = QStringLiteral("101");
    a.SellItem_VAT = QStringLiteral("27");
    a.SellItem_VatCat = QStringLiteral("00");
    a.SellItem_UnitName = QStringLiteral("adag");
    a.SellItem_UnitPrice = 1290;
    a.SellItem_Quantity = 1.5;
    a.SellItem_TotalValue = 1935;
    // Discount per unit, not per line: 1.5 x 33.3 = 49.95, which the document gives as 50.
    a.discounts = 33.3;
    a.Payment_type = QStringLiteral("1");
    a.Payment_name = QStringLiteral("Készpénz");
    a.Payment_amount = 1233;
    a.Payment_rate = 1;
    a.Payment_amountHome = 1233;
    a.Payment_type2 = QStringLiteral("2");
    a.Payment_name2 = QStringLiteral("Bankkártya");
    a.Payment_amount2 = 500;
    a.Payment_rate2 = 1;
    a.Payment_amountHome2 = 500;
    a.vat = QStringLiteral("HUF");
    a.comments = QStringLiteral("Kapucsengő: 12");

    MolsoftRow b = a;
    b.SellItem_ItemName = QStringLiteral("Ásványvíz");
    b.SellItem_ItemNumber = QStringLiteral("205");
    b.SellItem_VAT = QStringLiteral("5");
    b.SellItem_UnitName = QStringLiteral("db");
    b.SellItem_UnitPrice = 350;
    b.SellItem_Quantity = 2;
    b.SellItem_TotalValue = 700;
    b.SellItem_Comment = QStringLiteral("hideg");
    b.discounts = 0;

    MolsoftRow discount = a;
    // With "I" this row supplies the document discount of 150 that follows the items.
    discount.ezkedvezmeny = QStringLiteral("I");
    discount.SellItem_VAT = QStringLiteral("27");
    discount.SellItem_TotalValue = 150;
    return {a, b, discount};
}
