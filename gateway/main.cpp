// qtv-webserver: the multi-tier gateway program (GatewayQtv.h says what it
// serves). It runs until SIGINT or SIGTERM.

#include "GatewayQtv.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv) {
    // The signals are waited for on this thread only; the server's threads
    // inherit the blocked mask and never see them.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

    QCoreApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    if (argumentos.contains(QStringLiteral("--help")) || argumentos.contains(QStringLiteral("-h"))) {
        std::fputs(AjudaGateway().toLocal8Bit().constData(), stdout);
        return 0;
    }
    TOpcoesGateway opcoes;
    QString erro;
    if (!LerOpcoesGateway(argumentos, opcoes, erro)) {
        std::fprintf(stderr, "qtv-webserver: %s\n\n%s", erro.toLocal8Bit().constData(),
                     AjudaGateway().toLocal8Bit().constData());
        return 2;
    }
    try {
        TGatewayQtv gateway(opcoes);
        gateway.Iniciar();
        int sinal = 0;
        sigwait(&sinais, &sinal);
        std::fprintf(stderr, "qtv-webserver: encerrando (sinal %d)\n", sinal);
        gateway.Parar();
    } catch (const EQTVErro& e) {
        std::fprintf(stderr, "qtv-webserver: %s\n", e.Mensagem().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
