#pragma once
// The vendor's notices shortly after the main window opens: a newer version
// (Tfrm_Verziokovetes, modal) and a news item (Tfrm_Hirfolyam, not modal).
// Either can be silenced for the whole installation through the settings row
// (beallit.verzioelfogadva, beallit.hirelfogadva). The service's answers are
// shown as plain text only; nothing of them is run or pasted into SQL.

#include <QDialog>
#include <QString>
#include <QUrl>

class QCheckBox;
class QLabel;
class QPushButton;

inline constexpr int kVendorProgramId = 30;

// Why a downloaded answer cannot be used ("üres válasz", "HTML oldal", ...),
// or an empty text when it can.
QString VendorAnswerProblem(const QByteArray& answer);

struct UpdateNotice {
    bool show = false;
    QString newest;        // the version offered
    QString description;   // shown to the user
};
// The notice for a version answer ("26.0.0.711|what is new"): shown when its
// build number is above both the accepted version's and the program's own.
UpdateNotice UpdateNoticeFor(const QString& answer, const QString& acceptedVersion);

struct NewsItem {
    int number = 0;        // 0: no news
    QString headline;
    QString text;
};
// "7|headline|text"; an empty, zero or non-numeric first field is no news.
NewsItem NewsFromAnswer(const QString& answer);

// The service addresses from the [Szolgaltato] settings; an empty setting
// gives an empty address (the notice is switched off).
QUrl VersionServiceUrl();
QUrl NewsServiceUrl(int lastSeen);
QUrl NewsDetailsUrl(int number);

// Silencing: the accepted version is written as it came; the seen news
// number only ever rises.
void AcceptVersion(const QString& version);
void AcceptNews(int number);

// The notice the service gives now (show false: none); the news item to
// show (number 0: none). Unreachable services and unusable answers give
// none; the reason of an unusable answer goes to the program's log.
UpdateNotice FetchUpdateNotice();
NewsItem FetchNews();

// One check each: download, decide, show. Nothing is shown when the service
// cannot be reached or its answer is unusable (that goes to the log).
void CheckForUpdate(QWidget* parent);
// CheckNews returns the news window it opened (it frees itself when closed).
class Tfrm_Hirfolyam* CheckNews(QWidget* parent);
// The main window's timers: the version 2 s, the news 10 s after the call.
void StartVendorNotices(QWidget* owner);
// How long a download may take (milliseconds).
inline constexpr int kVendorTimeoutMs = 10000;

class Tfrm_Verziokovetes : public QDialog {
    Q_OBJECT
public:
    Tfrm_Verziokovetes(const UpdateNotice& notice, QWidget* parent = nullptr);
    QLabel* lFejlec;
    QLabel* lSzoveg;
    QCheckBox* cbTobbetNe;
    QPushButton* bOk;
private:
    void ok();
    QString m_newest;
};

class Tfrm_Hirfolyam : public QDialog {
    Q_OBJECT
public:
    Tfrm_Hirfolyam(const NewsItem& news, QWidget* parent = nullptr);
    QLabel* lCim;
    QLabel* lSzoveg;
    QLabel* lLink;
    QCheckBox* cbTobbetNe;
    QPushButton* bOk;
    int number() const { return m_number; }
    // A click on the link: the details page in the web browser.
    void openDetails();
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
private:
    void ok();
    int m_number;
    QUrl m_details;
};
