/*
 * Checks the conversions between Unicode text and the byte code pages, the repair of wrongly
 * decoded UTF-8, the small XML and JSON text helpers, and the scrambling of stored values. Most
 * tests feed a table of inputs through one function and compare the result exactly, byte by byte
 * where a code page is involved. Where two functions are meant to undo each other, the result is
 * also sent back and compared with the input. The expected values record deliberate losses as
 * well, such as folded accents and question marks, so changing a conversion means changing its
 * rows.
 */
#include "core/codepage.h"
#include "support/test_main.h"

#include <QRandomGenerator>
#include <QTextCodec>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Gives a null that still has the type QString, unlike a default QVariant, which has no type at
// all. The line break functions have to turn it into empty text.
QVariant CodepageNull()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// Builds text from character numbers, so that control characters can be put into a row without
// escapes in the literal.
QString CodepageChars(std::initializer_list<char16_t> codes)
{
    QString text;
    for (char16_t code : codes)
        text += QChar(code);
    return text;
}

} // namespace

// Qt Test pairs the slots by name: a data slot has to be called like its test plus _data. If only
// one of the two is renamed, QFETCH no longer finds its columns.
class TestCodepage : public QObject {
    Q_OBJECT

private slots:
    void foldToLatin2_data();
    void foldToLatin2();
    void accentedLetters_data();
    void accentedLetters();
    void pc852_data();
    void pc852();
    void pc850_data();
    void pc850();
    void windowsAndIsoCodePages_data();
    void windowsAndIsoCodePages();
    void cp1250KeepsEveryByte();
    void plainLetters();
    void utf8();

    void utf8ToAnsiHuBytes_data();
    void utf8ToAnsiHuBytes();
    void utf8ToAnsiHu_data();
    void utf8ToAnsiHu();

    void xmlEscape_data();
    void xmlEscape();
    void xmlValueText_data();
    void xmlValueText();
    void xmlTagText_data();
    void xmlTagText();
    void compactXmlText_data();
    void compactXmlText();
    void breakJsonLines();
    void restoreLineBreaks_data();
    void restoreLineBreaks();
    void escapeLineBreaks_data();
    void escapeLineBreaks();

    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void scrambleLayout();
    void scrambleRandomSource();
    void unscrambleStoredValue_data();
    void unscrambleStoredValue();
};

void TestCodepage::accentedLetters_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("pc852");
    QTest::addColumn<int>("pc850");
    QTest::addColumn<QString>("plain");

    QTest::newRow("Á") << "Á" << 181 << 181 << "A";
    QTest::newRow("É") << "É" << 144 << 144 << "E";
    QTest::newRow("Í") << "Í" << 214 << 214 << "I";
    QTest::newRow("Ó") << "Ó" << 224 << 224 << "O";
    QTest::newRow("Ö") << "Ö" << 153 << 153 << "O";
    // Code page 850 has no letters with a double acute, so Ő shares the byte of Ö (153) there and
    // ű that of ü (129). In 852 they have bytes of their own, which is why the two columns differ
    // in just these four rows.
    QTest::newRow("Ő") << "Ő" << 138 << 153 << "O";
    QTest::newRow("Ú") << "Ú" << 233 << 233 << "U";
    QTest::newRow("Ü") << "Ü" << 154 << 154 << "U";
    QTest::newRow("Ű") << "Ű" << 235 << 154 << "U";
    QTest::newRow("á") << "á" << 160 << 160 << "a";
    QTest::newRow("é") << "é" << 130 << 130 << "e";
    QTest::newRow("í") << "í" << 161 << 161 << "i";
    QTest::newRow("ó") << "ó" << 162 << 162 << "o";
    QTest::newRow("ö") << "ö" << 148 << 148 << "o";
    QTest::newRow("ő") << "ő" << 139 << 148 << "o";
    QTest::newRow("ú") << "ú" << 163 << 163 << "u";
    QTest::newRow("ü") << "ü" << 129 << 129 << "u";
    QTest::newRow("ű") << "ű" << 251 << 129 << "u";
}

