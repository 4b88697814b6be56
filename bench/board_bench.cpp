// The board on a busy restaurant's history: fills a database with 5 years of
// orders (300 a day), their lines and 60 000 customers, and times the board's
// refresh (the vw_fuggo query with the board's filter and order, and filling
// the grid's model) and the daily summary, with 1 000 and with the full
// history; then the customer search, the courier lists, the price list and
// the stock ledger, the cash desk and the printed statistics on the same
// history. Run through bench/run.sh.

#include "catalogue/price_list.h"
#include "core/db.h"
#include "core/schema_loader.h"
#include "core/sql_text.h"
#include "customers/customer_search.h"
#include "orders/board_rules.h"
#include "orders/board_watch.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream out(stdout);

// Median milliseconds of a number of runs.
double Median(const std::function<void()>& body, int runs = 21)
{
    // Each run is timed on its own. The default 21 runs give element 10 of the sorted times, with
    // ten below and ten above, so a few disturbed runs do not move the figure. An even number of
    // runs gives the upper of the two middle times. At least one run is needed.
    QVector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        body();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Adds perDay orders to each day of a half-open range, so toDay must be greater than fromDay.
// Fill(1, 3, 350) takes seq 0 to 699: seq DIV 350 is 0 or 1, which gives the days 1 and 2 before
// today. futarszamol is 1 + the day's distance from today, so a day keeps a settlement number of
// its own across several calls. The times keep a fixed distance: ordered at 10:00 plus an offset,
// due at 11:00 and handed over at 10:50 plus the same offset.
void Fill(int fromDay, int toDay, int perDay)
{
    // orders of the days fromDay..toDay-1 before today, all settled and closed
    // (each day's orders tied to that day's settlement); a few cancelled
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, ugyfel, fiztip, statusz, lezarva, kiadva, "
        "dat_kiadva, ido_kiadva, futar, futelszamol, storno, brutto, ar, ssz, futarszamol) "
        "SELECT CURDATE() - INTERVAL (%1 + seq DIV %3) DAY, SEC_TO_TIME(36000 + seq MOD 36000), "
        "CURDATE() - INTERVAL (%1 + seq DIV %3) DAY, SEC_TO_TIME(39600 + seq MOD 36000), 0, 1 + seq MOD 60000, 1, 5, 'I', "
        "'I', CURDATE() - INTERVAL (%1 + seq DIV %3) DAY, SEC_TO_TIME(39000 + seq MOD 36000), "
        "IF(seq MOD 2 = 0, 'KOVACS', 'SZABO'), 'I', IF(seq MOD 97 = 0, 'I', 'N'), 1500 + seq MOD 9000, "
        "1500 + seq MOD 9000, 1 + seq MOD %3, 1 + %1 + seq DIV %3 FROM seq_0_to_%2")
                .arg(fromDay)
                .arg((toDay - fromDay) * perDay - 1)
                .arg(perDay));
}

// Gives the orders from fromOrder on two to four lines, depending on their number. Order 7 has 2 +
// 7 MOD 3 = 3 lines with the dishes C8, C9 and C10 in quantities 2, 1 and 2. The codes stay within
// C0 to C199, the dishes that main enters later for the reports and the ledger.
void Lines(qint64 fromOrder)
{
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, afakulcs) "
        "SELECT r.rendeles, s.seq, CONCAT('C', (r.rendeles + s.seq) MOD 200), 'Étel', 1 + s.seq MOD 2, 1290, 27 "
        "FROM rendeles r JOIN seq_1_to_4 s ON s.seq <= 2 + r.rendeles MOD 3 WHERE r.rendeles >= %1")
                .arg(fromOrder));
}

// seq MOD 5 decides the state: the values 0 and 1 leave an order waiting, 2 to 4 make it handed
// over with a courier and a date. That gives 180 orders handed over and 120 waiting, and the
// hand-over measurement in main lives on those 120.
void Today()
{
    // a busy day: 300 orders in every state
    ExecSql(QStringLiteral(
        "INSERT INTO rendeles (datum, ido, dat_kiadni, ido_kiadni, raktar, ugyfel, fiztip, statusz, lezarva, kiadva, "
        "dat_kiadva, futar, brutto, ar, ssz) "
        "SELECT CURDATE(), SEC_TO_TIME(36000 + seq * 120), CURDATE(), SEC_TO_TIME(39600 + seq * 120), 0, 1 + seq, 1, "
        "1 + seq MOD 5, 'I', IF(seq MOD 5 >= 2, 'I', 'N'), IF(seq MOD 5 >= 2, CURDATE(), NULL), "
        "IF(seq MOD 5 >= 2, IF(seq MOD 2 = 0, 'KOVACS', 'SZABO'), NULL), 3000, 3000, seq + 1 FROM seq_0_to_299"));
}

