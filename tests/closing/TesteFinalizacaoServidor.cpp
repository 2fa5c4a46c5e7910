// Clerks working on the same load at once: prestacao processes against a
// real Firebird server on 127.0.0.1. Of two closings exactly one posts; of
// three restorations exactly one restores; a closing and a restoration leave
// the load either wholly closed or wholly open. The others are refused with
// a Portuguese message and exit code 3, and no ledger row is doubled.

#include <QProcess>
#include <QSettings>
#include <QThread>

#include <memory>
#include <vector>

#include "Ambiente.h"
#include "ApoioFinalizacao.h"
#include "ApoioMultiCamadas.h"
#include "Restauracao.h"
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
    void Restaurar10() {
        TCargaRestaurar c;
        c.carregamento = 10;
        c.dataFechamento = QDate::currentDate();
        c.motorista = QStringLiteral("JOÃO DA SILVA SAURO");
        RestaurarCarregamento(sessao_, c, 0, QStringLiteral("VOLTA PARA A PROXIMA RODADA"), nullptr);
    }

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

// A load of two batches and six orders, balance 0: one cash row, one
// receivable, six cost rows and one commission when closed.
class TesteConcorrencia : public TesteFinalizacaoServidor {
protected:
    void SetUp() override {
        TesteFinalizacaoServidor::SetUp();
        if (HasFatalFailure()) return;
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
        Lancamento(1, 101, QStringLiteral("DINHEIRO"), 30, QStringLiteral("CAIXA"));
        Lancamento(2, 102, QStringLiteral("CHEQUE"), 30, QStringLiteral("RECEBER"), QStringLiteral("1.1.02.01"));
        rows_->Sql(QStringLiteral("update lotes_mestre set total_pedidos = 30"));
    }

    QStringList Args(const QStringList& comando) const {
        return QStringList{QStringLiteral("--db"), servidor->NomeBanco(CaminhoHost()), QStringLiteral("--cd"),
                           QStringLiteral("CD TESTE")} +
               comando;
    }

    // Starts the programs while a third clerk holds the load's batches, so
    // that all of them are past their checks and wait on the same rows when
    // they go free; their exit codes and what they said.
    std::pair<QVector<int>, QString> Juntos(const QVector<QStringList>& comandos, bool segurar = true) {
        QVector<std::pair<QString, QStringList>> programas;
        for (const QStringList& c : comandos) programas.push_back({QStringLiteral(QTV_CLI), c});
        return Juntos(programas, segurar);
    }
    // The same with each program named (prestacao or operacao-teste).
    std::pair<QVector<int>, QString> Juntos(const QVector<std::pair<QString, QStringList>>& comandos,
                                            bool segurar = true) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QTV_HOST_DIR"), HostDir());
        env.insert(QStringLiteral("QTV_PASSWORD"), QStringLiteral("masterkey"));
        TVexoIBTransaction trava;
        trava.SetDefaultDatabase(&sessao_.AIBQTV());
        TVexoIBQuery q;
        q.Database = &sessao_.AIBQTV();
        q.Transaction = &trava;
        if (segurar) {
            trava.StartTransaction();
            q.SQL().Add(QStringLiteral("update lotes_mestre set veiculo = veiculo where carregamento = 10"));
            q.ExecSQL();
        }
        std::vector<std::unique_ptr<QProcess>> processos;
        for (const auto& [programa, c] : comandos) {
            processos.push_back(std::make_unique<QProcess>());
            processos.back()->setProcessEnvironment(env);
            processos.back()->start(programa, Args(c));
        }
        if (segurar) {
            EXPECT_FALSE(processos.front()->waitForFinished(3000)) << "the program did not wait on the held batches";
            trava.Rollback();
        }
        QVector<int> codigos;
        QString saida;
        for (auto& p : processos) {
            EXPECT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            codigos << p->exitCode();
            saida += QString::fromUtf8(p->readAllStandardError());
        }
        return {codigos, saida};
    }

    // The load's rows in the ledgers: all of a closing, or none.
    void LivrosDeUmaFinalizacaoOuNenhuma() {
        const QStringList status = Linhas(QStringLiteral("select distinct status from lotes_mestre"));
        ASSERT_EQ(status.size(), 1) << status.join(QLatin1Char(',')).toStdString();
        const bool fechada = status.first() == QLatin1String("BAIXADO");
        EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from caixaempresarial where prest = 10")), fechada ? 1 : 0);
        EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from contas_receber where prest = 10")), fechada ? 1 : 0);
        EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from custo where prest = 10")), fechada ? 6 : 0);
        EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from comissao where lote = 10")), fechada ? 1 : 0);
        EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from pedidos_mestre where baixado = 'SIM'")),
                  fechada ? 6 : 0);
    }
};

const QStringList FINALIZAR = {QStringLiteral("finalizar"), QStringLiteral("10")};
const QStringList RESTAURAR = {QStringLiteral("restaurar"), QStringLiteral("10"), QStringLiteral("--motivo"),
                               QStringLiteral("CONFERENCIA DO CAIXA")};

