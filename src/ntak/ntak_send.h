#pragma once
// Sending the main program's NTAK messages through the relay: the document
// is logged, saved in the work folder and posted (libcurl, in this process)
// as the multipart file field "json"; the answer is logged, read and turned
// into the message's status; the files are removed again.
//
// Settings in the workstation INI, section [NTAK]: Kuldo (the relay's
// sender address), ValaszIdo (milliseconds to wait for the answer) and
// Mappa (the work folder; default "cUrl/NTAK" in the workstation folder).

#include "ntak/ntak_messages.h"

#include <QDate>
#include <QString>
#include <QStringList>

inline const QString kNtakIniSection = QStringLiteral("NTAK");
inline const QString kNtakDefaultRelay = QStringLiteral("https://ordovia.ravio.hu/ntak/ntakSender.php");
inline constexpr int kNtakDefaultTimeoutMs = 10500;

struct NtakRelaySettings {
    QString url = kNtakDefaultRelay;
    int timeoutMs = kNtakDefaultTimeoutMs;
    QString folder;   // empty: the default below the workstation folder
};
NtakRelaySettings LoadNtakRelaySettings();
void SaveNtakRelaySettings(const NtakRelaySettings& settings);
QString NtakWorkFolder(const NtakRelaySettings& settings);

// One POST of a file as the multipart field "json"; never throws. Only http
// and https addresses are used; redirects are not followed.
NtakAnswer PostNtakFile(const NtakRelaySettings& settings, const QString& file);

// The log row (tipus: 1 summary or cancellation, 2 its answer, 5 closing, 6
// its answer). A failing insert is ignored.
void LogNtakMessage(qint64 key, int tipus, const QString& text);

enum class NtakMessageKind { Storno, Closing, Resend };

struct NtakSendResult {
    bool sent = false;       // false: NTAK reporting is off, nothing was sent
    NtakOutcome outcome = NtakOutcome::NoAnswer;
    QString transactionId;   // when accepted
    QString answer;          // the answer's text
};

// The common steps: log (key, type 1 or 5), save, post, log the answer
// (type 2 or 6), remove the files. For a resend the summary is handed to
// the result query first. day: the date in a resend's file name.
NtakSendResult SendNtakFile(NtakMessageKind kind, qint64 logKey, const QString& document, qint64 number = 0,
                            const QDate& day = QDate());

// The messages; each writes its outcome into the status columns.
NtakSendResult SendStornoMessage(const NtakStornoRow& row);
NtakSendResult SendDayClosingMessage(const NtakClosingRow& row);
// Resends the stored text of log row logId for the summary sendingId (a
// cancellation keeps its cancellation statuses).
NtakSendResult ResendNtakMessage(qint64 logId, qint64 sendingId, qint64 number, const QDate& day);

// Opens sp_ntak_fogyasztas_storno for a summary and sends its cancellation.
NtakSendResult CancelNtakSummary(const QString& rmsRendelesAzonosito);
// Opens sp_ntak_zaras for a closed shift and, with NTAK reporting on, sends
// the closing; without it nothing is sent (sent false).
NtakSendResult SendShiftClosing(const QDate& day, int shift, const QString& dayType);
