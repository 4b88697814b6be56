#include "admin/vendor_notices.h"

#include "core/db.h"
#include "core/desktop.h"
#include "core/error_handler.h"
#include "core/text_util.h"
#include "core/vendor_links.h"
#include "core/version.h"
#include "core/workstation.h"
#include "ui/form_conventions.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

int BuildNumber(const QString& version)
{
    return TextToInt(SplitField(QStringLiteral("."), version, 4));
}

QUrl WithQuery(const QString& address, const QList<QPair<QString, QString>>& items)
{
    if (address.isEmpty())
        return QUrl();
    QUrl url(address);
    QUrlQuery query(url);
    for (const auto& item : items)
        query.addQueryItem(item.first, item.second);
    url.setQuery(query);
    return url;
}

// Downloads an answer into its work file of the workstation folder and reads
// it back; empty when there is nothing usable (the reason goes to the log).
QString DownloadAnswer(const QUrl& url, const QString& workFile, const QString& what)
{
    if (url.isEmpty())
        return QString();
    const QString path = WorkstationFolder() + QLatin1Char('/') + workFile;
    QFile::remove(path);
    QString reason;
    if (!DownloadFile(url, path, kVendorTimeoutMs, &reason))
        return QString();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.read(64 * 1024);
    const QString problem = VendorAnswerProblem(bytes);
    if (!problem.isEmpty()) {
        AppendLogLine(what + QStringLiteral(": a szolgáltató válasza nem használható (") + problem + QLatin1Char(')'));
        return QString();
    }
    return QString::fromUtf8(bytes).trimmed();
}

QLabel* PlainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void SetBold(QLabel* label)
{
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
}

// The notice's bottom row: the "do not show again" box and the default OK.
QHBoxLayout* NoticeButtonRow(QDialog* dialog, const QString& dontShowText, QCheckBox*& dontShow, QPushButton*& ok)
{
    dontShow = new QCheckBox(dontShowText, dialog);
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(dontShow);
    row->addStretch();
    row->addWidget(ok);
    return row;
}

} // namespace

QString VendorAnswerProblem(const QByteArray& answer)
{
    const QByteArray trimmed = answer.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("üres válasz");
    if (trimmed.startsWith('<'))
        return QStringLiteral("HTML oldal");
    if (trimmed.contains('\0'))
        return QStringLiteral("nem szöveg");
    return QString();
}

UpdateNotice UpdateNoticeFor(const QString& answer, const QString& acceptedVersion)
{
    UpdateNotice notice;
    const int a = BuildNumber(acceptedVersion);
    const int b = BuildNumber(kProgramVersion);
    const QString newest = answer.section(QLatin1Char('|'), 0, 0).trimmed();
    const int n = BuildNumber(newest);
    if (qMax(a, b) < n) {
        notice.show = true;
        notice.newest = newest;
        notice.description = answer.section(QLatin1Char('|'), 1).trimmed();
    }
    return notice;
}

NewsItem NewsFromAnswer(const QString& answer)
{
    NewsItem news;
    bool ok = false;
    const int number = answer.section(QLatin1Char('|'), 0, 0).trimmed().toInt(&ok);
    if (!ok || number <= 0)
        return news;
    news.number = number;
    news.headline = answer.section(QLatin1Char('|'), 1, 1).trimmed();
    news.text = answer.section(QLatin1Char('|'), 2).trimmed();
    return news;
}

QUrl VersionServiceUrl()
{
    return WithQuery(VendorLink(VendorKey::Notices), {{QStringLiteral("prg"), QString::number(kVendorProgramId)}});
}

QUrl NewsServiceUrl(int lastSeen)
{
    return WithQuery(VendorLink(VendorKey::News), {{QStringLiteral("prg"), QString::number(kVendorProgramId)},
                                                   {QStringLiteral("hir"), QString::number(lastSeen)}});
}

QUrl NewsDetailsUrl(int number)
{
    return WithQuery(VendorLink(VendorKey::NewsDetails), {{QStringLiteral("hir"), QString::number(number)}});
}

void AcceptVersion(const QString& version)
{
    ExecBound(QStringLiteral("UPDATE beallit SET verzioelfogadva = ?"), {version});
}

void AcceptNews(int number)
{
    ExecBound(QStringLiteral("UPDATE beallit SET hirelfogadva = ? WHERE hirelfogadva < ? OR hirelfogadva IS NULL"),
              {number, number});
}

UpdateNotice FetchUpdateNotice()
{
    const QString answer = DownloadAnswer(VersionServiceUrl(), QStringLiteral("Verkov.txt"), QStringLiteral("Verziókövetés"));
    if (answer.isEmpty())
        return {};
    const QString accepted = QueryStr(QStringLiteral("SELECT verzioelfogadva FROM beallit"), kProgramVersion);
    return UpdateNoticeFor(answer, accepted);
}

