#pragma once
// The vendor's notice service on the loopback interface: the version
// service and the news feed answer what the test sets, at the addresses the
// program asks (program identifier and last seen news number in the query);
// anything else gets 404. It records every request.

#include "sim/http_file_server.h"

class VendorServiceSim {
public:
    // The addresses to put into the [Szolgaltato] settings.
    QString versionUrl() const { return m_http.url(QStringLiteral("/verziokovetes.php")); }
    QString newsUrl() const { return m_http.url(QStringLiteral("/hirfolyam.php")); }
    QString detailsUrl() const { return m_http.url(QStringLiteral("/hirek.php")); }

    void setVersionAnswer(const QByteArray& body, int status = 200);
    // The answer to a news question carrying hir=lastSeen.
    void setNewsAnswer(int lastSeen, const QByteArray& body, int status = 200);
    void setDropping(bool on) { m_http.setDropping(on); }
    const QStringList& requests() const { return m_http.requests(); }

private:
    HttpFileServer m_http;
};
