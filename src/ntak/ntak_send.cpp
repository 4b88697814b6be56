/*
 * Sends a document to the relay and records what became of it. The text is logged, written to a
 * temporary file, posted with libcurl, and the answer is logged and classified; cancellations,
 * closings and resends share this path. Each caller then runs the status statement of its own kind
 * with the outcome. For a new cancellation or closing the data first comes from a stored
 * procedure. The calls block until the relay answers or the time limit passes.
 */
#include "ntak/ntak_send.h"

#include "core/codepage.h"
#include "core/db.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace {

// libcurl may call this several times for one body, so the pieces are appended. Returning anything
// but the full byte count would make it abort the transfer.
size_t CollectAnswer(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Global initialisation must not run twice at the same time; call_once makes later and parallel
// callers wait for the first.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The message file's base name in the work folder: kind, time stamp and (for
// a resend) the number; a second send within the same second gets a suffix
// instead of overwriting the first one's files.
QString NtakBaseName(const QString& folder, NtakMessageKind kind, qint64 number, const QDate& day)
{
    // The clock is read once, so date and time in the name belong together. At 14:05:09 on 3 May
    // 2024 a cancellation gives "st-20240503-140509", a closing "z20240503-140509", and a resend
    // number 1 for 2 May "f20240502-140509-1".
    const QDateTime now = Now();
    QString stamp;
    switch (kind) {
    case NtakMessageKind::Storno:
        stamp = QStringLiteral("st-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        break;
    case NtakMessageKind::Closing:
        stamp = QStringLiteral("z") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        break;
    case NtakMessageKind::Resend:
        stamp = QStringLiteral("f") + (day.isValid() ? day : now.date()).toString(QStringLiteral("yyyyMMdd"))
                + now.time().toString(QStringLiteral("-HHmmss")) + QLatin1Char('-') + QString::number(number);
        break;
    }
    const QDir dir(folder);
    QString base = dir.filePath(stamp);
    // The first name has no suffix, the next ones are "_2", "_3" and so on; the bound keeps the
    // search from running on endlessly.
    for (int i = 2; QFileInfo::exists(base + QStringLiteral(".json")) && i < 1000; ++i)
        base = dir.filePath(stamp + QLatin1Char('_') + QString::number(i));
    return base;
}

// True only if every byte was taken and flushed. The file is closed on return, before libcurl
// opens it by path.
bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

NtakRelaySettings LoadNtakRelaySettings()
{
    const IniFile ini(IniPath());
    NtakRelaySettings s;
    s.url = ini.readString(kNtakIniSection, QStringLiteral("Kuldo"), s.url).trimmed();
    s.timeoutMs = ini.readInt(kNtakIniSection, QStringLiteral("ValaszIdo"), s.timeoutMs);
    // Zero would mean no time limit to libcurl, and a send could then block forever.
    if (s.timeoutMs <= 0)
        s.timeoutMs = kNtakDefaultTimeoutMs;
    s.folder = ini.readString(kNtakIniSection, QStringLiteral("Mappa"), QString()).trimmed();
    return s;
}

void SaveNtakRelaySettings(const NtakRelaySettings& s)
{
    IniFile ini(IniPath());
    ini.setPrivate(true);   // the file holds the connections too
    ini.writeString(kNtakIniSection, QStringLiteral("Kuldo"), s.url);
    ini.writeInt(kNtakIniSection, QStringLiteral("ValaszIdo"), s.timeoutMs);
    ini.writeString(kNtakIniSection, QStringLiteral("Mappa"), s.folder);
    ini.save();
}

QString NtakWorkFolder(const NtakRelaySettings& s)
{
    if (!s.folder.isEmpty())
        return s.folder;
    return QDir(WorkstationFolder()).filePath(QStringLiteral("cUrl/NTAK"));
}

// An HTTP answer with any status counts as received. Only a failed start or transfer leaves
// received false and fills error instead.
NtakAnswer PostNtakFile(const NtakRelaySettings& settings, const QString& file)
{
    NtakAnswer answer;
    const QUrl url(settings.url);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        answer.error = QStringLiteral("Érvénytelen NTAK küldő cím.");
        return answer;
    }
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.error = QStringLiteral("A küldés nem indítható.");
        return answer;
    }
    QByteArray body;
    const QByteArray urlBytes = settings.url.toUtf8();
    // The path uses the local file name encoding because it opens the file; the name given to the
    // relay is UTF-8 and has no folder.
    const QByteArray path = QFile::encodeName(file);
    const QByteArray shown = QFileInfo(file).fileName().toUtf8();
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, "json");
    // Only the path is handed over here. The content is read during the transfer, so the file must
    // exist until curl_easy_perform returns.
    curl_mime_filedata(part, path.constData());
    curl_mime_filename(part, shown.constData());
    curl_mime_type(part, "application/json");
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // This limit covers the whole transfer including the connection, so the two limits do not add
    // up: 30000 means 30 seconds in all.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(settings.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(settings.timeoutMs));
    // A redirect is not followed; its 3xx status comes back as the answer and cannot count as
    // accepted.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // no "Expect: 100-continue" round trip before the document
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The transfer uses the header list and the form without copying them, so they are freed only
    // after it has ended.
    curl_slist_free_all(headers);
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    // A transfer that broke off is reported as no answer, even if a status or part of the body had
    // arrived.
    if (rc != CURLE_OK) {
        answer.error = QString::fromUtf8(curl_easy_strerror(rc));
        return answer;
    }
    answer.received = status > 0;
    answer.status = status;
    answer.text = QString::fromUtf8(body);
    return answer;
}

