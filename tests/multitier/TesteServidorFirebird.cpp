// Passwords are checked: the gateway reaches the databases through a real
// Firebird server (started here on 127.0.0.1 with a private configuration)
// and attaches as the user of each request, so a wrong password is refused
// by the server itself. Without --trust-local-users no local file is opened.

#include "ApoioMultiCamadas.h"
#include "FixtureBanco.h"

#include "Cache.h"
#include "ClienteHttp.h"
#include "Comando.h"

#include "GatewayQtv.h"
#include "MemoRtf.h"
#include "MemoServidorWeb.h"
#include "ServidorWeb.h"
#include "VexoIBQuery.h"

#include <QDir>
#include <QElapsedTimer>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// One server for the whole program: starting it costs about a second.
TServidorFirebirdTeste* servidor = nullptr;

class AmbienteServidor : public ::testing::Environment {
public:
    void SetUp() override {
        servidor = new TServidorFirebirdTeste(DiretorioDosTestes() + QStringLiteral("/servidor-firebird"),
                                              {QStringLiteral("CAIXA=Caixa#2024")});
    }
    void TearDown() override {
        delete servidor;
        servidor = nullptr;
    }
};

const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteServidor);

class TesteServidorFirebird : public BancoDeTeste {
protected:
    void SetUp() override {
        ASSERT_TRUE(servidor && servidor->Pronto()) << (servidor ? servidor->Erro().toStdString() : "");
        BancoDeTeste::SetUp();
        opcoes.Porta = 0;
        opcoes.Servidor.Host = QStringLiteral("127.0.0.1");
        opcoes.Servidor.Porta = servidor->Porta();
        gateway = std::make_unique<TGatewayQtv>(opcoes);
        gateway->Iniciar();
    }

    void Conectar(TVexoIBDatabase& db, const QString& usuario, const QString& senha, bool validar = true) {
        Configurar(db, servidor->NomeBanco(CaminhoHost()), usuario, senha);
        db.VexoMultiTierProps.Active = true;
        db.VexoMultiTierProps.URLBase = QStringLiteral("http://127.0.0.1:%1").arg(gateway->Porta());
        db.AlwaysConnected = validar;
        db.Open();
    }

    // A gateway with the options changed by the test.
    void NovoGateway() {
        gateway.reset();
        gateway = std::make_unique<TGatewayQtv>(opcoes);
        gateway->Iniciar();
    }

    QString Banco() const { return servidor->NomeBanco(CaminhoHost()); }

    // One post to the gateway by hand, on a client of its own.
    TRespostaHttp Postar(const QString& operacao, const TCamposFormulario& campos) {
        TClienteHttp c;
        return c.Postar(QStringLiteral("http://127.0.0.1:%1/iqtvwebserver.dll/%2").arg(gateway->Porta()).arg(operacao),
                        campos);
    }
    static TCamposFormulario Campos(const QString& banco, const QString& usuario, const QString& senha,
                                    const TCamposFormulario& mais = {}) {
        TCamposFormulario c{
            {QStringLiteral("db"), banco}, {QStringLiteral("u"), usuario}, {QStringLiteral("p"), senha}};
        c += mais;
        return c;
    }
    TCamposFormulario Sysdba(const TCamposFormulario& mais = {}) const {
        return Campos(Banco(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), mais);
    }

    // The rows of the test's table, read directly on the server.
    int Linhas(const QString& banco = QString()) {
        TVexoIBDatabase db;
        Configurar(db, banco.isEmpty() ? Banco() : banco);
        db.Open();
        return ConsultarInteiro(db, QStringLiteral("select count(*) from movimento_teste"));
    }
    void CriarTabela(const QString& banco = QString()) {
        TVexoIBDatabase db;
        Configurar(db, banco.isEmpty() ? Banco() : banco);
        db.Open();
        db.ExecutarDireto(QStringLiteral("create table movimento_teste (id integer, valor double precision)"));
        db.ExecutarDireto(QStringLiteral("grant all on movimento_teste to public"));
    }

    TOpcoesGateway opcoes;
    std::unique_ptr<TGatewayQtv> gateway;
};