void TestCodepage::accentedLetters()
{
    QFETCH(QString, letter);
    QFETCH(int, pc852);
    QFETCH(int, pc850);
    QFETCH(QString, plain);

    // The expected value is an array of exactly one byte, so a letter turned into two bytes fails
    // too.
    QCOMPARE(ToPC852(letter), QByteArray(1, char(pc852)));
    QCOMPARE(ToPC850(letter), QByteArray(1, char(pc850)));
    QCOMPARE(ToPlainLetters(letter), plain);
}

void TestCodepage::pc852_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Tűzőgép") << "Tűzőgép" << QByteArray::fromHex("54fb7a8b678270");
    // Code page 852 output keeps CR and LF but replaces the tab and the characters 1 and 27 with
    // one blank each. ToPC850 differs here: its table expects the same kinds of characters
    // unchanged.
    QTest::newRow("line structure kept, other controls blank")
        << "a\tb\r\nc" + CodepageChars({1, 27}) << QByteArray("a b\r\nc  ");
    QTest::newRow("other Central European letters") << "Čaj ß" << QByteArray::fromHex("ac616a20e1");
    QTest::newRow("not in the code page") << "5€" << QByteArray("5?");
    // The emoji takes two UTF-16 units in a QString, so a conversion that works unit by unit would
    // give two question marks.
    QTest::newRow("one question mark per character") << "a😀b" << QByteArray("a?b");
    QTest::newRow("empty") << "" << QByteArray();
}

void TestCodepage::pc852()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);

    QCOMPARE(ToPC852(text), expected);
}

void TestCodepage::pc850_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Tűzőgép folded") << "Tűzőgép" << QByteArray::fromHex("54817a94678270");
    QTest::newRow("double acute letters folded") << "ŐŰőű" << QByteArray::fromHex("999a9481");
    QTest::newRow("control characters kept") << CodepageChars({1, 9, 27}) + "\r\n" << QByteArray("\x01\x09\x1b\r\n");
    QTest::newRow("Western letters") << "ñç" << QByteArray::fromHex("a487");
    QTest::newRow("not in the code page") << "Č" << QByteArray("?");
}

void TestCodepage::pc850()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);

    QCOMPARE(ToPC850(text), expected);
}

void TestCodepage::windowsAndIsoCodePages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("cp1250");
    QTest::addColumn<QByteArray>("latin2");

    QTest::newRow("Hungarian") << "árvíztűrő ÁRVÍZTŰRŐ"
                               << QByteArray::fromHex("e17276ed7a74fb72f520c15256cd5a54db52d5")
                               << QByteArray::fromHex("e17276ed7a74fb72f520c15256cd5a54db52d5");
    // Most Hungarian text cannot tell the two code pages apart, as its letters have the same bytes
    // in both. Š and š are at 8A and 9A in windows-1250 but at A9 and B9 in Latin-2, so mixing up
    // the tables shows here.
    QTest::newRow("where the two differ") << "Šš" << QByteArray::fromHex("8a9a") << QByteArray::fromHex("a9b9");
    QTest::newRow("euro only in windows-1250") << "€" << QByteArray::fromHex("80") << QByteArray("?");
}

void TestCodepage::windowsAndIsoCodePages()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, cp1250);
    QFETCH(QByteArray, latin2);

    QCOMPARE(ToCp1250(text), cp1250);
    QCOMPARE(ToLatin2(text), latin2);
    QCOMPARE(FromCp1250(cp1250), text);
    // A question mark in the Latin-2 bytes means that a character was lost, as with the euro sign,
    // so the way back cannot give the original text.
    if (!latin2.contains('?'))
        QCOMPARE(FromLatin2(latin2), text);
}

void TestCodepage::cp1250KeepsEveryByte()
{
    // Repairing mis-decoded UTF-8 relies on getting the very same bytes back,
    // including the five positions windows-1250 leaves undefined (81, 83...).
    QByteArray all;
    // The counter is an int because an eight-bit one could never reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    QCOMPARE(ToCp1250(FromCp1250(all)), all);
}