// Medians in milliseconds; rows is the row count of the board measured last.
struct Figures { double kitchen; double all; double summary; int rows; };

// Called once on the small and once on the full history with the same statements, so that the two
// results can be divided by each other.
Figures Measure()
{
    Figures f{};
    QStringList lines = BoardQueryLines();
    // Sets the filter and the order in the shared query lines and joins them before the clock
    // starts, so only running the query and filling the model are timed. Each call puts its own
    // condition into the same lines, therefore the boards are measured one after the other.
    auto board = [&](int filter) {
        SetSqlWhere(lines, BoardCondition(filter, 0, false), true);
        SetSqlOrderBy(lines, QStringLiteral("rendeles"), false);
        const QString sql = lines.join(QLatin1Char('\n'));
        return Median([&] {
            QSqlQueryModel model;
            model.setQuery(sql, MainDb());
            // The model may hold only a first block of rows after setQuery. Asking until nothing
            // is left makes both the time and the row count cover the whole result.
            while (model.canFetchMore())
                model.fetchMore();
            f.rows = model.rowCount();
        });
    };
    f.kitchen = board(2);
    // Has to stay the last board measured, since f.rows is overwritten by each one and Report
    // prints the count of the unfiltered board.
    f.all = board(0);
    f.summary = Median([] {
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("SELECT MAX(futar_nev) AS futar_nev, SUM(db) AS db, SUM(ar) AS ar FROM vw_osszegzo "
                                      "WHERE raktar=0 GROUP BY futar ORDER BY 1;"),
                       MainDb());
    });
    return f;
}