TEST_F(TesteServidorFirebird, LoginConfereASenhaNoServidor) {
    QStringList caixas;
    TSubstituirAvisosServidorWeb avisos({{}, {}, [&](const QString& t) { caixas << t; }});
    struct {
        const char* nome;
        QString usuario;
        QString senha;
        bool conectado;
    } const casos[] = {
        {"sysdba", QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), true},
        {"caixa", QStringLiteral("caixa"), QStringLiteral("Caixa#2024"), true},
        {"senha_errada", QStringLiteral("CAIXA"), QStringLiteral("caixa#2024"), false},
        {"usuario_desconhecido", QStringLiteral("FULANO"), QStringLiteral("x"), false},
        {"senha_vazia", QStringLiteral("SYSDBA"), QString(), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        caixas.clear();
        TVexoIBDatabase db;
        Conectar(db, c.usuario, c.senha);
        EXPECT_EQ(db.Connected(), c.conectado);
        if (c.conectado)
            EXPECT_TRUE(caixas.isEmpty());
        else
            EXPECT_EQ(caixas, QStringList{QStringLiteral("Não foi possível conectar. Usuário/Senha inválidos\nfalse")});
    }
}

TEST_F(TesteServidorFirebird, ComandosRodamComoOUsuarioDoPedido) {
    TVexoIBDatabase db;
    Conectar(db, QStringLiteral("CAIXA"), QStringLiteral("Caixa#2024"));
    TVexoIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    TVexoIBQuery q;
    q.Database = &db;
    q.Transaction = &tr;
    q.SQL().Add(QStringLiteral("select current_user as usuario from rdb$database"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("USUARIO")).AsString().trimmed(), QStringLiteral("CAIXA"));

    // A statement with a wrong password fails on the server even when the
    // connection never asked (AlwaysConnected false).
    TVexoIBDatabase semLogin;
    Conectar(semLogin, QStringLiteral("CAIXA"), QStringLiteral("errada"), false);
    EXPECT_TRUE(semLogin.Connected());
    TVexoIBQuery q2;
    q2.Database = &semLogin;
    q2.SQL().Add(QStringLiteral("select 1 from rdb$database"));
    try {
        q2.Open();
        ADD_FAILURE() << "rodou com a senha errada";
    } catch (const EDatabaseError& e) {
        // The gateway answers in Portuguese and names the user; Firebird's
        // English stays in its log.
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Senha recusada pelo servidor 127.0.0.1/")) &&
                    e.Mensagem().contains(QStringLiteral("para o usuário CAIXA")))
            << e.what();
    }
}

TEST_F(TesteServidorFirebird, ArquivoLocalEOutroServidorSaoRecusadosSemConfiarEmUsuariosLocais) {
    QStringList caixas;
    TSubstituirAvisosServidorWeb avisos({{}, {}, [&](const QString& t) { caixas << t; }});
    for (const QString& banco :
         {CaminhoHost(), QStringLiteral("127.0.0.1/%1:%2").arg(servidor->Porta() + 1).arg(CaminhoHost())}) {
        SCOPED_TRACE(banco.toStdString());
        TVexoIBDatabase db;
        Configurar(db, banco);
        db.VexoMultiTierProps.Active = true;
        db.VexoMultiTierProps.URLBase = QStringLiteral("http://127.0.0.1:%1").arg(gateway->Porta());
        db.AlwaysConnected = true;
        // The refusal is the gateway's own error, not a wrong password.
        EXPECT_THROW(db.Open(), EDatabaseError);
        EXPECT_FALSE(db.Connected());
    }
    EXPECT_TRUE(caixas.isEmpty());
}