void TestCodepage::plainLetters()
{
    QCOMPARE(ToPlainLetters(u"Árvíztűrő TÜKÖRFÚRÓGÉP, Őz"_s), u"Arvizturo TUKORFUROGEP, Oz"_s);
    // Only the Hungarian accents are removed; Č belongs to none of them and stays, so the result
    // is not always ASCII.
    QCOMPARE(ToPlainLetters(u"Čaj"_s), u"Čaj"_s);
}

void TestCodepage::utf8()
{
    QCOMPARE(ToUtf8(u"őŰ"_s), QByteArray::fromHex("c591c5b0"));
    QCOMPARE(ToUtf8(QString()), QByteArray());
}

void TestCodepage::utf8ToAnsiHuBytes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("all Hungarian letters")
        << u"ÁÉÍÓÖŐÚÜŰáéíóöőúüű"_s.toUtf8()
        << QByteArray::fromHex("c1c9cdd3d6d5dadcdbe1e9edf3f6f5fafcfb");
    QTest::newRow("ASCII untouched") << QByteArray("Pizza <b>\"x\"</b>") << QByteArray("Pizza <b>\"x\"</b>");
    // The sign is the byte pair C2 AE, and both bytes have to go.
    QTest::newRow("registered sign removed") << QByteArray("Cola\xC2\xAE!") << QByteArray("Cola!");
    // Only the first two of the three bytes E2 84 A2 are removed, so A2 is left in the result.
    QTest::newRow("start of trade mark removed") << QByteArray("X\xE2\x84\xA2") << QByteArray("X\xA2");
    // Here the accent is a separate character, CC 81, after a plain letter, and the two merge into
    // one byte. The literal is split because a hex escape takes in every hex digit that follows,
    // and the e would become part of the number.
    QTest::newRow("combining acute") << QByteArray("a\xCC\x81" "e\xCC\x81" "i\xCC\x81")
                                     << QByteArray::fromHex("e1e9ed");
    QTest::newRow("combining acute on other letters dropped") << QByteArray("o\xCC\x81") << QByteArray("o");
    // õ and û have the numbers F5 and FB in Latin-1, the places where windows-1250 holds ő and ű,
    // and they come out as those bytes.
    QTest::newRow("look-alike letters") << u"õûñ"_s.toUtf8() << QByteArray::fromHex("f5fbdb");
    QTest::newRow("lone lead bytes dropped") << QByteArray("a\xC3" "b\xC5") << QByteArray("ab");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestCodepage::utf8ToAnsiHuBytes()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    QCOMPARE(Utf8ToAnsiHuBytes(input), expected);
}

void TestCodepage::utf8ToAnsiHu_data()
{
    QTest::addColumn<QString>("misDecoded");
    QTest::addColumn<QString>("expected");

    // UTF-8 of "Tűzőgép" shown as windows-1250.
    QTest::newRow("Tűzőgép") << u"T\u0139\u00b1z\u0139\u2018g\u0102\u00a9p"_s << "Tűzőgép";
    // "Á" is C3 81; 81 has no windows-1250 character of its own.
    QTest::newRow("Á") << u"\u0102\u0081"_s << "Á";
    // Each text goes in twice, once garbled and once correct. The second row makes sure that the
    // repair recognises good text and leaves it alone, so it can be applied without knowing which
    // kind arrived.
    for (const QString& text : {u"árvíztűrő tükörfúrógép"_s, u"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"_s, u"Őz és Űr"_s}) {
        const QString misDecoded = QTextCodec::codecForName("windows-1250")->toUnicode(text.toUtf8());
        QTest::addRow("mis-decoded %s", qPrintable(text)) << misDecoded << text;
        QTest::addRow("correct %s", qPrintable(text)) << text << text;
    }
}