// Messages are stored as type 1 and their answers as 2, for closings as 5 and 6. The text is
// brought to one line before quoting.
void LogNtakMessage(qint64 key, int tipus, const QString& text)
{
    try {
        ExecSql(QStringLiteral("INSERT IGNORE INTO ntak_eredmeny (ntak_rendeles, tipus, xmltext) VALUES (")
                + QString::number(key) + QStringLiteral(", ") + QString::number(tipus) + QStringLiteral(", ")
                + SqlQuote(NtakLogText(text)) + QStringLiteral(");"));
    } catch (const DbError&) {
        // the log never stops a send
    }
}

NtakSendResult SendNtakFile(NtakMessageKind kind, qint64 logKey, const QString& document, qint64 number,
                            const QDate& day)
{
    const NtakRelaySettings settings = LoadNtakRelaySettings();
    const QString folder = NtakWorkFolder(settings);
    QDir().mkpath(folder);
    const QString base = NtakBaseName(folder, kind, number, day);
    const bool closing = kind == NtakMessageKind::Closing;

    // Logged before the file is written and posted, so the message is on record even if the send
    // fails, and a later resend can find it.
    LogNtakMessage(logKey, closing ? 5 : 1, document);
    NtakSendResult result;
    // Marks an attempt, not a success; the outcome tells whether the relay accepted it.
    result.sent = true;
    const QString jsonFile = base + QStringLiteral(".json");
    // Clears the traces of the earlier sending before the new one starts. ntak_statusz1 is left to
    // the caller's status statement.
    if (kind == NtakMessageKind::Resend)
        ExecSql(QStringLiteral("UPDATE ntak_forgalom SET ntak_statusz2 = NULL, ntak_kuldve_ido = NULL, ntak_kerdezve = 'N' "
                               "WHERE ntak_rendeles = ")
                + QString::number(logKey) + QLatin1Char(';'));

    NtakAnswer answer;
    if (WriteWholeFile(jsonFile, ToUtf8(document)))
        answer = PostNtakFile(settings, jsonFile);
    else
        answer.error = QStringLiteral("A küldendő fájl nem írható: ") + jsonFile;
    // A refusal is logged too, whatever its status; without an answer there is no second row, only
    // a line in the log file below.
    if (answer.received)
        LogNtakMessage(logKey, closing ? 6 : 2, answer.text);
    // Removed after a failed send as well, since the text can be sent again from the log.
    QFile::remove(jsonFile);

    result.outcome = ClassifyNtakAnswer(answer);
    result.answer = answer.text;
    if (result.outcome == NtakOutcome::Accepted)
        result.transactionId = NtakAnswerFirstLine(answer.text);
    if (result.outcome == NtakOutcome::NoAnswer)
        AppendLogLine(QStringLiteral("NTAK: nincs válasz (") + QFileInfo(base).fileName() + QStringLiteral("): ")
                      + answer.error);
    return result;
}

