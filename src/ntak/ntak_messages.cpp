/*
 * Builds the JSON documents for NTAK as lists of lines, judges the answer and writes the SQL that
 * records it. Database records become row structs and these become documents: FrameHead opens the
 * object, and the document function adds its own part and closes it. ClassifyNtakAnswer reduces an
 * answer to an outcome, which then selects the UPDATE for a storno, a closing or a resent order.
 * Nothing is sent or executed here; the functions return structs, text or an outcome.
 */
#include "ntak/ntak_messages.h"

#include "core/sql_text.h"
#include "core/text_util.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

QString RecordText(const QSqlRecord& r, const char* field)
{
    // A NULL field goes through NullToStr, so the documents are built from plain strings.
    return NullToStr(r.value(QLatin1String(field)));
}

NtakSender SenderFromRecord(const QSqlRecord& r)
{
    NtakSender s;
    s.cegazon = RecordText(r, "cegazon");
    s.adoszam = RecordText(r, "adoszam");
    s.vendeglatoUzletRegSzam = RecordText(r, "vendeglatoUzletRegSzam");
    s.uzenetKuldesIdeje = RecordText(r, "uzenetKuldesIdeje");
    s.rmsRendszerNTAKAzonosito = RecordText(r, "rmsRendszerNTAKAzonosito");
    s.rmsRendszerVerzioszam = RecordText(r, "rmsRendszerVerzioszam");
    return s;
}

QString Member(int depth, const char* key, const QString& value)
{
    // The value must already be JSON text, and the key is written without escaping. Depth 2 gives
    // four spaces, so the value 150.5 becomes a number in the line; StrMember is the variant that
    // quotes and escapes.
    return QString(depth * 2, u' ') + u'"' + QLatin1String(key) + QStringLiteral("\": ") + value;
}

QString StrMember(int depth, const char* key, const QString& value)
{
    return Member(depth, key, JsonString(value));
}

// Members 1 to 5, shared by both documents.
QStringList FrameHead(const char* tipus, const NtakSender& s)
{
    // The outer brace stays open and the last line ends with a comma, so the caller must add at
    // least one member and the closing brace. DigitsOnly strips separators from the tax number:
    // 12345678-1-42 becomes 12345678142.
    return {
        QStringLiteral("{"),
        StrMember(1, "tipus", QLatin1String(tipus)) + u',',
        StrMember(1, "cegazonosito", s.cegazon) + u',',
        QStringLiteral("  \"szolgaltatoAdatok\":{"),
        StrMember(2, "adoszam", DigitsOnly(s.adoszam)) + u',',
        StrMember(2, "vendeglatoUzletRegSzam", s.vendeglatoUzletRegSzam),
        QStringLiteral("  },"),
        QStringLiteral("  \"uzenetAdatok\":{"),
        StrMember(2, "uzenetKuldesIdeje", s.uzenetKuldesIdeje),
        QStringLiteral("  },"),
        QStringLiteral("  \"kuldoRendszerAdatok\":{"),
        StrMember(2, "rmsRendszerNTAKAzonosito", s.rmsRendszerNTAKAzonosito) + u',',
        StrMember(2, "rmsRendszerVerzioszam", s.rmsRendszerVerzioszam),
        QStringLiteral("  },"),
    };
}