void TestCodepage::utf8ToAnsiHu()
{
    QFETCH(QString, misDecoded);
    QFETCH(QString, expected);

    QCOMPARE(Utf8ToAnsiHu(misDecoded), expected);
}

void TestCodepage::xmlEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The ampersand has to be replaced before the other four characters. Done later, it would also
    // hit the new entities, and < would end up as &amp;lt;.
    QTest::newRow("all five") << "a&b<c>d'e\"f" << "a&amp;b&lt;c&gt;d&apos;e&quot;f";
    // Existing entities are not recognised, so a text must be escaped only once.
    QTest::newRow("entity escaped again") << "&lt;" << "&amp;lt;";
    QTest::newRow("plain") << "Kovács Bt." << "Kovács Bt.";
}

void TestCodepage::xmlEscape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(XmlEscape(text), expected);
}

void TestCodepage::xmlValueText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("trimmed") << "  Kovács & Fia  " << "Kovács &amp; Fia";
    QTest::newRow("trailing point") << " 12. " << "12";
    // After trimming, at most one final point is removed and then at most one final comma. In
    // "utca 1.," there is no final point at first, so only the comma goes and the point before it
    // stays. In "a,." both go, one after the other.
    QTest::newRow("point then comma") << "utca 1.," << "utca 1.";
    QTest::newRow("comma then point") << "a,." << "a";
    QTest::newRow("only one point") << "etc.." << "etc.";
    QTest::newRow("empty") << "" << "";
}

void TestCodepage::xmlValueText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(XmlValueText(text), expected);
}

void TestCodepage::xmlTagText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Always the element "nev".
    QTest::newRow("plain") << "<a><nev>Pék</nev></a>" << "Pék";
    // The caller asks for the bare name. Certain namespace prefixes are ignored during the search,
    // but not every prefix: ns9 below finds nothing and gives empty text.
    QTest::newRow("namespace prefix") << "<ns2:nev>Pék</ns2:nev>" << "Pék";
    QTest::newRow("prefix in capitals") << "<NS5:nev>Pék</NS5:nev>" << "Pék";
    QTest::newRow("short prefix") << "<n0:nev>Pék</n0:nev>" << "Pék";
    QTest::newRow("first element") << "<nev>1</nev><nev>2</nev>" << "1";
    QTest::newRow("missing") << "<nevek>1</nevek>" << "";
    QTest::newRow("unknown prefix stays") << "<ns9:nev>Pék</ns9:nev>" << "";
}

void TestCodepage::xmlTagText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(XmlTagText(u"nev"_s, text), expected);
}

void TestCodepage::compactXmlText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Blanks go only where they stand between two tags. Those around the 1 touch text, so they
    // belong to the value and stay.
    QTest::newRow("indented lines") << "<a>\r\n\t<b> 1 </b>\r\n  </a>\n" << "<a><b> 1 </b></a>";
    QTest::newRow("blank between tags") << "<a> <b>" << "<a><b>";
    // One pass that turns two blanks into one would leave four of the seven, so the row shows that
    // the shrinking goes on until a single blank remains.
    QTest::newRow("seven blanks") << "x       y" << "x y";
    QTest::newRow("tab and blanks") << "x\t \t y" << "x y";
    QTest::newRow("empty") << "" << "";
}

void TestCodepage::compactXmlText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(CompactXmlText(text), expected);
}

void TestCodepage::breakJsonLines()
{
    // Breaks go between [ and {, between a comma and {, between } and ], and between ] and }. An
    // object without nested lists stays on one line, as the second check shows.
    QCOMPARE(BreakJsonLines(uR"({"a":[{"x":1},{"y":2}]})"_s),
             u"{\"a\":[\r\n{\"x\":1},\r\n{\"y\":2}\r\n]\r\n}"_s);
    // The answer is repaired first: "ő" read as windows-1250.
    QCOMPARE(BreakJsonLines(u"{\"n\":\"\u0139\u2018\"}"_s), u"{\"n\":\"ő\"}"_s);
}

