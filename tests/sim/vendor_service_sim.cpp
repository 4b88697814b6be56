#include "sim/vendor_service_sim.h"

void VendorServiceSim::setVersionAnswer(const QByteArray& body, int status)
{
    m_http.serve(QStringLiteral("/verziokovetes.php?prg=30"), body, status);
}

void VendorServiceSim::setNewsAnswer(int lastSeen, const QByteArray& body, int status)
{
    m_http.serve(QStringLiteral("/hirfolyam.php?prg=30&hir=%1").arg(lastSeen), body, status);
}