TEST_F(TesteConcorrencia, DoisProcessosFechamAMesmaCargaSoUmLanca) {
    const auto [codigos, saida] = Juntos({FINALIZAR, FINALIZAR});
    ASSERT_EQ(codigos.size(), 2);
    ASSERT_TRUE((codigos[0] == 0 && codigos[1] == 3) || (codigos[0] == 3 && codigos[1] == 0))
        << codigos[0] << " " << codigos[1] << " " << saida.toStdString();
    // The loser waited for the winner's batches: it was refused while they
    // were being closed, or found them closed.
    EXPECT_TRUE(saida.contains(QStringLiteral("prestacao: O carregamento está sendo finalizado por outro usuário\n")) ||
                saida.contains(QStringLiteral("prestacao: o carregamento 10 já está finalizado")))
        << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("deadlock"))) << saida.toStdString();
    LivrosDeUmaFinalizacaoOuNenhuma();
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status from lotes_mestre")),
              QStringList{QStringLiteral("BAIXADO")});
}

TEST_F(TesteConcorrencia, TresRestauracoesAoMesmoTempoSoUmaRestaura) {
    ASSERT_EQ(Fechar(10).Fim, TFimFinalizacao::Finalizado);
    const auto [codigos, saida] = Juntos({RESTAURAR, RESTAURAR, RESTAURAR});
    EXPECT_EQ(codigos.count(0), 1) << saida.toStdString();
    EXPECT_EQ(codigos.count(3), 2) << saida.toStdString();
    EXPECT_EQ(saida.count(QStringLiteral("O carregamento está sendo restaurado por outro usuário")) +
                  saida.count(QStringLiteral("outro usuário já o restaurou")) +
                  saida.count(QStringLiteral("não encontrado entre os finalizados")),
              2)
        << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("deadlock"))) << saida.toStdString();
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status, restauracoes from lotes_mestre")),
              QStringList{QStringLiteral("PREST | 1")});
    LivrosDeUmaFinalizacaoOuNenhuma();
}

// A closing and the cancellation of the load's anticipations: both wait on
// the load's batches, one proceeds and the other is refused. Either the load
// is closed with its anticipation still there and no reversing debit, or it
// is open with the anticipation gone, its debit posted and nothing of a
// closing.
TEST_F(TesteConcorrencia, FinalizacaoECancelamentoDaAntecipacaoSoUmPassa) {
    Tipos({TipoAntecipacao()});
    Lancamento(1, 0, QStringLiteral("ANTECIPACAO"), 7, QStringLiteral("CAIXA"));
    const auto [codigos, saida] =
        Juntos({{QStringLiteral(QTV_CLI), FINALIZAR},
                {QStringLiteral(QTV_OPERACAO),
                 {QStringLiteral("cancelar-antecipacao"), QStringLiteral("10"), QStringLiteral("JOÃO DA SILVA SAURO")}}});
    ASSERT_EQ(codigos.size(), 2);
    EXPECT_EQ(codigos.count(0), 1) << saida.toStdString();
    EXPECT_EQ(codigos.count(3), 1) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("por outro usuário")) ||
                saida.contains(QStringLiteral("já está finalizado")))
        << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("deadlock"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("update conflicts"))) << saida.toStdString();
    const QStringList status = Linhas(QStringLiteral("select distinct status from lotes_mestre"));
    ASSERT_EQ(status.size(), 1) << status.join(QLatin1Char(',')).toStdString();
    const bool fechada = status.first() == QLatin1String("BAIXADO");
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from lotes_prest where tipo = 'ANTECIPACAO'")), fechada ? 1 : 0);
    EXPECT_EQ(Linhas(QStringLiteral("select valor from caixaempresarial where prest = 10 and deb_cre = 'DÉBITO'")),
              fechada ? QStringList() : QStringList{QStringLiteral("7.00")});
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from custo where prest = 10")), fechada ? 6 : 0);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from comissao where lote = 10")), fechada ? 1 : 0);
}

// A closing and a restoration of the same load started a moment apart, at a
// few distances: whichever wins, the load ends either closed with all of its
// postings or open with none, never in between.
TEST_F(TesteConcorrencia, FinalizacaoERestauracaoJuntasNuncaDeixamMeioLancado) {
    for (const int atraso : {0, 50, 150, 400}) {
        SCOPED_TRACE(atraso);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QTV_HOST_DIR"), HostDir());
        env.insert(QStringLiteral("QTV_PASSWORD"), QStringLiteral("masterkey"));
        QProcess fecha, restaura;
        for (QProcess* p : {&fecha, &restaura}) p->setProcessEnvironment(env);
        fecha.start(QStringLiteral(QTV_CLI), Args(FINALIZAR));
        QThread::msleep(atraso);
        restaura.start(QStringLiteral(QTV_CLI), Args(RESTAURAR));
        for (QProcess* p : {&fecha, &restaura}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QString erro = QString::fromUtf8(p->readAllStandardError());
            EXPECT_TRUE(p->exitCode() == 0 || p->exitCode() == 3) << p->exitCode() << erro.toStdString();
            EXPECT_FALSE(erro.contains(QStringLiteral("deadlock"))) << erro.toStdString();
        }
        LivrosDeUmaFinalizacaoOuNenhuma();
        // Open again for the next round.
        if (Linhas(QStringLiteral("select distinct status from lotes_mestre")).value(0) == QLatin1String("BAIXADO"))
            Restaurar10();
    }
}

}  // namespace