NewsItem FetchNews()
{
    const int last = QueryInt(QStringLiteral("SELECT hirelfogadva FROM beallit"), 0);
    const QString answer = DownloadAnswer(NewsServiceUrl(last), QStringLiteral("hirkov.txt"), QStringLiteral("Hírek"));
    return answer.isEmpty() ? NewsItem() : NewsFromAnswer(answer);
}

void CheckForUpdate(QWidget* parent)
{
    const UpdateNotice notice = FetchUpdateNotice();
    if (!notice.show)
        return;
    Tfrm_Verziokovetes w(notice, parent);
    w.exec();
}

Tfrm_Hirfolyam* CheckNews(QWidget* parent)
{
    const NewsItem news = FetchNews();
    if (news.number == 0)
        return nullptr;
    auto* w = new Tfrm_Hirfolyam(news, parent);
    w->show();
    return w;
}

void StartVendorNotices(QWidget* owner)
{
    QPointer<QWidget> guard(owner);
    QTimer::singleShot(2000, owner, [guard] {
        if (guard)
            RunAction(QStringLiteral("frm_Main"), QStringLiteral("TimerVerzio"), [guard] { CheckForUpdate(guard); });
    });
    QTimer::singleShot(10000, owner, [guard] {
        if (guard)
            RunAction(QStringLiteral("frm_Main"), QStringLiteral("TimerHirek"), [guard] { CheckNews(guard); });
    });
}

// --- Windows ---------------------------------------------------------------------------

Tfrm_Verziokovetes::Tfrm_Verziokovetes(const UpdateNotice& notice, QWidget* parent)
    : QDialog(parent), m_newest(notice.newest)
{
    setObjectName(QStringLiteral("frm_Verziokovetes"));
    setWindowTitle(QStringLiteral("Verziókövetés") + QStringLiteral(": ") + notice.newest);
    auto* layout = new QVBoxLayout(this);
    lFejlec = new QLabel(QStringLiteral("Új verzió megjelenés"), this);
    SetBold(lFejlec);
    lSzoveg = PlainLabel(this);
    lSzoveg->setText(notice.description);
    QHBoxLayout* row = NoticeButtonRow(this, QStringLiteral("Többet ne figyelmeztessen"), cbTobbetNe, bOk);
    layout->addWidget(lFejlec);
    layout->addWidget(lSzoveg, 1);
    layout->addLayout(row);
    connect(bOk, &QPushButton::clicked, this, [this] { ok(); });
    resize(420, 220);
    ApplyFormConventions(this, {PlacementKind::Position, 0, false});
}

void Tfrm_Verziokovetes::ok()
{
    if (cbTobbetNe->isChecked())
        RunAction(objectName(), QStringLiteral("OK"), [this] { AcceptVersion(m_newest); });
    accept();
}

Tfrm_Hirfolyam::Tfrm_Hirfolyam(const NewsItem& news, QWidget* parent)
    : QDialog(parent), m_number(news.number), m_details(NewsDetailsUrl(news.number))
{
    setObjectName(QStringLiteral("frm_Hirfolyam"));
    setWindowTitle(QStringLiteral("Hírek"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    lCim = PlainLabel(this);
    lCim->setText(news.headline);
    lCim->setAlignment(Qt::AlignCenter);
    SetBold(lCim);
    lSzoveg = PlainLabel(this);
    lSzoveg->setText(news.text);
    lLink = new QLabel(this);
    lLink->setTextFormat(Qt::PlainText);
    lLink->setText(m_details.toString());
    QFont underlined = lLink->font();
    underlined.setUnderline(true);
    lLink->setFont(underlined);
    lLink->setCursor(Qt::PointingHandCursor);
    lLink->installEventFilter(this);
    QHBoxLayout* row = NoticeButtonRow(this, QStringLiteral("Többet ne mutassa"), cbTobbetNe, bOk);
    layout->addWidget(lCim);
    layout->addWidget(lSzoveg, 1);
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(new QLabel(QStringLiteral("Részletek:"), this));
    linkRow->addWidget(lLink, 1);
    layout->addLayout(linkRow);
    lLink->setVisible(!m_details.isEmpty());
    layout->addLayout(row);
    connect(bOk, &QPushButton::clicked, this, [this] { ok(); });
    resize(460, 300);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0, false});
}

bool Tfrm_Hirfolyam::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lLink && event->type() == QEvent::MouseButtonRelease) {
        openDetails();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_Hirfolyam::openDetails()
{
    if (!m_details.isEmpty())
        OpenWebUrl(m_details);   // http and https only
}

void Tfrm_Hirfolyam::ok()
{
    if (cbTobbetNe->isChecked())
        RunAction(objectName(), QStringLiteral("OK"), [this] { AcceptNews(m_number); });
    close();
}