void TestCodepage::restoreLineBreaks_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("escaped") << QVariant(uR"(a\r\nb)"_s) << "a\r\nb";
    QTest::newRow("doubly escaped") << QVariant(uR"(a\\r\\nb)"_s) << "a\r\nb";
    QTest::newRow("capitals") << QVariant(uR"(a\R\Nb)"_s) << "a\r\nb";
    // Only the pair of escaped CR and LF is restored; an escaped LF alone stays as two visible
    // characters.
    QTest::newRow("lone escaped LF kept") << QVariant(uR"(a\nb)"_s) << R"(a\nb)";
    QTest::newRow("null") << CodepageNull() << "";
}

void TestCodepage::restoreLineBreaks()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    QCOMPARE(RestoreLineBreaks(value), expected);
}

void TestCodepage::escapeLineBreaks_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // CR LF counts as one break, so the pair has to be handled before the single characters, or
    // two would be written. EscapeLineBreaks and RestoreLineBreaks are not inverses: this one
    // writes \n alone, which the other leaves as it is.
    QTest::newRow("CR LF") << QVariant(u"a\r\nb\r\n"_s) << R"(a\nb\n)";
    QTest::newRow("LF alone") << QVariant(u"a\nb"_s) << R"(a\nb)";
    QTest::newRow("CR alone") << QVariant(u"a\rb"_s) << R"(a\nb)";
    // Backslashes have to be doubled before the breaks are written, otherwise the backslash of
    // each new \n would be doubled as well.
    QTest::newRow("backslash doubled") << QVariant(uR"(C:\x)"_s) << R"(C:\\x)";
    QTest::newRow("null") << CodepageNull() << "";
}

void TestCodepage::escapeLineBreaks()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    QCOMPARE(EscapeLineBreaks(value), expected);
}

void TestCodepage::scrambleRoundTrip_data()
{
    QTest::addColumn<QString>("text");

    QString allCodes;
    for (char16_t code = 1; code < 255; ++code)
        allCodes += QChar(code);
    // The range includes õ and Õ (F5 and D5). Moved up by one they would become ö and Ö, which
    // UnscrambleText reads as ő and Ő, so ScrambleText has to store these two in another way.
    QTest::newRow("every code 1..254") << allCodes;
    QTest::newRow("connection string")
        << "Driver=MariaDB;Server=127.0.0.1;Uid=ravio;Pwd=ő\\Ű;x\"y=z;Database=futar";
    QTest::newRow("accented letters") << "őŐűŰáÁ";
    // The emoji is a pair of surrogates. With padding put between the halves, neither could be
    // written as UTF-8, so this row guards the trip through the INI file.
    QTest::newRow("outside Latin-1") << "€😀";
    // Stored characters are moved up by one, which would turn the tab (9) into LF (10) and the
    // form feed (12) into CR (13). Either would break the line in an INI file.
    QTest::newRow("tab and form feed") << "a\tb\fc";
    QTest::newRow("empty") << "";
}

void TestCodepage::scrambleRoundTrip()
{
    QFETCH(QString, text);

    const QString scrambled = ScrambleText(text);
    QCOMPARE(UnscrambleText(scrambled), text);
    // The value is kept in a UTF-8 INI file.
    QCOMPARE(UnscrambleText(QString::fromUtf8(scrambled.toUtf8())), text);
    QVERIFY(!scrambled.contains(u'\r') && !scrambled.contains(u'\n'));
}

void TestCodepage::scrambleLayout()
{
    const QString text = u"Pwd=ő;\\"_s;
    const QString scrambled = ScrambleText(text);
    // Three padding characters come first, then each character of the text is followed by one
    // more. The seven characters here give 3 + 14 = 17.
    QCOMPARE(scrambled.size(), 3 + 2 * text.size());
    QVERIFY(!scrambled.contains(text));
    QVERIFY(!scrambled.contains(u'\r') && !scrambled.contains(u'\n'));
    for (int i = 0; i < scrambled.size(); ++i) {
        // Positions 3, 5, 7 and so on carry the text; all others are padding, which must lie
        // between 33 and 87 and so can never be a line break.
        if (i >= 3 && (i - 3) % 2 == 0)
            continue;
        const char16_t padding = scrambled[i].unicode();
        QVERIFY2(padding >= 33 && padding <= 87, qPrintable(QString::number(padding)));
    }
}