TEST_F(TesteServidorFirebird, MemosSoComUsuarioESenhaQueOServidorAceita) {
    gateway.reset();
    opcoes.RaizMemos = Diretorio() + QStringLiteral("/memos");
    gateway = std::make_unique<TGatewayQtv>(opcoes);
    gateway->Iniciar();
    const QByteArray antes = qgetenv("QTV_HOST_DIR");
    qputenv("QTV_HOST_DIR", Diretorio().toLocal8Bit());
    struct Restaurar {
        QByteArray v;
        ~Restaurar() { qputenv("QTV_HOST_DIR", v); }
    } restaurar{antes};

    struct {
        const char* nome;
        QString usuario;
        QString senha;
        bool aceito;
    } const casos[] = {
        {"caixa", QStringLiteral("CAIXA"), QStringLiteral("Caixa#2024"), true},
        {"senha_errada", QStringLiteral("CAIXA"), QStringLiteral("errada"), false},
        {"sem_senha", QStringLiteral("CAIXA"), QString(), false},
        {"usuario_desconhecido", QStringLiteral("FULANO"), QStringLiteral("x"), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TVexoIBDatabase db;
        Conectar(db, c.usuario, c.senha, false);
        QString resposta;
        try {
            TMemoRico memo;
            memo.AcrescentarLinha(QLatin1String(c.nome));
            GravarMemo(db, QStringLiteral("111"), memo, resposta);
            EXPECT_TRUE(c.aceito) << "gravou";
            EXPECT_EQ(resposta, QStringLiteral("Memo gravado"));
        } catch (const EQTVErro& e) {
            EXPECT_FALSE(c.aceito) << e.what();
            EXPECT_EQ(e.Mensagem(), QStringLiteral("Usuário/Senha inválidos para o serviço de memos"));
        }
        TMemoRico lido;
        lido.AcrescentarLinha(QStringLiteral("intacto"));
        QString mensagem;
        LerMemo(db, QStringLiteral("111"), lido, mensagem);
        if (c.aceito) {
            EXPECT_EQ(mensagem, QStringLiteral("Memo carregado"));
            EXPECT_EQ(lido.TextoSimples(), QStringLiteral("caixa"));
        } else {
            EXPECT_EQ(mensagem, QStringLiteral("Memo não carregado: Usuário/Senha inválidos para o serviço de memos"));
            EXPECT_EQ(lido.TextoSimples(), QStringLiteral("intacto"));
        }
    }
}

// The gateway keeps one attachment per set of credentials and uses it
// again; a new user, or a new password, is a set of its own, and a refused
// one never gets in.
TEST_F(TesteServidorFirebird, AnexosFicamAbertosEntrePedidosPorCredencial) {
    auto selecionar = [&](const QString& usuario, const QString& senha, int vezes) {
        TVexoIBDatabase db;
        Conectar(db, usuario, senha);
        TComando c(db);
        for (int i = 0; i < vezes; ++i) EXPECT_EQ(c.Inteiro(QStringLiteral("select %1 from rdb$database").arg(i)), i);
    };
    selecionar(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), 20);
    EXPECT_EQ(gateway->AnexosCriados(), 1);
    // Another user has attachments of his own, reused as well; the user
    // name is Firebird's, whatever its case.
    selecionar(QStringLiteral("caixa"), QStringLiteral("Caixa#2024"), 1);
    const long long comCaixa = gateway->AnexosCriados();
    EXPECT_GE(comCaixa, 2);
    selecionar(QStringLiteral("caixa"), QStringLiteral("Caixa#2024"), 4);
    selecionar(QStringLiteral("CAIXA"), QStringLiteral("Caixa#2024"), 5);
    EXPECT_EQ(gateway->AnexosCriados(), comCaixa);

    // A wrong password is not the pooled attachment's: the server decides.
    const TRespostaHttp errada =
        Postar(QStringLiteral("sql"), Campos(Banco(), QStringLiteral("SYSDBA"), QStringLiteral("Masterkey"),
                                             {{QStringLiteral("q"), QStringLiteral("select 1 from rdb$database")}}));
    // The server's refusal, answered in Portuguese (Firebird's text goes to
    // the gateway's log).
    EXPECT_TRUE(MensagemDaPaginaDeErro(QString::fromUtf8(errada.Corpo))
                    .startsWith(QStringLiteral("Senha recusada pelo servidor 127.0.0.1/")))
        << errada.Corpo.toStdString();
    EXPECT_EQ(gateway->AnexosCriados(), comCaixa);
    EXPECT_EQ(
        Postar(QStringLiteral("login"), Campos(Banco(), QStringLiteral("SYSDBA"), QStringLiteral("Masterkey"))).Corpo,
        "false");

    EXPECT_EQ(gateway->AnexosAbertos(), 2);

    // Idle ones close after their time; the next request opens a new one.
    opcoes.AnexoOciosoMs = 300;
    NovoGateway();
    selecionar(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), 1);
    EXPECT_EQ(gateway->AnexosAbertos(), 1);
    QElapsedTimer t;
    t.start();
    while (gateway->AnexosAbertos() > 0 && t.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(gateway->AnexosAbertos(), 0);
    selecionar(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), 1);
    EXPECT_EQ(gateway->AnexosCriados(), 2);
}

