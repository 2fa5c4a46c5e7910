// Two clerks close the same load at once: two prestacao processes against a
// real Firebird server on 127.0.0.1. Exactly one of them posts; the other
// stops before any posting, and no ledger row is doubled.

#include <QProcess>
#include <QSettings>

#include "Ambiente.h"
#include "ApoioFinalizacao.h"
#include "ApoioMultiCamadas.h"
#include "VexoIBQuery.h"

namespace {

TServidorFirebirdTeste* servidor = nullptr;

class AmbienteServidor : public ::testing::Environment {
public:
    void SetUp() override {
        servidor = new TServidorFirebirdTeste(DiretorioDosTestes() + QStringLiteral("/servidor-firebird"), {});
    }
    void TearDown() override {
        delete servidor;
        servidor = nullptr;
    }
};

const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteServidor);

class TesteFinalizacaoServidor : public TesteFinalizacaoBase {
protected:
    void SetUp() override {
        ASSERT_TRUE(servidor && servidor->Pronto()) << (servidor ? servidor->Erro().toStdString() : "");
        TesteFinalizacaoBase::SetUp();
        // From here on every attachment goes through the server.
        Desligar();
        Configurar(sessao_.AIBQTV(), servidor->NomeBanco(CaminhoHost()));
        Configurar(sessao_.DBSuporte(), servidor->NomeBanco(CaminhoSuporte()));
        Religar();
        QSettings ini(ArquivoConfiguracao(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("StoreDefault"), QStringLiteral("CD TESTE"));
        ini.setValue(QStringLiteral("DBSuporte"), servidor->NomeBanco(CaminhoSuporte()));
        ini.sync();
    }
};

TEST_F(TesteFinalizacaoServidor, DoisProcessosFechamAMesmaCargaSoUmLanca) {
    TiposPadrao();
    rows_->Vendedor(5, QStringLiteral("ANA VENDE"), QStringLiteral("PERCENTUAL"), QStringLiteral("NÃO"));
    rows_->Cliente(1, QStringLiteral("MERCADO A"), QStringLiteral("11.111.111/0001-11"));
    TProdutoTeste produto;
    rows_->Produto(produto);
    Lote(1, 10, 5);
    Lote(2, 10, 5);
    for (int p = 1; p <= 6; ++p) {
        rows_->Pedido(100 + p, 1, 5, 1 + p % 2);
        rows_->Item({100 + p, 1, 10, QStringLiteral("1"), 10, 5, 0});
    }
    // Balance 0: 60 of orders, 60 of entries.
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 30, QStringLiteral("CAIXA"));
    Lancamento(2, 102, QStringLiteral("CHEQUE"), 30, QStringLiteral("RECEBER"), QStringLiteral("1.1.02.01"));
    rows_->Sql(QStringLiteral("update lotes_mestre set total_pedidos = 30"));

    const QStringList args = {QStringLiteral("--db"),     servidor->NomeBanco(CaminhoHost()), QStringLiteral("--cd"),
                              QStringLiteral("CD TESTE"), QStringLiteral("finalizar"),        QStringLiteral("10")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QTV_HOST_DIR"), HostDir());
    env.insert(QStringLiteral("QTV_PASSWORD"), QStringLiteral("masterkey"));
    // A third clerk holds the batches for a moment, so that both programs
    // are past their checks and waiting on the same rows when they go free.
    TVexoIBTransaction trava;
    trava.SetDefaultDatabase(&sessao_.AIBQTV());
    TVexoIBQuery q;
    q.Database = &sessao_.AIBQTV();
    q.Transaction = &trava;
    trava.StartTransaction();
    q.SQL().Add(QStringLiteral("update lotes_mestre set veiculo = veiculo where carregamento = 10"));
    q.ExecSQL();
    QProcess a, b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(QTV_CLI), args);
    }
    EXPECT_FALSE(a.waitForFinished(3000)) << "the first program did not wait on the held batches";
    trava.Rollback();
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        ASSERT_EQ(p->exitStatus(), QProcess::NormalExit);
    }
    const int ca = a.exitCode(), cb = b.exitCode();
    const QString saida = QString::fromUtf8(a.readAllStandardError() + b.readAllStandardError());
    ASSERT_TRUE((ca == 0 && cb == 3) || (ca == 3 && cb == 0)) << ca << " " << cb << " " << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("prestacao: Carregamento já finalizado por outro usuário\n")))
        << saida.toStdString();

    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from caixaempresarial where prest = 10")), 1);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from contas_receber where prest = 10")), 1);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from custo where prest = 10")), 6);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from comissao where lote = 10")), 1);
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status from lotes_mestre")),
              QStringList{QStringLiteral("BAIXADO")});
}

}  // namespace