void Report(const QString& label, const Figures& f)
{
    // A negative width pads the label on the right to 28 characters and the figures are
    // right-aligned in 7, so the lines of the two histories stand under each other.
    out << QStringLiteral("%1  board (Konyhán) %2 ms  board (Összes) %3 ms  summary %4 ms  rows %5\n")
               .arg(label, -28)
               .arg(f.kitchen, 7, 'f', 2)
               .arg(f.all, 7, 'f', 2)
               .arg(f.summary, 7, 'f', 2)
               .arg(f.rows);
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is the length of the history in days. The default 1825 makes the second
    // Fill write (1825 - 3) * 300 = 546 600 orders. It has to be above 3, because that Fill starts
    // at day 3.
    const int days = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5 * 365;
    ConnectionParams p = ServerParamsFromEnvironment();
    if (p.user.isEmpty()) {
        out << "Run through bench/run.sh (the RAVIO_DB_* variables are not set).\n";
        return 2;
    }
    p.database = QStringLiteral("ravio_bench_%1").arg(QCoreApplication::applicationPid());
    // filling years of history runs statements far longer than a screen's
    p.ioTimeout = 1800;
    try {
        CreateDatabaseWithSchema(p, false);
        OpenMainConnection(p);
        // Fill, Today and the customers below refer to payment type 1 and to the couriers KOVACS
        // and SZABO by key, so these rows come first.
        ExecSql(QStringLiteral("INSERT INTO fiztip (fiztip, fiztip_nev) VALUES (1, 'Készpénz')"));
        ExecSql(QStringLiteral("INSERT INTO futar (futar, futar_nev, raktar, ofutar) VALUES ('KOVACS', 'Kovács', 0, 'I'), ('SZABO', 'Szabó', 0, 'I')"));
        const QStringList surnames{"Kiss", "Nagy", "Kovács", "Tóth", "Szabó", "Horváth", "Varga", "Molnár", "Németh", "Farkas"};
        const QStringList given{"Anna", "Béla", "Csilla", "Dávid", "Erika", "Ferenc", "Gábor", "Hajnalka", "István", "Judit"};
        // A temporary table exists only on the connection that made it, so the names and the
        // customer INSERT that joins them must use the same one. The keys 0 to 9 are what seq MOD
        // 10 can give.
        ExecSql(QStringLiteral("CREATE TEMPORARY TABLE nevek (i INT PRIMARY KEY, vezetek VARCHAR(20), kereszt VARCHAR(20))"));
        for (int i = 0; i < 10; ++i)
            ExecBound(QStringLiteral("INSERT INTO nevek VALUES (?, ?, ?)"), {i, surnames.at(i), given.at(i)});
        // Surname and given name come from the last two digits of the number. Customer 42017 gets
        // surname 7 and given name 1, so it is Molnár Béla 42017 with the phone 06 30 0042017.
        // That is the customer meant by +36 30 004 2017 in the searches below. Each third customer
        // has a second number after a comma.
        ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, fiztip, cim_irsz, cim_varos, cim_cim, cim_hazszam, telefon) "
                               "SELECT seq, CONCAT(v.vezetek, ' ', k.kereszt, ' ', seq), 1, '1134', 'Budapest', "
                               "CONCAT('Váci út ', seq MOD 200), CONCAT(seq MOD 90, '.'), "
                               "CONCAT('06 30 ', LPAD(seq, 7, '0'), IF(seq MOD 3 = 0, CONCAT(', 06 1 ', LPAD(seq, 7, '0')), '')) "
                               "FROM seq_1_to_60000 JOIN nevek v ON v.i = seq MOD 10 JOIN nevek k ON k.i = (seq DIV 10) MOD 10"));
        // 80 000 addresses go round 60 000 customers, so the customers 2 to 20001 get two of them
        // and the others one.
        ExecSql(QStringLiteral("INSERT INTO cimek (ugyfel, cim_irsz, cim_varos, cim_cim, cim_hazszam) "
                               "SELECT 1 + seq MOD 60000, '1062', 'Budapest', CONCAT('Andrássy út ', seq MOD 120), '1.' "
                               "FROM seq_1_to_80000"));
        Today();
        // 2 days of 350 orders and the 300 of today make the 1 000 orders of the small
        // measurement.
        Fill(1, 3, 350);   // about 1 000 orders of history
        Lines(1);
        // The bulk inserts change the table sizes at a stroke. Fresh statistics let the optimizer
        // choose its plans for the sizes that are measured.
        ExecSql(QStringLiteral("ANALYZE TABLE rendeles, rendeles_sor, ugyfel"));
        const Figures small = Measure();
        Report(QStringLiteral("%1 orders").arg(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles"), 0)), small);

        // Read before the second Fill: Lines(next) then reaches only the new orders. Starting from
        // 1 again would add lines a second time to the orders that already have them.
        const qint64 next = QueryInt(QStringLiteral("SELECT MAX(rendeles) + 1 FROM rendeles"), 1);
        QElapsedTimer fill;
        fill.start();
        // Starts at day 3 because the first call has already filled the days 1 and 2.
        Fill(3, days, 300);
        Lines(next);
        ExecSql(QStringLiteral("ANALYZE TABLE rendeles, rendeles_sor"));
        out << QStringLiteral("(history filled in %1 s: %2 orders, %3 lines)\n")
                   .arg(fill.elapsed() / 1000)
                   .arg(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles"), 0))
                   .arg(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles_sor"), 0));
        const Figures big = Measure();
        Report(QStringLiteral("%1 orders").arg(QueryInt(QStringLiteral("SELECT COUNT(*) FROM rendeles"), 0)), big);
        // A ratio near 1 means that the time does not grow with the history; the full one has some
        // 550 times as many orders as the small one by default.
        out << QStringLiteral("ratio (full history / 1 000 orders): Konyhán %1, Összes %2, summary %3\n")
                   .arg(big.kitchen / small.kitchen, 0, 'f', 2)
                   .arg(big.all / small.all, 0, 'f', 2)
                   .arg(big.summary / small.summary, 0, 'f', 2);
        // What every board asks each second: its kitchen's change number.
        {
            const double one = Median([] { BoardChangeNumber(0); });
            const double every = Median([] { BoardChangeNumber(-1); });
            out << QStringLiteral("board change number (each board, every second): one kitchen %1 ms, every kitchen %2 ms\n")
                       .arg(one, 0, 'f', 3)
                       .arg(every, 0, 'f', 3);
        }
        // The customer search over 60 000 customers and 80 000 addresses: the
        // whole list (at start and after the box is cleared), typed names, and
        // a caller's number written otherwise than stored.
        {
            const QString sql = CustomerFilterLines(QString(), QStringLiteral("ugyfel_nev")).join(QLatin1Char('\n'));
            // Written by each run of the body and read after Median has returned, so it holds the
            // count of the last run.
            int rows = 0;
            const double ms = Median([&] {
                QSqlQueryModel model;
                model.setQuery(sql, MainDb());
                while (model.canFetchMore())
                    model.fetchMore();
                rows = model.rowCount();
            });
            out << QStringLiteral("customer list, whole: %1 ms (%2 rows)\n").arg(ms, 0, 'f', 2).arg(rows);
        }
        // A typed filter: the first screen the grid shows (what a key press
        // waits for), then the count the status bar gets afterwards.
        for (const QString& typed : {QStringLiteral("ki"), QStringLiteral("kiss"), QStringLiteral("kiss ann"),
                                     QStringLiteral("+36 30 004 2017"), QStringLiteral("senki sincs")}) {
            // The data has 6 000 customers named Kiss (numbers divisible by 10), and 600 of them
            // are Kiss Anna (divisible by 100), so longer input narrows the result. No generated
            // name holds "senki", which gives the case without a match.
            const QString sql = CustomerFilterPageLines(typed, QStringLiteral("ugyfel_nev"), 200).join(QLatin1Char('\n'));
            int rows = 0;
            const double ms = Median([&] {
                QSqlQueryModel model;
                model.setQuery(sql, MainDb());
                while (model.canFetchMore())
                    model.fetchMore();
                rows = model.rowCount();
            });
            int total = 0;
            // Timed apart from the page above, because the two statements reach the user at
            // different moments.
            const double count = Median([&] { total = QueryInt(CustomerFilterCountSql(typed), 0); });
            out << QStringLiteral("customer filter \"%1\": first screen %2 ms (%3 rows), count %4 ms (%5)\n")
                       .arg(typed)
                       .arg(ms, 0, 'f', 2)
                       .arg(rows)
                       .arg(count, 0, 'f', 2)
                       .arg(total);
        }
        // For comparison: the whole list with every column of the view.
        {
            int rows = 0;
            const double ms = Median([&] {
                QSqlQueryModel model;
                model.setQuery(QStringLiteral("SELECT * FROM vw_ugyfel ORDER BY ugyfel_nev;"), MainDb());
                rows = model.rowCount();
            });
            out << QStringLiteral("customer list with every column: %1 ms (%2 rows)\n").arg(ms, 0, 'f', 2).arg(rows);
        }
        // The courier picker ("Nála van"), the settleable orders and a
        // courier's open totals: only today's handed-over orders count.
        for (const char* sql : {"SELECT * FROM vw_futarok WHERE (raktar=0) AND (ofutar='I') AND (torolve='N') ORDER BY 1",
                                "SELECT * FROM vw_elszamolhatok WHERE futar = 'KOVACS' ORDER BY 1,2",
                                "SELECT * FROM vw_futarszamol WHERE futar = 'KOVACS'"}) {
            int rows = 0;
            const double ms = Median([&] {
                QSqlQueryModel model;
                model.setQuery(QString::fromLatin1(sql), MainDb());
                rows = model.rowCount();
            });
            // The fourth word of the statement is the name of the view, which serves as the label.
            out << QStringLiteral("%1: %2 ms (%3 rows)\n").arg(QString::fromLatin1(sql).section(u' ', 3, 3)).arg(ms, 0, 'f', 2).arg(rows);
        }
        // The timed calls drop their result; one more call outside the clock fetches the customer
        // to print. value(0) gives a default value when nobody was found, where at(0) would need
        // an entry.
        const double phone = Median([] { FindCustomersByPhone(QStringLiteral("+36 30 004 2017")); });
        out << QStringLiteral("caller-ID phone lookup: %1 ms (found %2)\n")
                   .arg(phone, 0, 'f', 3)
                   .arg(FindCustomersByPhone(QStringLiteral("+36 30 004 2017")).value(0));
        // The price list's side panels over 5 000 items with recipes,
        // garnishes and components: what one move to another row reads.
        ExecSql(QStringLiteral("SET SESSION max_recursive_iterations = 100000"));
        ExecSql(QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, ar) "
                               "SELECT seq, CONCAT('G', seq), CONCAT('Alapanyag ', seq), seq FROM seq_1_to_200"));
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar) "
                               "SELECT seq, CONCAT('T', seq), CONCAT('Tétel ', seq), 1000 + seq FROM seq_1_to_5000"));
        // Each item uses four neighbouring stock items. Item 1 gets 1 + (7 + 1) % 200 = 9 and then
        // 10, 11 and 12, with the amounts 0.1 to 0.4. The modulo keeps the numbers within the 200
        // stock items entered above.
        ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) "
                               "SELECT c.seq, 1 + (c.seq * 7 + k.seq) % 200, 0.1 * k.seq "
                               "FROM seq_1_to_5000 c JOIN seq_1_to_4 k"));
        ExecSql(QStringLiteral("INSERT INTO komponens (komponens_nev) SELECT CONCAT('Komponens ', seq) FROM seq_1_to_20"));
        ExecSql(QStringLiteral("INSERT INTO cikkszam_komponens (cikkszam, komponens) "
                               "SELECT CONCAT('T', c.seq), k.komponens FROM seq_1_to_5000 c "
                               "JOIN komponens k ON k.komponens % 10 = c.seq % 10"));
        ExecSql(QStringLiteral("INSERT INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam) "
                               "SELECT seq, CONCAT('T', seq), 1 + seq % 50, CONCAT('T', 1 + seq % 50) FROM seq_1_to_5000"));
        int item = 0;
        const double panels = Median([&] {
            // Steps of 37 read another item in each run instead of the same cached rows: 37, 74
            // and so on to 4995, then 5032, and from there 5032 % 5000 + 37 = 69.
            item = item % 5000 + 37;
            for (const QString& sql : PriceListSidePanelStatements(item, QStringLiteral("T%1").arg(item))) {
                // The rows are read to the end because the panels need them too, and the remaining
                // results are drained because the connection takes no new statement while a result
                // is pending.
                QSqlQuery q = RunSql(sql);
                while (q.next()) {
                }
                DrainResults(q);
            }
        }, 301);
        out << QStringLiteral("price list side panels, one row move over 5 000 items: %1 ms\n").arg(panels, 0, 'f', 2);
        out.flush();
        // The printed statistics over the whole history (the ten heaviest
        // procedures): a period of five years, and a single day, which must
        // read only that day's rows.
        {
            // the dishes of the orders, with their categories
            ExecSql(QStringLiteral("INSERT INTO cikkat (cikkat, cikkat_nev) SELECT seq, CONCAT('Kategória ', seq) FROM seq_1_to_8"));
            // These are the codes that Lines() wrote into the order lines. Their cikkazon starts
            // at 10000 to stay clear of the 5 000 items entered above.
            ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, cikkat) "
                                   "SELECT 10000 + seq, CONCAT('C', seq), CONCAT('Étel ', seq), 1290, 1 + seq MOD 8 FROM seq_0_to_199"));
            const QDate today = QDate::currentDate();
            // The long period reaches back as many days as the history was filled for; both
            // periods end today.
            const QString d5 = SqlDate(today.addDays(-days)), d0 = SqlDate(today), d1 = SqlDate(today.addDays(-1));
            // The procedures do not share one order of arguments, so each call is written out,
            // with %1 for the first day and %2 for the last.
            const QStringList calls{
                QStringLiteral("CALL sp_nynap(-1,%1,%2)"),          QStringLiteral("CALL sp_nyomfiztip(0,%1,%2,-1)"),
                QStringLiteral("CALL sp_nyomfiztipossz(%1,%2,0)"),  QStringLiteral("CALL sp_nyomfutar(%1,%2,0)"),
                QStringLiteral("CALL sp_nyomfutarossz(%1,%2,0)"),   QStringLiteral("CALL sp_nyometel(0,%1,%2)"),
                QStringLiteral("CALL sp_nyomrido(0,%1,%2)"),        QStringLiteral("CALL sp_nyomrfut(%1,%2,0)"),
                QStringLiteral("CALL sp_nyomuido(0,%1,%2,-1)"),     QStringLiteral("CALL sp_ch_megoszlas(0,%1,%2)"),
            };
            for (const QString& call : calls) {
                for (const auto& [from, label] : {std::pair{d5, QStringLiteral("5 years")}, std::pair{d1, QStringLiteral("1 day")}}) {
                    const QString sql = call.arg(from, d0);
                    int rows = 0;
                    const double ms = Median([&] {
                        // A CALL returns a closing status after its rows. DrainResults reads it,
                        // so that the next run can use the same connection.
                        QSqlQuery q = RunSql(sql);
                        rows = 0;
                        while (q.next())
                            ++rows;
                        DrainResults(q);
                    }, label == QLatin1String("1 day") ? 11 : 3);
                    // Cuts the label out of the call: the text before the bracket, without the
                    // five characters of "CALL " in front.
                    out << QStringLiteral("report %1, %2: %3 ms (%4 rows)\n").arg(call.section(u'(', 0, 0).mid(5), label).arg(ms, 0, 'f', 2).arg(rows);
                    out.flush();
                }
            }
        }
        // The stock ledger over the whole history: the dishes of the orders
        // (C0..C199) consume four of the 200 stock items each; the ledger gets
        // what the hand-over books, written here in one statement.
        {
            // The recipes hang on the cikkazon numbers from 10000 given to the dishes above, so
            // this must come after them. Both the ledger INSERT and the hand-over measured below
            // need these rows.
            ExecSql(QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) "
                                   "SELECT 10000 + c.seq, 1 + (c.seq * 7 + k.seq) % 200, 0.05 * k.seq "
                                   "FROM seq_0_to_199 c JOIN seq_1_to_4 k"));
            // One stock row for each pair of raktar and gyujto; IGNORE passes over the pairs that
            // exist already.
            ExecSql(QStringLiteral("INSERT IGNORE INTO keszlet (raktar, gyujto) SELECT raktar, gyujto FROM raktar, gyujto"));
            QElapsedTimer fillLedger;
            fillLedger.start();
            // One row per order and stock item, negative because it is consumption: two of dish C9
            // book -(2 * 0.05) = -0.10 of stock item 65. MAX() wraps columns that have a single
            // value per order, which keeps the GROUP BY valid in strict modes. Waiting and
            // cancelled orders book nothing.
            ExecSql(QStringLiteral("INSERT INTO keszletmozgas (raktar, gyujto, prntip, rendeles, datum, db, ugyfel, asztal) "
                                   "SELECT MAX(r.raktar), cg.gyujto, 'R', r.rendeles, MAX(r.datum), -SUM(s.db * cg.db), "
                                   "MAX(u.ugyfel_nev), MAX(r.ssz) "
                                   "FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles "
                                   "JOIN cikkszam c ON c.cikkszam = s.cikkszam JOIN cikkgyujto cg ON cg.cikkazon = c.cikkazon "
                                   "LEFT JOIN ugyfel u ON u.ugyfel = r.ugyfel "
                                   "WHERE r.kiadva = 'I' AND r.storno = 'N' GROUP BY r.rendeles, cg.gyujto"));
            ExecSql(QStringLiteral("ANALYZE TABLE keszletmozgas"));
            out << QStringLiteral("(ledger filled in %1 s: %2 rows)\n")
                       .arg(fillLedger.elapsed() / 1000)
                       .arg(QueryInt(QStringLiteral("SELECT COUNT(*) FROM keszletmozgas"), 0));
            // A model keeps a failed statement's error to itself instead of throwing DbError, so a
            // statement that fails is seen only as 0 rows in the printed line.
            auto timed = [&](const QString& label, const QString& sql) {
                int rows = 0;
                const double ms = Median([&] {
                    QSqlQueryModel model;
                    model.setQuery(sql, MainDb());
                    while (model.canFetchMore())
                        model.fetchMore();
                    rows = model.rowCount();
                }, 11);
                out << QStringLiteral("%1: %2 ms (%3 rows)\n").arg(label).arg(ms, 0, 'f', 2).arg(rows);
                out.flush();
            };
            // Stock item 8 is in the recipes of C29, C58, C115 and C172, so its card has movements
            // from the whole history.
            timed(QStringLiteral("stock card of one item, whole history"),
                  QStringLiteral("SELECT * FROM vw_karton WHERE (gyujto = 8) AND (raktar = 0) ORDER BY karton;"));
            timed(QStringLiteral("consumption browser, last month"),
                  QStringLiteral("CALL sp_alapanyagfogyas(CURDATE() - INTERVAL 1 MONTH, CURDATE(), '')"));
            // The same period as above with a name pattern. It fits Alapanyag 1, 10 to 19 and 100
            // to 199, that is 111 of the 200 names.
            timed(QStringLiteral("consumption browser, last month, searched"),
                  QStringLiteral("CALL sp_alapanyagfogyas(CURDATE() - INTERVAL 1 MONTH, CURDATE(), '%Alapanyag 1%')"));
            timed(QStringLiteral("stock item list"), QStringLiteral("SELECT * FROM vw_gyujto WHERE torolve = 'N' ORDER BY gyujto_kod;"));
            timed(QStringLiteral("movement report of a month"),
                  QStringLiteral("CALL sp_rpt_mozgas(CURDATE() - INTERVAL 1 MONTH, CURDATE(), 0)"));
            // the hand-over of today's waiting orders, whose dishes have recipes
            QList<qint64> waiting;
            QSqlQuery q = RunSql(QStringLiteral("SELECT rendeles FROM rendeles WHERE datum = CURDATE() AND kiadva = 'N'"));
            while (q.next())
                waiting << q.value(0).toLongLong();
            int next = 0;
            // A hand-over changes its order, so each run needs one that is still waiting. The
            // number of runs is capped by the length of the list, which keeps next from coming
            // round to an order already used. The list must hold at least one order.
            const double handOver = Median([&] {
                ExecSql(QStringLiteral("CALL sp_konyvel(%1, 'KOVACS')").arg(waiting.at(next++ % waiting.size())));
            }, std::min<int>(51, waiting.size()));
            out << QStringLiteral("hand-over with the recipe's stock booking: %1 ms\n").arg(handOver, 0, 'f', 2);
            out.flush();
        }
        // The cash desk over five years of bookings (settlements, cash in and
        // out: 25 a day): the window's list of one day, every payment type
        // with its balance, and a month of the cash report.
        {
            // 45 625 rows at 25 a day reach from today to 1 824 days back, whatever length of
            // order history was asked for. seq MOD 3 = 0 is an income of 5000, the other two are
            // payments of 1500.
            ExecSql(QStringLiteral("INSERT INTO kassza (fiztip, kasszatip, raktar, datum, ido, muszak, osszeg, szoveg) "
                                   "SELECT 1, 1 + seq MOD 3, 0, CURDATE() - INTERVAL (seq DIV 25) DAY, "
                                   "SEC_TO_TIME(36000 + seq MOD 36000), 1, IF(seq MOD 3 = 0, 5000, -1500), 'Pénztár' "
                                   "FROM seq_0_to_45624"));
            ExecSql(QStringLiteral("ANALYZE TABLE kassza"));
            auto timed = [&](const QString& label, const QString& sql) {
                int rows = 0;
                const double ms = Median([&] {
                    QSqlQueryModel model;
                    model.setQuery(sql, MainDb());
                    while (model.canFetchMore())
                        model.fetchMore();
                    rows = model.rowCount();
                }, 11);
                out << QStringLiteral("%1: %2 ms (%3 rows)\n").arg(label).arg(ms, 0, 'f', 2).arg(rows);
                out.flush();
            };
            timed(QStringLiteral("cash desk, one day's bookings of 45 625"),
                  QStringLiteral("SELECT * FROM vw_kassza WHERE (datum BETWEEN CURDATE() AND CURDATE()) AND (fiztip = 1) "
                                 "ORDER BY kassza DESC;"));
            timed(QStringLiteral("cash desk, payment types with their balance"),
                  QStringLiteral("SELECT * FROM vw_kasszaossz ORDER BY sorrend, fiztip;"));
            timed(QStringLiteral("cash report, a month"),
                  QStringLiteral("SELECT * FROM vw_kassza WHERE datum BETWEEN CURDATE() - INTERVAL 1 MONTH AND CURDATE() "
                                 "ORDER BY datum, kassza;"));
        }
        // Only the presence of the variable counts, not its value; with it set, the filled
        // database can be looked at afterwards.
        if (!qEnvironmentVariableIsSet("RAVIO_KEEP_BENCH_DB"))
            ExecSql(QStringLiteral("DROP DATABASE `%1`").arg(p.database));
    } catch (const DbError& e) {
        out << "Error: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