// The module's own calls: StartTransaction on a connection in multi-tier
// mode opens a transaction on the gateway, the statements of its queries run
// in it, and Commit or Rollback decide all of them at once.
TEST_F(TesteServidorFirebird, TransacaoPeloGatewayConfirmaOuDesfazTudo) {
    CriarTabela();
    TVexoIBDatabase db;
    Conectar(db, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    TVexoIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    TVexoIBQuery q;
    q.Database = &db;
    q.Transaction = &tr;
    auto inserir = [&](int id) {
        q.Close();
        q.SQL().Clear();
        q.SQL().Add(QStringLiteral("insert into movimento_teste values (:xid, :xvalor)"));
        q.Params(0).SetAsInteger(id);
        q.Params(1).SetAsFloat(id * 1.5);
        q.ExecSQL();
    };
    auto contarNaTransacao = [&]() {
        q.Close();
        q.SQL().Clear();
        q.SQL().Add(QStringLiteral("select count(*) as n from movimento_teste"));
        q.Open();
        return q.FieldByName(QStringLiteral("N")).AsInteger();
    };

    EXPECT_FALSE(tr.Active());
    tr.StartTransaction();
    EXPECT_TRUE(tr.Active());
    EXPECT_EQ(gateway->TransacoesAbertas(), 1);
    inserir(1);
    inserir(2);
    EXPECT_EQ(contarNaTransacao(), 2);  // its own writes
    EXPECT_EQ(Linhas(), 0);             // nobody else's yet
    tr.Commit();
    EXPECT_FALSE(tr.Active());
    EXPECT_EQ(Linhas(), 2);
    EXPECT_EQ(gateway->TransacoesAbertas(), 0);

    // Rolled back: by Rollback, and by the idiom's restart.
    for (const bool pelaRestauracao : {false, true}) {
        SCOPED_TRACE(pelaRestauracao);
        tr.StartTransaction();
        inserir(3);
        EXPECT_EQ(contarNaTransacao(), 3);
        if (pelaRestauracao)
            tr.SetActive(false);
        else
            tr.Rollback();
        EXPECT_FALSE(tr.Active());
        EXPECT_EQ(Linhas(), 2);
    }

    // A failing statement leaves the transaction open for the caller to
    // decide; what ran before it is still there until then.
    tr.StartTransaction();
    inserir(4);
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("insert into tabela_que_nao_existe values (1)"));
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
    EXPECT_EQ(contarNaTransacao(), 3);
    tr.Rollback();
    EXPECT_EQ(Linhas(), 2);

    // Outside a transaction every statement commits alone, as always.
    TComando c(db);
    EXPECT_EQ(c.Executar(QStringLiteral("insert into movimento_teste values (5, 1)")), 1);
    EXPECT_EQ(Linhas(), 3);
    EXPECT_EQ(gateway->TransacoesAbertas(), 0);
    // A transaction left running when its object goes is rolled back.
    {
        TVexoIBTransaction solta;
        solta.SetDefaultDatabase(&db);
        solta.StartTransaction();
        EXPECT_EQ(gateway->TransacoesAbertas(), 1);
    }
    EXPECT_EQ(gateway->TransacoesAbertas(), 0);
}

