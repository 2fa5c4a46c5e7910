// Two clerks close the same load at once: two prestacao processes against a
// real Firebird server on 127.0.0.1. Exactly one of them posts; the other
// stops before any posting, and no ledger row is doubled.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include "Ambiente.h"
#include "ApoioFinalizacao.h"
#include "ApoioMultiCamadas.h"
#include "GatewayQtv.h"
#include "MemoServidorWeb.h"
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
        rows_.reset();
        suporte_.reset();
        sessao_.AIBQTV().Close();
        sessao_.DBSuporte().Close();
        Configurar(sessao_.AIBQTV(), servidor->NomeBanco(CaminhoHost()));
        Configurar(sessao_.DBSuporte(), servidor->NomeBanco(CaminhoSuporte()));
        sessao_.AIBQTV().Open();
        sessao_.DBSuporte().Open();
        rows_ = std::make_unique<TConstrutor>(sessao_.AIBQTV());
        suporte_ = std::make_unique<TConstrutor>(sessao_.DBSuporte());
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

TEST_F(TesteFinalizacaoServidor, MemosDosClientesGanhamAsLinhasDoCredito) {
    // The memo service of the gateway, on a loopback port of its own.
    TOpcoesGateway opcoes;
    opcoes.Porta = 0;
    opcoes.RaizMemos = Diretorio() + QStringLiteral("/memos");
    opcoes.Registro = [](const QString&) {};
    TGatewayQtv gateway(opcoes);
    gateway.Iniciar();
    sessao_.AIBQTV().VexoMultiTierProps.URLBase = QStringLiteral("http://127.0.0.1:%1").arg(gateway.Porta());

    TiposPadrao();
    rows_->Vendedor(5, QStringLiteral("ANA VENDE"), QStringLiteral("PERCENTUAL"), QStringLiteral("NÃO"));
    rows_->Cliente(1, QStringLiteral("MERCADO A"), QStringLiteral("11.111.111/0001-11"));
    rows_->Cliente(2, QStringLiteral("LOJA B"), QStringLiteral("222.222.222-22"));
    QString resposta;
    GravarMemo(sessao_.AIBQTV(), QStringLiteral("11111111000111"), QStringLiteral("{\\rtf1\\ansi nota antiga\\par }"),
               resposta);
    ASSERT_EQ(resposta, QStringLiteral("Memo gravado"));
    Lote(1, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 1, 10);
    PedidoSimples(102, 2, 5, 1, 1, 1, 10);
    for (const auto& [pedido, valor] : {std::pair{101, 12.5}, std::pair{102, 7.0}}) {
        TLancamentoTeste l;
        l.lote = 1;
        l.pedido = pedido;
        l.tipo = QStringLiteral("CREDITO MEMO");
        l.valor = valor;
        l.descricao = QStringLiteral("CREDITO TROCO");
        l.destino = QStringLiteral("MEMO");
        rows_->Lancamento(l);
    }
    const TResultadoFinalizacao r = Fechar(10);
    ASSERT_EQ(r.Fim, TFimFinalizacao::Finalizado);
    EXPECT_EQ(r.MemosComErro, 0);
    EXPECT_FALSE(QFile::exists(QDir(HostDir()).filePath(QStringLiteral("ErrosMemo.txt"))));

    auto linhas = [](const char* valor) {
        return QStringLiteral(
                   "\\par \n\\par ##### CREDITO TROCO #####\n\\par # CARREGAMENTO: 10\n"
                   "\\par # VALOR: %1\n\\par # USUARIO: SYSDBA\n\\par %2\n\\par \n}")
            .arg(QLatin1String(valor), QString(64, QLatin1Char('#')));
    };
    QString memo, mensagem;
    LerMemo(sessao_.AIBQTV(), QStringLiteral("11.111.111/0001-11"), memo, mensagem);
    ASSERT_EQ(mensagem, QStringLiteral("Memo carregado"));
    EXPECT_EQ(memo, QStringLiteral("{\\rtf1\\ansi nota antiga\\par ") + linhas("12,50"));
    LerMemo(sessao_.AIBQTV(), QStringLiteral("222.222.222-22"), memo, mensagem);
    ASSERT_EQ(mensagem, QStringLiteral("Memo carregado"));
    EXPECT_TRUE(memo.startsWith(QStringLiteral("{\\rtf1"))) << memo.toStdString();
    EXPECT_TRUE(memo.endsWith(linhas("7,00"))) << memo.toStdString();
}
}  // namespace
