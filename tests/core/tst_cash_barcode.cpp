/*
 * Checks the rounding of cash amounts, the EAN check digit, the texts meant for a barcode font and
 * the digit string of receipts. Each slot ending in _data fills a table, and Qt Test runs its
 * namesake once per row, where QFETCH reads the columns by name and type. The tests share no
 * state, so a new case is just a new row.
 */
#include "core/cash_barcode.h"
#include "support/test_main.h"

#include <QtTest>

#include <limits>

class TestCashBarcode : public QObject {
    Q_OBJECT

private slots:
    void cashRound_data();
    void cashRound();
    void eanCheckDigit_data();
    void eanCheckDigit();
    void ean13FontText_data();
    void ean13FontText();
    void ean8Code_data();
    void ean8Code();
    void receiptBarcodeNumber_data();
    void receiptBarcodeNumber();
};

void TestCashBarcode::cashRound_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rounded");
    QTest::addColumn<double>("diff");

    // Rounding takes two steps: to a whole number, halves away from zero, then to the nearest
    // multiple of 5. The difference counts from the whole number: 2.5 becomes 3, then 5, and 5 - 3
    // is 2, not 2.5.
    QTest::newRow("2.5 goes up to 3, then to 5") << 2.5 << 5.0 << 2.0;
    QTest::newRow("12") << 12.0 << 10.0 << -2.0;
    QTest::newRow("13") << 13.0 << 15.0 << 2.0;
    QTest::newRow("-13") << -13.0 << -15.0 << -2.0;
    QTest::newRow("7") << 7.0 << 5.0 << -2.0;
    QTest::newRow("8") << 8.0 << 10.0 << 2.0;
    QTest::newRow("-7") << -7.0 << -5.0 << 2.0;
    QTest::newRow("-8") << -8.0 << -10.0 << -2.0;
    QTest::newRow("11") << 11.0 << 10.0 << -1.0;
    QTest::newRow("14") << 14.0 << 15.0 << 1.0;
    QTest::newRow("multiple of 5") << 1230.0 << 1230.0 << 0.0;
    QTest::newRow("zero") << 0.0 << 0.0 << 0.0;
    QTest::newRow("12.5 is 13") << 12.5 << 15.0 << 2.0;
    QTest::newRow("-2.5 is -3") << -2.5 << -5.0 << -2.0;
    QTest::newRow("12.49 is 12") << 12.49 << 10.0 << -2.0;
    QTest::newRow("just below a half") << 0.4 << 0.0 << 0.0;
    QTest::newRow("sum with noise") << 0.1 + 0.2 + 1234.7 << 1235.0 << 0.0;
    QTest::newRow("large amount") << 9876543.0 << 9876545.0 << 2.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 0.0;
}

void TestCashBarcode::cashRound()
{
    QFETCH(double, amount);
    QFETCH(double, rounded);
    QFETCH(double, diff);

    QCOMPARE(CashRound(amount), rounded);
    QCOMPARE(CashRoundDiff(amount), diff);
}

void TestCashBarcode::eanCheckDigit_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("expected");

    QTest::newRow("EAN-13") << "400638133393" << 1;
    QTest::newRow("EAN-13 other") << "590123412345" << 7;
    // Weights 3 and 1 alternate from the right end, so one function serves codes of different
    // lengths. Here 21 + 0 + 15 + 8 + 9 + 6 + 27 = 86, and 4 more reach 90.
    QTest::newRow("EAN-8") << "9638507" << 4;
    QTest::newRow("UPC-A") << "03600029145" << 2;
    // A sum that is already a multiple of 10 must give 0, not 10.
    QTest::newRow("sum divisible by 10") << "0000000000000" << 0;
    QTest::newRow("single digit") << "1" << 7;
    QTest::newRow("empty") << "" << 0;
}

void TestCashBarcode::eanCheckDigit()
{
    QFETCH(QString, digits);
    QFETCH(int, expected);

    QCOMPARE(EanCheckDigit(digits), expected);
}

void TestCashBarcode::ean13FontText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    // The first digit stays as it is and selects the letter sets of the next six: set A starts at
    // A, set B at K. For 4 the pattern is ABAABB, so 006381 becomes AKGDSL. The last six use small
    // letters from a, after the middle sign *.
    QTest::newRow("first digit 4") << "4006381333931" << "4AKGDSL*dddjdb+";
    QTest::newRow("first digit 5") << "5901234123457" << "5JKLCDO*bcdefh+";
    QTest::newRow("first digit 0: all set A") << "0123456789012" << "0BCDEFG*hijabc+";
    QTest::newRow("first digit 9") << "9000000000000" << "9AKKAKA*aaaaaa+";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("too short") << "400638133393" << "";
    QTest::newRow("not digits") << "400638133393X" << "";
}

void TestCashBarcode::ean13FontText()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);

    QCOMPARE(Ean13FontText(code), expected);
}

void TestCashBarcode::ean8Code_data()
{
    QTest::addColumn<QString>("seven");
    QTest::addColumn<QString>("expected");

    QTest::newRow("known code") << "9638507" << "96385074";
    QTest::newRow("check digit 0") << "0000000" << "00000000";
    QTest::newRow("too short") << "963850" << "";
    QTest::newRow("too long") << "96385074" << "";
    // The sixth character is the letter O. The length is right, so only a check of the characters
    // can refuse it.
    QTest::newRow("not digits") << "96385O7" << "";
}

void TestCashBarcode::ean8Code()
{
    QFETCH(QString, seven);
    QFETCH(QString, expected);

    QCOMPARE(Ean8Code(seven), expected);
}

void TestCashBarcode::receiptBarcodeNumber_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    // The first number is padded to four digits, the second is not padded, and the amount is
    // padded to five: 2, 0012, 345, 01234. These are minimum widths; longer numbers are kept
    // whole.
    QTest::newRow("padded") << "2" << 12 << 345 << 1234.4 << "2001234501234";
    // Unlike in CashRound, a half goes to the even neighbour: 1234.5 gives 1234, while 1235.5
    // gives 1236.
    QTest::newRow("half to even, down") << "2" << 12 << 345 << 1234.5 << "2001234501234";
    QTest::newRow("half to even, up") << "2" << 12 << 345 << 1235.5 << "2001234501236";
    QTest::newRow("nothing cut") << "" << 12345 << 6 << 123456.0 << "123456123456";
    QTest::newRow("zero amount") << "9" << 0 << 0 << 0.0 << "90000000000";
}

void TestCashBarcode::receiptBarcodeNumber()
{
    QFETCH(QString, prefix);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(double, amount);
    QFETCH(QString, expected);

    QCOMPARE(ReceiptBarcodeNumber(prefix, first, second, amount), expected);
}

RAVIO_TEST_GUILESS_MAIN(TestCashBarcode)
#include "tst_cash_barcode.moc"