// What a token is worth: only with the credentials that opened it, whatever
// HTTP connection it comes on, until it ends or idles past its time-out;
// and only so many open at once, per user and in all.
TEST_F(TesteServidorFirebird, RegrasDasTransacoesHttp) {
    CriarTabela();
    opcoes.PrazoTransacaoMs = 700;
    opcoes.TransacoesPorUsuario = 2;
    opcoes.TransacoesTotal = 3;
    NovoGateway();
    const QString caixa = QStringLiteral("Caixa#2024");
    auto abrir = [&](const TCamposFormulario& campos) {
        const TRespostaHttp r = Postar(QStringLiteral("begin"), campos);
        return QString::fromUtf8(r.Corpo).trimmed();
    };
    auto sql = [&](const TCamposFormulario& credenciais, const QString& token, const QString& comando) {
        TCamposFormulario c = credenciais;
        c.append({QStringLiteral("q"), comando});
        c.append({QStringLiteral("t"), token});
        return Postar(QStringLiteral("sql"), c);
    };
    const QString t1 = abrir(Sysdba());
    ASSERT_EQ(t1.size(), 32) << t1.toStdString();
    ASSERT_EQ(sql(Sysdba(), t1, QStringLiteral("insert into movimento_teste values (1, 1)")).Corpo, "1");

    struct {
        const char* nome;
        TCamposFormulario credenciais;
    } const estranhos[] = {
        {"outro_usuario", Campos(Banco(), QStringLiteral("CAIXA"), caixa)},
        {"outra_senha", Campos(Banco(), QStringLiteral("SYSDBA"), QStringLiteral("masterkeY"))},
        {"outro_banco",
         Campos(servidor->NomeBanco(CaminhoSuporte()), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"))},
    };
    for (const auto& e : estranhos) {
        SCOPED_TRACE(e.nome);
        const TRespostaHttp r = sql(e.credenciais, t1, QStringLiteral("insert into movimento_teste values (9, 9)"));
        EXPECT_EQ(r.Status, 403);
        EXPECT_EQ(MensagemDaPaginaDeErro(QString::fromUtf8(r.Corpo)),
                  QStringLiteral("Transação desconhecida neste servidor web"));
        const TRespostaHttp fim =
            Postar(QStringLiteral("commit"), e.credenciais + TCamposFormulario{{QStringLiteral("t"), t1}});
        EXPECT_EQ(fim.Status, 403);
    }
    // Each post above came on a connection of its own, and the
    // transaction is still there, with its one row.
    EXPECT_EQ(sql(Sysdba(), t1, QStringLiteral("select count(*) as n from movimento_teste")).Status, 200);
    EXPECT_TRUE(sql(Sysdba(), t1, QStringLiteral("select count(*) as n from movimento_teste")).Corpo.contains("1"));
    EXPECT_EQ(Linhas(), 0);

    // Bounds: two per user, three in all.
    const QString t2 = abrir(Sysdba());
    EXPECT_EQ(t2.size(), 32);
    const TRespostaHttp terceira = Postar(QStringLiteral("begin"), Sysdba());
    EXPECT_EQ(terceira.Status, 503);
    EXPECT_TRUE(
        MensagemDaPaginaDeErro(QString::fromUtf8(terceira.Corpo)).contains(QStringLiteral("2 transações abertas")));
    const QString t3 = abrir(Campos(Banco(), QStringLiteral("CAIXA"), caixa));
    EXPECT_EQ(t3.size(), 32);
    EXPECT_EQ(Postar(QStringLiteral("begin"), Campos(Banco(), QStringLiteral("CAIXA"), caixa)).Status, 503);

    // Ended is ended.
    EXPECT_EQ(Postar(QStringLiteral("commit"), Sysdba({{QStringLiteral("t"), t2}})).Corpo, "true");
    const TRespostaHttp outra = Postar(QStringLiteral("commit"), Sysdba({{QStringLiteral("t"), t2}}));
    EXPECT_EQ(outra.Status, 403);
    EXPECT_EQ(MensagemDaPaginaDeErro(QString::fromUtf8(outra.Corpo)), QStringLiteral("Transação já confirmada"));
    EXPECT_EQ(
        Postar(QStringLiteral("rollback"), Campos(Banco(), QStringLiteral("CAIXA"), caixa, {{QStringLiteral("t"), t3}}))
            .Corpo,
        "true");

    // Idle past its time-out: rolled back, and the token says so.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const TRespostaHttp vencida = sql(Sysdba(), t1, QStringLiteral("insert into movimento_teste values (2, 2)"));
    EXPECT_EQ(vencida.Status, 403);
    EXPECT_TRUE(MensagemDaPaginaDeErro(QString::fromUtf8(vencida.Corpo)).contains(QStringLiteral("sem pedidos")))
        << vencida.Corpo.toStdString();
    EXPECT_EQ(Linhas(), 0);
    EXPECT_EQ(gateway->TransacoesAbertas(), 0);
    // Its attachment went back to the pool.
    EXPECT_EQ(
        Postar(QStringLiteral("sql"), Sysdba({{QStringLiteral("q"), QStringLiteral("select 1 from rdb$database")}}))
            .Status,
        200);
}

// A second database of the same user joins a transaction ("begin" with its
// token): the one transaction writes into both, and its commit or rollback
// takes both. Other credentials cannot join, and a database that has not
// joined cannot use the token.
TEST_F(TesteServidorFirebird, TransacaoJuntaDoisBancosEConfirmaOuDesfazOsDois) {
    const QString outro = servidor->NomeBanco(CaminhoSuporte());
    CriarTabela();
    CriarTabela(outro);
    NovoGateway();
    const TCamposFormulario doOutro = Campos(outro, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    auto postar = [&](const char* operacao, const TCamposFormulario& credenciais, const TCamposFormulario& mais) {
        return Postar(QLatin1String(operacao), credenciais + mais);
    };
    auto inserir = [&](const TCamposFormulario& credenciais, const QString& token) {
        return postar("sql", credenciais,
                      {{QStringLiteral("q"), QStringLiteral("insert into movimento_teste values (1, 1)")},
                       {QStringLiteral("t"), token}});
    };
    for (const char* fim : {"rollback", "commit"}) {
        SCOPED_TRACE(fim);
        const QString t = QString::fromUtf8(Postar(QStringLiteral("begin"), Sysdba()).Corpo).trimmed();
        ASSERT_EQ(t.size(), 32);
        ASSERT_EQ(inserir(Sysdba(), t).Corpo, "1");
        EXPECT_EQ(inserir(doOutro, t).Status, 403) << "a database that has not joined";
        const TRespostaHttp estranho =
            postar("begin", Campos(outro, QStringLiteral("CAIXA"), QStringLiteral("Caixa#2024")), {{QStringLiteral("t"), t}});
        EXPECT_EQ(estranho.Status, 403) << "another user joined: " << estranho.Corpo.toStdString();
        const TRespostaHttp junta = postar("begin", doOutro, {{QStringLiteral("t"), t}});
        ASSERT_EQ(QString::fromUtf8(junta.Corpo).trimmed(), t) << junta.Corpo.toStdString();
        ASSERT_EQ(inserir(doOutro, t).Corpo, "1");
        EXPECT_EQ(Linhas(), 0);
        EXPECT_EQ(Linhas(outro), 0);
        EXPECT_EQ(postar(fim, Sysdba(), {{QStringLiteral("t"), t}}).Corpo, "true");
        const int esperadas = QLatin1String(fim) == QLatin1String("commit") ? 1 : 0;
        EXPECT_EQ(Linhas(), esperadas);
        EXPECT_EQ(Linhas(outro), esperadas);
        EXPECT_EQ(inserir(doOutro, t).Status, 403) << "ended for every database of it";
    }
    EXPECT_EQ(gateway->TransacoesAbertas(), 0);
}

// The database server restarts while clients keep selecting: the
// attachments it dropped are replaced by fresh ones, and no client sees an
// error.
TEST_F(TesteServidorFirebird, ServidorReiniciadoSobCargaDaAnexosNovosSemErro) {
    std::atomic<bool> parar{false};
    std::atomic<int> feitos{0};
    std::atomic<int> erros{0};
    std::vector<std::thread> clientes;
    QStringList mensagens;
    std::mutex trava;
    for (int i = 0; i < 4; ++i)
        clientes.emplace_back([&, i] {
            TVexoIBDatabase db;
            Configurar(db, Banco());
            db.VexoMultiTierProps.Active = true;
            db.VexoMultiTierProps.URLBase = QStringLiteral("http://127.0.0.1:%1").arg(gateway->Porta());
            db.Open();
            TComando c(db);
            for (int k = 0; !parar; ++k) {
                try {
                    if (c.Inteiro(QStringLiteral("select %1 from rdb$database").arg(i * 100000 + k)) == i * 100000 + k)
                        ++feitos;
                } catch (const EQTVErro& e) {
                    ++erros;
                    std::lock_guard<std::mutex> g(trava);
                    mensagens << e.Mensagem();
                }
            }
        });
    auto esperarFeitos = [&](int n) {
        QElapsedTimer t;
        t.start();
        const int alvo = feitos + n;
        while (feitos < alvo && t.elapsed() < 20000) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    esperarFeitos(100);
    const long long antes = gateway->AnexosCriados();
    servidor->Parar();
    ASSERT_TRUE(servidor->Iniciar()) << servidor->Erro().toStdString();
    esperarFeitos(200);
    parar = true;
    for (auto& t : clientes) t.join();
    EXPECT_EQ(erros, 0) << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(gateway->AnexosCriados(), antes);
}

}  // namespace
