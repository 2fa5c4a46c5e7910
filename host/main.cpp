// qtv-host: the host ERP program the settlement module plugs into.
//
//   qtv-host [--db LOCATION] [--user NAME] [--open] [--screenshot FILE] [--clicar BOTAO ...]
//
// The password comes from the log-in dialog or from QTV_PASSWORD, never from
// the command line, where other users of the machine could read it. With
// QTV_PASSWORD set and a user known the dialog is skipped.

#include "Ambiente.h"
#include "Erros.h"
#include "JanelaHost.h"
#include "VexoIBDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qtv-host"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    // Message boxes read "Sim"/"Não" with Qt's own Brazilian translation.
    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&traducaoQt);

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Programa hospedeiro dos módulos QTV"));
    args.addHelpOption();
    args.addOption({QStringLiteral("db"), QStringLiteral("Banco de dados (arquivo ou host/porta:caminho)."),
                    QStringLiteral("local")});
    args.addOption({QStringLiteral("user"), QStringLiteral("Usuário do banco."), QStringLiteral("nome")});
    args.addOption({QStringLiteral("open"), QStringLiteral("Abre o primeiro módulo logo após entrar.")});
    args.addOption({QStringLiteral("screenshot"), QStringLiteral("Salva uma imagem PNG da janela e sai."),
                    QStringLiteral("arquivo")});
    args.addOption({QStringLiteral("clicar"),
                    QStringLiteral("Clica o botão com esse nome no módulo aberto (pode repetir), antes da imagem."),
                    QStringLiteral("nome")});
    args.process(app);

    TCredenciais c;
    c.banco = args.isSet(QStringLiteral("db")) ? args.value(QStringLiteral("db")) : BancoPadrao();
    c.usuario = args.isSet(QStringLiteral("user")) ? args.value(QStringLiteral("user")) : QStringLiteral("SYSDBA");
    const bool senhaNoAmbiente = qEnvironmentVariableIsSet("QTV_PASSWORD");
    c.senha = qEnvironmentVariable("QTV_PASSWORD");

    // Log in: straight through with QTV_PASSWORD, else ask until it works or
    // the user gives up. The log-in attachment stays open until the host
    // ends, after its modules.
    TVexoIBDatabase entrada;
    for (;;) {
        if (!senhaNoAmbiente) {
            TDialogoLogin login(c);
            if (login.exec() != QDialog::Accepted) return 1;
            c = login.Credenciais();
        }
        try {
            EntrarNoBanco(c, entrada);
            break;
        } catch (const EQTVErro& e) {
            if (senhaNoAmbiente) {
                std::fprintf(stderr, "qtv-host: %s\n", e.what());
                return 1;
            }
            QMessageBox::critical(nullptr, QStringLiteral("QTV"), e.Mensagem());
        }
    }

    TJanelaHost janela(ProcurarPlugins(QCoreApplication::applicationDirPath()), c);
    janela.show();
    if (args.isSet(QStringLiteral("open")) || args.isSet(QStringLiteral("screenshot"))) {
        if (!janela.Plugins().empty()) janela.AbrirModulo(janela.Plugins().front());
    }
    // Buttons to press once the module is up, for pictures of a window at work.
    const QStringList cliques = args.values(QStringLiteral("clicar"));
    if (!cliques.isEmpty()) {
        QTimer::singleShot(100, &janela, [&janela, cliques] {
            for (const QString& nome : cliques)
                if (auto* botao = janela.findChild<QAbstractButton*>(nome)) botao->click();
        });
    }
    if (args.isSet(QStringLiteral("screenshot"))) {
        const QString arquivo = args.value(QStringLiteral("screenshot"));
        // Let the window lay itself out and paint once before grabbing.
        QTimer::singleShot(cliques.isEmpty() ? 300 : 1500, &janela, [&janela, arquivo] {
            const bool ok = janela.grab().save(arquivo, "PNG");
            std::fprintf(ok ? stdout : stderr, ok ? "imagem salva em %s\n" : "não foi possível salvar %s\n",
                         qPrintable(arquivo));
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
