// prestacao as a script uses it: its exit codes, its messages, and the same
// rows and totals the window's logic gives.

#include "Carregamentos.h"
#include "Comando.h"
#include "FixtureBanco.h"
#include "VexoIBQuery.h"

#include <QFile>
#include <QProcess>

namespace {

struct Resultado {
    int codigo = -1;
    QString saida;
    QString erro;
};

Resultado Rodar(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QTV_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class TesteCli : public BancoDeTeste {
protected:
    void SetUp() override {
        BancoDeTeste::SetUp();
        TVexoIBDatabase db;
        Configurar(db, CaminhoHost());
        db.Open();
        db.ExecutarDireto(QStringLiteral(
            "insert into lotes_mestre (numero, carregamento, status, data_chegada, motorista, total_pedidos,"
            " vale_viagem) values (1, 77, 'PREST', '2026-12-20', 'JOÃO D''ÁVILA', 1234.5, 100)"));
        db.ExecutarDireto(QStringLiteral(
            "insert into lotes_prest (lote, tipo, valor, escopo) values (1, 'DINHEIRO', 1000, 'P')"));
        // The file is closed again when this process has no attachment left,
        // so the tool (another process) can open it.
    }
    QStringList Base() const { return {QStringLiteral("--db"), CaminhoHost()}; }
};

TEST_F(TesteCli, EntradaRuimSaiComCodigoDoisEUmaLinha) {
    struct Caso {
        QStringList args;
        const char* trecho;
    };
    const Caso casos[] = {
        {{"carregamentos", "--status", "PREST", "--de", "31/02/2026", "--ate", "01/03/2026"}, "data inválida"},
        {{"carregamentos", "--status", "PREST", "--carregamento", "12A"}, "12A"},
        {{"carregamentos", "--status", "ABERTO", "--carregamento", "1"}, "status desconhecido"},
        {{"carregamentos", "--status", "PREST"}, "--de"},
        {{"carregamentos", "--status", "PREST", "--de", "01/12/2026", "--ate", "31/12/2026", "--extra"}, "--extra"},
        {{"voar"}, "comando desconhecido"},
        {{"saldos", "X1"}, "X1"},
        {{"saldos"}, "informe o número"},
        {{"comissoes", "77", "--status", "FECHADO"}, "status desconhecido"},
    };
    for (const Caso& c : casos) {
        const Resultado r = Rodar(Base() + c.args);
        EXPECT_EQ(r.codigo, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.trecho))) << r.erro.toStdString();
        EXPECT_EQ(r.erro.count(QLatin1Char('\n')), 1) << "one line: " << r.erro.toStdString();
        EXPECT_TRUE(r.saida.isEmpty());
    }
}

TEST_F(TesteCli, ErroDoBancoSaiComCodigoUm) {
    const Resultado r = Rodar({QStringLiteral("--db"), Diretorio() + QStringLiteral("/nenhum.fdb"),
                               QStringLiteral("carregamentos"), QStringLiteral("--carregamento"), QStringLiteral("1")});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("nenhum.fdb"))) << r.erro.toStdString();
}

TEST_F(TesteCli, MesmasLinhasETotaisDaJanela) {
    const Resultado r = Rodar(Base() + QStringList{"carregamentos", "--status", "PREST", "--de", "01/12/2026", "--ate",
                                                   "31/12/2026", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    const QStringList linhas = r.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3) << r.saida.toStdString();
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("N. Carreg.;Data Saída;Data Chegada;Motorista;")));
    const QStringList valores = linhas[1].split(QLatin1Char(';'));
    EXPECT_EQ(valores[0], QStringLiteral("77"));
    EXPECT_EQ(valores[2], QStringLiteral("20/12/2026"));
    EXPECT_EQ(valores[3], QStringLiteral("JOÃO D'ÁVILA"));
    EXPECT_EQ(valores[6], QStringLiteral("1.234,50"));
    EXPECT_EQ(valores[10], QStringLiteral("-334,50"));

    // The window's logic on the same data gives the same totals line.
    TVexoIBDatabase db;
    Configurar(db, CaminhoHost());
    TComando comando(db);
    TVexoIBQuery& q = comando.Query();
    TQTVAppDataSet lista;
    DefinirCamposCarregamentos(lista);
    lista.CreateDataSet();
    TFiltroCarregamentos f;
    f.de = QDate(2026, 12, 1);
    f.ate = QDate(2026, 12, 31);
    EXPECT_EQ(linhas[2], TextoTotais(ConsultarCarregamentos(q, f, lista)));
    EXPECT_EQ(linhas[2], QStringLiteral("Bruto: 1.234,50 | Dev: 0,00 | Líq: 1.234,50 | Fat: 0,00"));
}

TEST_F(TesteCli, ListaEmPdfEPlanilha) {
    const QString pdf = Diretorio() + QStringLiteral("/lista.pdf");
    const QString xlsx = Diretorio() + QStringLiteral("/lista.xlsx");
    const Resultado r = Rodar(Base() + QStringList{"carregamentos", "--status", "PREST", "--de", "01/12/2026", "--ate",
                                                   "31/12/2026", "--pdf", pdf, "--xlsx", xlsx});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString conteudo = QString::fromUtf8(texto.readAllStandardOutput());
    for (const char* trecho : {"Prestação de Contas", "Data Chegada: 01/12/2026 até 31/12/2026 - Status: PREST",
                               "JOÃO D'ÁVILA", "1.234,50", "Página 1"})
        EXPECT_TRUE(conteudo.contains(QString::fromUtf8(trecho))) << trecho << "\n" << conteudo.toStdString();
    QFile planilha(xlsx);
    ASSERT_TRUE(planilha.open(QIODevice::ReadOnly));
    EXPECT_EQ(planilha.read(2), QByteArray("PK")) << "an .xlsx is a zip package";
}

TEST_F(TesteCli, AbaDeSaldosComSeuRotulo) {
    const Resultado r = Rodar(Base() + QStringList{"saldos", "77", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    const QStringList linhas = r.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas.first().startsWith(QStringLiteral("Cód. Cliente;Nome/Razão Social;"))) << r.saida.toStdString();
    EXPECT_TRUE(linhas.last().contains(QStringLiteral("Saldo: "))) << r.saida.toStdString();
}

}  // namespace
