// The fixed reports in batch, as month-end scripts run them: prestacao
// writes the PDF and the spreadsheet, and the PDF's text is the committed
// reference.

#include "AjudaRelatorios.h"
#include "CargaExemplo.h"
#include "FixtureBanco.h"
#include "Referencias.h"

#include <QFile>
#include <QProcess>

namespace {

struct Saida {
    int codigo = -1;
    QString texto;
    QString erro;
};

class TesteRelatoriosCli : public BancoDeTeste {
protected:
    void SetUp() override {
        BancoDeTeste::SetUp();
        // The tool opens the file itself: this process lets go of it first.
        TVexoIBDatabase db;
        Configurar(db, CaminhoHost());
        db.Open();
        TConstrutor c(db);
        MontarCargaExemplo(c);
    }

    Saida Prestacao(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(QTV_CLI),
                QStringList{QStringLiteral("--db"), CaminhoHost(), QStringLiteral("--cd"), QStringLiteral("CD TESTE")} +
                    args);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Runs a report command into a PDF and an .xlsx and returns the PDF's text.
    QString Relatorio(const QStringList& args, Saida* saida = nullptr) {
        const QString pdf = Diretorio() + QStringLiteral("/r.pdf");
        const QString xlsx = Diretorio() + QStringLiteral("/r.xlsx");
        QFile::remove(pdf);
        QFile::remove(xlsx);
        const Saida s = Prestacao(args + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), xlsx});
        EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
        QFile planilha(xlsx);
        EXPECT_TRUE(planilha.open(QIODevice::ReadOnly) && planilha.read(2) == QByteArray("PK")) << "an .xlsx is a zip";
        if (saida) *saida = s;
        return TextoDoPdf(pdf);
    }
};

TEST_F(TesteRelatoriosCli, EspelhoDoCarregamento) {
    Saida s;
    CompararComReferencia(Relatorio({QStringLiteral("espelho"), QStringLiteral("500")}, &s),
                          QStringLiteral("espelho.txt"));
    // The summary goes to standard output too, for the script's log.
    EXPECT_TRUE(s.texto.contains(QStringLiteral("Total da Venda: 100,00"))) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QStringLiteral("CTF: 15,00"))) << s.texto.toStdString();
}

TEST_F(TesteRelatoriosCli, ComissoesDoRepresentanteEDoSupervisor) {
    CompararComReferencia(Relatorio({QStringLiteral("comissao-representante"), QStringLiteral("--carregamento"),
                                     QStringLiteral("500"), QStringLiteral("--representante"), QStringLiteral("12")}),
                          QStringLiteral("comissao_carregamento.txt"));
    CompararComReferencia(
        Relatorio({QStringLiteral("comissao-representante"), QStringLiteral("--de"), QStringLiteral("01/12/2026"),
                   QStringLiteral("--ate"), QStringLiteral("31/12/2026"), QStringLiteral("--representante"),
                   QStringLiteral("7")}),
        QStringLiteral("comissao_periodo.txt"));
    // A representative without orders prints zeros.
    CompararComReferencia(
        Relatorio({QStringLiteral("comissao-representante"), QStringLiteral("--de"), QStringLiteral("01/12/2026"),
                   QStringLiteral("--ate"), QStringLiteral("31/12/2026"), QStringLiteral("--representante"),
                   QStringLiteral("30")}),
        QStringLiteral("comissao_sem_pedidos.txt"));
    CompararComReferencia(
        Relatorio({QStringLiteral("comissao-supervisor"), QStringLiteral("--supervisor"), QStringLiteral("30"),
                   QStringLiteral("--representante"), QStringLiteral("12"), QStringLiteral("--de"),
                   QStringLiteral("01/12/2026"), QStringLiteral("--ate"), QStringLiteral("31/12/2026")}),
        QStringLiteral("comissao_supervisor.txt"));
}

TEST_F(TesteRelatoriosCli, UsoErradoSaiComCodigoDois) {
    struct Caso {
        QStringList args;
        const char* trecho;
    };
    const Caso casos[] = {
        {{"espelho"}, "informe o número"},
        {{"espelho", "999"}, "999"},
        {{"espelho", "500", "--status", "ABERTO"}, "status desconhecido"},
        {{"comissao-representante", "--carregamento", "500"}, "--representante"},
        {{"comissao-representante", "--carregamento", "500", "--de", "01/12/2026", "--representante", "12"},
         "não ambos"},
        {{"comissao-representante", "--de", "01/12/2026", "--ate", "32/12/2026", "--representante", "12"},
         "data inválida"},
        {{"comissao-representante", "--de", "01/12/2026", "--ate", "31/12/2026", "--representante", "99"}, "99"},
        {{"comissao-supervisor", "--supervisor", "30", "--de", "01/12/2026", "--ate", "31/12/2026"}, "--representante"},
    };
    for (const Caso& c : casos) {
        const Saida s = Prestacao(c.args);
        EXPECT_EQ(s.codigo, 2) << c.args.join(' ').toStdString() << ": " << s.erro.toStdString();
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(c.trecho))) << s.erro.toStdString();
        EXPECT_EQ(s.erro.count(QLatin1Char('\n')), 1) << s.erro.toStdString();
    }
}

}  // namespace