void TestCodepage::scrambleRandomSource()
{
    QRandomGenerator first(42);
    QRandomGenerator second(42);
    // Two generators with the same seed must give the same padding, so the function may draw only
    // from the generator it is given.
    QCOMPARE(ScrambleText(u"titok"_s, &first), ScrambleText(u"titok"_s, &second));

    // Padding is random: the same text rarely scrambles the same way twice.
    QSet<QString> seen;
    // Two single results could be equal by chance, so twenty are collected and just one difference
    // among them is enough.
    for (int i = 0; i < 20; ++i)
        seen.insert(ScrambleText(u"titok"_s));
    QVERIFY(seen.size() > 1);
}

void TestCodepage::unscrambleStoredValue_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    // Values as found in existing INI files.
    QTest::newRow("two letters") << "ABCbXcY" << "ab";
    QTest::newRow("accent, file written on Windows") << u"!!!\u00F6!"_s << "ő";   // windows-1250 0xF5 + 1
    // ő is U+0151, so this form stores its Unicode number plus one, while the row above stores its
    // windows-1250 byte plus one. Both must stay readable.
    QTest::newRow("accent, shifted code point") << u"!!!\u0152!"_s << "ő";
    QTest::newRow("capital, file written on Windows") << u"!!!\u00D6!"_s << "Ő";   // 0xD5 + 1 is Ö
    // The last padding character may be missing, so the length of a stored value cannot be relied
    // on to be odd.
    QTest::newRow("no trailing padding") << "xyzb" << "a";
    QTest::newRow("padding only") << "ABC" << "";
    QTest::newRow("too short") << "AB" << "";
    QTest::newRow("empty") << "" << "";
}

void TestCodepage::unscrambleStoredValue()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    QCOMPARE(UnscrambleText(stored), expected);
}

void TestCodepage::foldToLatin2_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("Hungarian letters stay") << u"árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP őŐűŰ"_s
                                            << u"árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP őŐűŰ"_s;
    QTest::newRow("typographic quotes") << u"„Kis” ‚nagy’ “x” «y» ‹z›"_s << u"\"Kis\" 'nagy' \"x\" \"y\" 'z'"_s;
    QTest::newRow("dashes") << u"a–b—c‒d−e"_s << u"a-b-c-d-e"_s;
    // One character can become three, so the folded text may be longer than the input; a length
    // limit has to be checked after folding.
    QTest::newRow("ellipsis and euro") << u"Bt. … 12 €"_s << u"Bt. ... 12 EUR"_s;
    // The no-break space does exist in Latin-2 but is still turned into an ordinary blank.
    QTest::newRow("blanks") << u"a\u00A0b\u2009c\u202Fd"_s << u"a b c d"_s;
    QTest::newRow("invisible joiners") << u"a\u200Bb\uFEFFc"_s << u"abc"_s;
    QTest::newRow("emoji is one question mark") << u"jó 😀!"_s << u"jó ?!"_s;
    QTest::newRow("other scripts") << u"Ж日"_s << u"??"_s;
    // Plain quotes, backslashes and line breaks pass unchanged: folding does no escaping.
    QTest::newRow("plain text untouched") << u"Kis Bt. \"2\" 'x' \\ \r\n"_s << u"Kis Bt. \"2\" 'x' \\ \r\n"_s;
}

void TestCodepage::foldToLatin2()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(FoldToLatin2(text), folded);
    // whatever comes out, the latin2 tables can hold it
    QCOMPARE(FromLatin2(ToLatin2(FoldToLatin2(text))), folded);
}

RAVIO_TEST_GUILESS_MAIN(TestCodepage)
#include "tst_codepage.moc"
