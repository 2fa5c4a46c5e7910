#include "FirebirdApi.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <cstdlib>
#include <ibase.h>
#include <unistd.h>

namespace fb {

namespace {

// The engine keeps its lock files in /tmp/firebird. Once the server package is
// installed that directory belongs to the firebird group, and a user outside it
// cannot attach even an embedded database. A private lock directory is enough
// for embedded work: no other process shares our files.
void PrepararDiretorioDeTrava() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK")) return;
    const QString padrao = QStringLiteral("/tmp/firebird");
    QFileInfo info(padrao);
    const bool utilizavel = info.exists() ? (info.isDir() && access(padrao.toLocal8Bit().constData(), W_OK | X_OK) == 0)
                                          : access("/tmp", W_OK) == 0;
    if (utilizavel) return;
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty()) base = QDir::tempPath();
    const QString proprio = base + QStringLiteral("/firebird-%1").arg(getuid());
    QDir().mkpath(proprio);
    qputenv("FIREBIRD_LOCK", proprio.toLocal8Bit());
}

}  // namespace

Firebird::IMaster* Mestre() {
    static Firebird::IMaster* mestre = [] {
        PrepararDiretorioDeTrava();
        return Firebird::fb_get_master_interface();
    }();
    return mestre;
}

Firebird::IUtil* Util() {
    static Firebird::IUtil* util = Mestre()->getUtilInterface();
    return util;
}

void LancarErro(Firebird::IStatus* status) {
    char texto[4096];
    Util()->formatStatus(texto, sizeof texto, status);
    const intptr_t* erros = status->getErrors();
    long long codigo = 0;
    if (erros && erros[0] == isc_arg_gds) codigo = erros[1];
    // isc_sqlcode takes the old status vector layout, which getErrors returns.
    const int sqlCode = erros ? isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(erros)) : 0;
    throw EIBError(QString::fromUtf8(texto).trimmed(), sqlCode, codigo);
}

QDate ParaQDate(ISC_DATE d) {
    unsigned a = 0, m = 0, dia = 0;
    Util()->decodeDate(d, &a, &m, &dia);
    return QDate(int(a), int(m), int(dia));
}

QTime ParaQTime(ISC_TIME t) {
    unsigned h = 0, mi = 0, s = 0, frac = 0;
    Util()->decodeTime(t, &h, &mi, &s, &frac);
    // Fractions are in units of 1/10000 second.
    return QTime(int(h), int(mi), int(s), int(frac / 10));
}

ISC_DATE DeQDate(const QDate& d) {
    return Util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

ISC_TIME DeQTime(const QTime& t) {
    return Util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                              unsigned(t.msec()) * 10);
}

}  // namespace fb