QString DayText(const QDate& day)
{
    // An invalid date gives an empty string; StornoDocument avoids this by falling back to the
    // current date.
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

NtakStornoRow StornoRowFromRecord(const QSqlRecord& r)
{
    NtakStornoRow row;
    row.id = r.value(QStringLiteral("id")).toLongLong();
    row.sender = SenderFromRecord(r);
    row.hivatkozottRendelesOsszesito = RecordText(r, "hivatkozottRendelesOsszesito");
    row.rmsRendelesAzonosito = RecordText(r, "rmsRendelesAzonosito");
    row.targynap = r.value(QStringLiteral("targynap")).toDate();
    return row;
}

NtakClosingRow ClosingRowFromRecord(const QSqlRecord& r)
{
    NtakClosingRow row;
    row.naplezar = r.value(QStringLiteral("naplezar")).toLongLong();
    row.sender = SenderFromRecord(r);
    row.targynap = r.value(QStringLiteral("targynap")).toDate();
    row.targynapBesorolasa = RecordText(r, "targynapBesorolasa");
    row.nyitasIdopontja = RecordText(r, "nyitasIdopontja");
    row.zarasIdopontja = RecordText(r, "zarasIdopontja");
    // A NULL total reads as 0, so the document still carries a number.
    row.osszesBorravalo = r.value(QStringLiteral("osszesBorravalo")).toDouble();
    return row;
}

QStringList StornoDocument(const NtakStornoRow& row)
{
    QStringList lines = FrameHead("1", row.sender);
    const QDate day = row.targynap.isValid() ? row.targynap : QDate::currentDate();
    lines << QStringLiteral("  \"rendelesOsszesitok\": [")
          << QStringLiteral("    {")
          << StrMember(3, "hivatkozottRendelesOsszesito", row.hivatkozottRendelesOsszesito) + u','
          << StrMember(3, "rendelesBesorolasa", QStringLiteral("SZTORNO")) + u','
          << StrMember(3, "rmsRendelesAzonosito", row.rmsRendelesAzonosito) + u','
          << StrMember(3, "targynap", DayText(day))
          << QStringLiteral("    }")
          << QStringLiteral("  ]")
          << QStringLiteral("}");
    return lines;
}

QStringList DayClosingDocument(const NtakClosingRow& row)
{
    QStringList lines = FrameHead("3", row.sender);
    lines << QStringLiteral("  \"zarasiInformaciok\": {")
          << StrMember(2, "targynap", DayText(row.targynap)) + u','
          << StrMember(2, "targynapBesorolasa", row.targynapBesorolasa);
    // A day on which the place was closed has no opening or closing time and no total. The line
    // before ends without a comma because it may be the last member; the branch therefore starts
    // with the comma itself, which keeps the JSON valid in both cases.
    if (row.targynapBesorolasa != QLatin1String("ADOTT_NAPON_ZARVA")) {
        lines << QStringLiteral("    ,") + StrMember(0, "nyitasIdopontja", row.nyitasIdopontja) + u','
              << StrMember(2, "zarasIdopontja", row.zarasIdopontja) + u','
              << Member(2, "osszesBorravalo", FloatText(QLatin1Char('.'), row.osszesBorravalo));
    }
    lines << QStringLiteral("  }") << QStringLiteral("}");
    return lines;
}

QString NtakLogText(const QString& text)
{
    QString s = JoinLines(text);
    // One pass for each width, the widest first: six spaces become three in the first pass and one
    // in the second.
    for (const char* run : {"    ", "   ", "  "})
        s.replace(QLatin1String(run), QStringLiteral(" "));
    // The logged text can therefore differ from the text that was exchanged.
    s.replace(u'\'', u'-');
    return s;
}

bool IsNtakTransactionId(const QString& line)
{
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // The length check is not redundant: in a regular expression $ also matches before a final
    // line feed, so an id followed by one would pass. 36 is 32 hexadecimal digits and 4 hyphens.
    return line.size() == 36 && uuid.match(line).hasMatch();
}

QString NtakAnswerFirstLine(const QString& text)
{
    // Cuts at the line feed first, then drops a carriage return left at the end. Either that or a
    // byte order mark would make the id fail IsNtakTransactionId, and an accepted message would be
    // recorded as refused.
    QString first = text.section(u'\n', 0, 0);
    if (first.endsWith(u'\r'))
        first.chop(1);
    // a byte order mark in front of the id is no part of it
    if (first.startsWith(QChar(0xFEFF)))
        first.remove(0, 1);
    return first;
}

NtakOutcome ClassifyNtakAnswer(const NtakAnswer& answer)
{
    // Whatever came back without an id (an error page, an empty body, an
    // error text) is a refusal whose text the log keeps.
    if (!answer.received)
        return NtakOutcome::NoAnswer;
    // The status alone is not enough: an answer of 200 still needs an id in its first line to
    // count as accepted.
    if (answer.status < 200 || answer.status > 299)
        return NtakOutcome::Refused;
    return IsNtakTransactionId(NtakAnswerFirstLine(answer.text)) ? NtakOutcome::Accepted : NtakOutcome::Refused;
}

QString StornoOutcomeSql(NtakOutcome outcome, const QString& rmsRendelesAzonosito, const QString& id)
{
    // Selects by the order identifier, not by a row id, so all rows that carry the identifier are
    // updated. It is text and has to be quoted, unlike the numeric keys of the two functions
    // below.
    const QString where = QStringLiteral(" WHERE rmsRendelesAzonosito = ") + SqlQuote(rmsRendelesAzonosito)
                          + QLatin1Char(';');
    switch (outcome) {
    case NtakOutcome::Accepted:
        return QStringLiteral("UPDATE ntak_forgalom SET ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), ntak_statusz1 = 'TOK', "
                              "ntak_statusz2 = NULL, ntak_kerdezve = 'N', ntak_kuldve_id = ")
               + SqlQuote(id) + where;
    case NtakOutcome::Refused:
        return QStringLiteral("UPDATE ntak_forgalom SET ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), "
                              "ntak_statusz1 = 'THIBA', ntak_statusz2 = NULL")
               + where;
    case NtakOutcome::NoAnswer:
        break;
    }
    // The storno is marked as sent even without an answer; the status is what tells the
    // difference. The T in front keeps storno statuses apart from those of ordinary sendings.
    return QStringLiteral("UPDATE ntak_forgalom SET ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), "
                          "ntak_statusz1 = 'TNINCS_VALASZ'")
           + where;
}

QString ClosingOutcomeSql(NtakOutcome outcome, qint64 naplezar, const QString& id)
{
    // No branch writes ntak_statusz2, so a resend relies on ResetClosingSql having emptied it. Any
    // first status other than OK leaves the closing open to another sending.
    const QString where = QStringLiteral(" WHERE (naplezar = ") + QString::number(naplezar) + QStringLiteral(");");
    switch (outcome) {
    case NtakOutcome::Accepted:
        return QStringLiteral("UPDATE naplezar SET ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), ntak_statusz1 = 'OK', "
                              "ntak_kerdezve = 'N', ntak_kuldve_id = ")
               + SqlQuote(id) + where;
    case NtakOutcome::Refused:
        return QStringLiteral("UPDATE naplezar SET ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), ntak_statusz1 = 'HIBA'")
               + where;
    case NtakOutcome::NoAnswer:
        break;
    }
    return QStringLiteral("UPDATE naplezar SET ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), "
                          "ntak_statusz1 = 'NINCS_VALASZ'")
           + where;
}

QString ResendOutcomeSql(NtakOutcome outcome, qint64 sendingId, const QString& id)
{
    const QString where = QStringLiteral(" WHERE ntak_rendeles = ") + QString::number(sendingId) + QLatin1Char(';');
    switch (outcome) {
    case NtakOutcome::Accepted:
        return QStringLiteral("UPDATE ntak_forgalom SET ntak_kerdezve = 'N', ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), "
                              "ntak_statusz1 = 'OK', ntak_kuldve_id = ")
               + SqlQuote(id) + where;
    case NtakOutcome::Refused:
        return QStringLiteral("UPDATE ntak_forgalom SET ntak_kerdezve = 'N', ntak_kuldve = 'I', ntak_kuldve_ido = NOW(), "
                              "ntak_statusz1 = 'HIBA'")
               + where;
    case NtakOutcome::NoAnswer:
        break;
    }
    // Unlike a closing or a storno, an order without an answer goes back to unsent: the flag
    // becomes 'N' and the time of sending is emptied. The status still records the failed attempt.
    return QStringLiteral("UPDATE ntak_forgalom SET ntak_kerdezve = 'N', ntak_kuldve = 'N', ntak_kuldve_ido = NULL, "
                          "ntak_statusz1 = 'NINCS_VALASZ'")
           + where;
}

QString NtakLogTypeName(int tipus)
{
    // Types 1 and 5 share a label, as do 2 and 6, so the number cannot be recovered from the text.
    // An unknown type gives an empty string.
    switch (tipus) {
    case 1:
    case 5: return QStringLiteral("Küldött");
    case 2:
    case 6: return QStringLiteral("Válasz");
    case 3: return QStringLiteral("Eredmény kérés");
    case 4: return QStringLiteral("Eredmény válasz");
    case 7: return QStringLiteral("Zárás eredmény kérés");
    case 8: return QStringLiteral("Zárás eredmény válasz");
    default: return QString();
    }
}
