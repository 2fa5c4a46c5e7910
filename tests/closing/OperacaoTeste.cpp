// A program that runs one money operation of the module on the databases it
// is given, for the tests that kill a process in the middle of one:
//   operacao-teste --db HOST --cd CENTRO cancelar-antecipacao CARGA MOTORISTA
// It connects as prestacao does, so a test runs both the same way: the host
// directory is QTV_HOST_DIR, the support database is the one its QTV.ini
// names, both connections follow its multi-tier settings (WebServerActive,
// URLBase: then every statement goes through the gateway), and the password
// is QTV_PASSWORD. Exit 0 when the operation committed, 3 when it was
// refused before it changed anything.

#include <QCoreApplication>
#include <cstdio>

#include "Antecipacao.h"
#include "Erros.h"
#include "Operacao.h"
#include "Sessao.h"
#include "VexoIBDatabase.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 8 || a.at(1) != QLatin1String("--db") || a.at(3) != QLatin1String("--cd") ||
        a.at(5) != QLatin1String("cancelar-antecipacao") || !qEnvironmentVariableIsSet("QTV_PASSWORD")) {
        std::fprintf(stderr,
                     "uso: QTV_PASSWORD=SENHA operacao-teste --db HOST --cd CENTRO cancelar-antecipacao CARGA "
                     "MOTORISTA\n");
        return 2;
    }
    try {
        TSessao s;
        s.ConectarHost(a.at(2), QStringLiteral("SYSDBA"), qEnvironmentVariable("QTV_PASSWORD"));
        s.DefinirCentro(a.at(4));
        s.ConectarSuporte();
        CancelarAntecipacoes(s, a.at(6).toInt(), a.at(7));
    } catch (const EOperacaoRecusada& e) {
        // Refused before it changed anything, as prestacao's exit code 3.
        std::fprintf(stderr, "%s\n", e.Mensagem().toUtf8().constData());
        return 3;
    } catch (const EQTVErro& e) {
        std::fprintf(stderr, "%s\n", e.Mensagem().toUtf8().constData());
        return 1;
    }
    return 0;
}
