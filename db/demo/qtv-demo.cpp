// qtv-demo DIR [--loads N] [--seed S] [--force]
//
// Builds demonstration databases and the host directory files in DIR, so the
// module (and qtv-host with QTV_HOST_DIR=DIR) can be tried without the ERP.

#include "Erros.h"
#include "GeradorDemo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qtv-demo"));
    QTextStream saida(stdout);
    QTextStream erro(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Gera bancos de demonstração da Prestação de Contas (dois CDs e o banco de suporte) "
                       "e os arquivos do diretório do host (QTV.ini e TempData)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("Diretório que recebe os bancos e arquivos."));
    const QCommandLineOption cargas(QStringLiteral("loads"),
                                    QStringLiteral("Carregamentos do primeiro CD (o segundo recebe um quinto, de 3 a 500)."),
                                    QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption semente(QStringLiteral("seed"), QStringLiteral("Semente dos dados sorteados."),
                                     QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption forcar(QStringLiteral("force"), QStringLiteral("Recria os bancos que já existem."));
    parser.addOption(cargas);
    parser.addOption(semente);
    parser.addOption(forcar);
    parser.process(app);

    const QStringList posicionais = parser.positionalArguments();
    if (posicionais.size() != 1) {
        erro << "Uso: qtv-demo DIR [--loads N] [--seed S] [--force]\n";
        return 2;
    }
    bool okCargas = false, okSemente = false;
    Demo::TOpcoesDemo opcoes;
    opcoes.diretorio = posicionais.first();
    opcoes.carregamentos = parser.value(cargas).toInt(&okCargas);
    opcoes.semente = parser.value(semente).toUInt(&okSemente);
    opcoes.forcar = parser.isSet(forcar);
    if (!okCargas || opcoes.carregamentos < 1 || !okSemente) {
        erro << "qtv-demo: --loads precisa de um inteiro positivo e --seed de um inteiro sem sinal\n";
        return 2;
    }
    const QString senha = qEnvironmentVariable("QTV_PASSWORD");
    if (!senha.isEmpty()) opcoes.senha = senha;

    try {
        const Demo::TResultadoDemo r = Demo::GerarDemo(opcoes, [&](const QString& texto) {
            saida << texto << '\n';
            saida.flush();
        });
        saida << "\nDemonstração pronta em " << r.diretorio << " (" << r.milissegundos << " ms)\n";
        for (const Demo::TCentroDemo& c : r.centros) {
            int linhas = 0;
            for (int n : c.linhas) linhas += n;
            saida << "  " << c.nome << ": " << c.banco << " - " << c.carregamentos << " carregamentos, "
                  << c.linhas.value(QStringLiteral("lotes_mestre")) << " lotes, "
                  << c.linhas.value(QStringLiteral("pedidos_mestre")) << " pedidos, " << linhas << " linhas\n";
        }
        saida << "  Suporte: " << r.bancoSuporte << '\n'
              << "  Configuração: " << r.arquivoIni << '\n'
              << "  Cache: " << r.pastaCache << " (" << r.arquivosCache.join(QStringLiteral(", ")) << ")\n"
              << "Para usar: QTV_HOST_DIR=" << r.diretorio << " qtv-host\n";
    } catch (const EQTVErro& e) {
        erro << "qtv-demo: " << e.Mensagem() << '\n';
        return 1;
    }
    return 0;
}
