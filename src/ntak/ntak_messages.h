#pragma once
// The NTAK messages the main program sends itself: the cancellation of an
// order summary and the day closing, laid out line by line as the log keeps
// them; the single-line form of the log; the reading of the relay's answer;
// and the status statements of each message kind and outcome.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlRecord;

// What both messages carry besides their own members (from the rows of
// sp_ntak_fogyasztas_storno and sp_ntak_zaras).
struct NtakSender {
    QString cegazon;
    QString adoszam;                  // as stored; only its digits are sent
    QString vendeglatoUzletRegSzam;
    QString uzenetKuldesIdeje;
    QString rmsRendszerNTAKAzonosito;
    QString rmsRendszerVerzioszam;
};

struct NtakStornoRow {
    qint64 id = 0;                    // key of the log rows
    NtakSender sender;
    QString hivatkozottRendelesOsszesito;
    QString rmsRendelesAzonosito;
    QDate targynap;                   // today when null
};

struct NtakClosingRow {
    qint64 naplezar = 0;
    NtakSender sender;
    QDate targynap;
    QString targynapBesorolasa;
    QString nyitasIdopontja;
    QString zarasIdopontja;
    double osszesBorravalo = 0;
};

NtakStornoRow StornoRowFromRecord(const QSqlRecord& record);
NtakClosingRow ClosingRowFromRecord(const QSqlRecord& record);

// The documents, one member per line.
QStringList StornoDocument(const NtakStornoRow& row);
QStringList DayClosingDocument(const NtakClosingRow& row);

// The single-line form the log keeps and a resend sends: the lines joined,
// runs of blanks made one, every "'" a "-".
QString NtakLogText(const QString& text);

// The relay's answer: accepted only with an HTTP status of 2xx and a first
// line of a transaction id (a UUID, 36 characters).
enum class NtakOutcome { Accepted, Refused, NoAnswer };
struct NtakAnswer {
    bool received = false;   // an HTTP answer came (whatever its status)
    long status = 0;         // HTTP status
    QString text;            // the body, decoded from UTF-8
    QString error;           // why nothing came
};
bool IsNtakTransactionId(const QString& line);
NtakOutcome ClassifyNtakAnswer(const NtakAnswer& answer);
// The answer's first line (the transaction id when accepted).
QString NtakAnswerFirstLine(const QString& text);

// The status statements (the id: the transaction id of an accepted answer).
QString StornoOutcomeSql(NtakOutcome outcome, const QString& rmsRendelesAzonosito, const QString& id);
QString ClosingOutcomeSql(NtakOutcome outcome, qint64 naplezar, const QString& id);
QString ResendOutcomeSql(NtakOutcome outcome, qint64 sendingId, const QString& id);

// The display name of a log row's type.
QString NtakLogTypeName(int tipus);