NtakSendResult SendStornoMessage(const NtakStornoRow& row)
{
    // The log row is keyed by the row's id, while the status statement finds its target by
    // rmsRendelesAzonosito. The line breaks go into the file only; the log joins the lines.
    NtakSendResult r = SendNtakFile(NtakMessageKind::Storno, row.id, StornoDocument(row).join(QStringLiteral("\r\n")));
    ExecSql(StornoOutcomeSql(r.outcome, row.rmsRendelesAzonosito, r.transactionId));
    return r;
}

NtakSendResult SendDayClosingMessage(const NtakClosingRow& row)
{
    NtakSendResult r =
        SendNtakFile(NtakMessageKind::Closing, row.naplezar, DayClosingDocument(row).join(QStringLiteral("\r\n")));
    // Runs for a refusal or a missing answer too, so the closing's status follows every attempt.
    ExecSql(ClosingOutcomeSql(r.outcome, row.naplezar, r.transactionId));
    return r;
}

NtakSendResult ResendNtakMessage(qint64 logId, qint64 sendingId, qint64 number, const QDate& day)
{
    const QString text = QueryStr(QStringLiteral("SELECT xmltext FROM ntak_eredmeny WHERE ntak_eredmeny = ")
                                      + QString::number(logId) + QLatin1Char(';'),
                                  QString());
    // A cancellation keeps its own statuses: as an unsent summary the
    // background sender would report it as a sale.
    const QString cancellation =
        QueryStr(QStringLiteral("SELECT rmsRendelesAzonosito FROM ntak_forgalom WHERE ntak_rendeles = ")
                     + QString::number(sendingId) + QStringLiteral(" AND hivatkozott IS NOT NULL LIMIT 1;"),
                 QString());
    // the log's single-line form, also for a text stored by another sender
    NtakSendResult r = SendNtakFile(NtakMessageKind::Resend, sendingId, NtakLogText(text), number, day);
    // A non-empty identifier means the sending is a cancellation, and its statuses are then set as
    // in SendStornoMessage. Otherwise the summary's rows are updated by the sending's id.
    ExecSql(cancellation.isEmpty() ? ResendOutcomeSql(r.outcome, sendingId, r.transactionId)
                                   : StornoOutcomeSql(r.outcome, cancellation, r.transactionId));
    return r;
}

NtakSendResult CancelNtakSummary(const QString& rmsRendelesAzonosito)
{
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_ntak_fogyasztas_storno(") + SqlQuote(rmsRendelesAzonosito) + QStringLiteral(");"));
    if (!q.next()) {
        DrainResults(q);
        return {};
    }
    // The row is copied before the remaining results are drained. MySQL accepts no further
    // statement while results of a CALL are pending, and sending runs several.
    const NtakStornoRow row = StornoRowFromRecord(q.record());
    DrainResults(q);
    return SendStornoMessage(row);
}

NtakSendResult SendShiftClosing(const QDate& day, int shift, const QString& dayType)
{
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_ntak_zaras(") + SqlDate(day) + QStringLiteral(", ")
                         + QString::number(shift) + QStringLiteral(", ") + SqlQuote(dayType.trimmed())
                         + QStringLiteral(");"));
    if (!q.next()) {
        DrainResults(q);
        return {};
    }
    const NtakClosingRow row = ClosingRowFromRecord(q.record());
    DrainResults(q);
    // Checked after the call, so the procedure runs in either case and only the sending depends on
    // the setting.
    if (!Beall().vanntak)
        return {};
    return SendDayClosingMessage(row);
}
