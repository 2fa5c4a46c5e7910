// A closing in multi-tier mode: prestacao talks to the real qtv-webserver,
// which works on a real Firebird server, both on 127.0.0.1 and free ports.
// The whole closing runs in one of the gateway's transactions, so a client
// killed half-way, a gateway killed half-way and a client that goes quiet
// all leave the books as they were. The branch's database joins the
// centre's transaction on the gateway, which commits both in two phases.
//
// The cancellation of a load's anticipations, which prestacao has no
// command for, runs the same way through operacao-teste.
//
// Every scenario works on its own copy of the same databases (the centre's,
// the support one and the branch's), made while they were still closed.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <functional>

#include <csignal>

#include <sys/types.h>

#include "Ambiente.h"
#include "ApoioFinalizacao.h"
#include "ApoioMultiCamadas.h"
#include "Comando.h"
#include "Esquema.h"
#include "VexoIBQuery.h"

namespace {

TServidorFirebirdTeste* servidor = nullptr;

class AmbienteServidor : public ::testing::Environment {
public:
    void SetUp() override {
        servidor = new TServidorFirebirdTeste(DiretorioDosTestes() + QStringLiteral("/servidor-firebird-gateway"), {});
    }
    void TearDown() override {
        delete servidor;
        servidor = nullptr;
    }
};

const auto* const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteServidor);

// qtv-webserver as its own process, its log in a file, stopped by its
// process id.
class TGatewayProcesso {
public:
    TGatewayProcesso(const QString& diretorio, int segundosOciosa, const QStringList& outras = {}) {
        log_ = diretorio + QStringLiteral("/gateway.log");
        QFile::remove(log_);
        p_.setStandardOutputFile(QProcess::nullDevice());
        p_.setStandardErrorFile(log_);
        p_.start(QStringLiteral(QTV_WEBSERVER),
                 QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--server"),
                             QStringLiteral("127.0.0.1/%1").arg(servidor->Porta()), QStringLiteral("--tx-idle"),
                             QString::number(segundosOciosa)} +
                     outras);
        if (!p_.waitForStarted(10000)) return;
        pid_ = p_.processId();
        static const QRegularExpression escutando(QStringLiteral("escutando em http://127\\.0\\.0\\.1:(\\d+)"));
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < 10000 && p_.state() == QProcess::Running) {
            const auto m = escutando.match(Log());
            if (m.hasMatch()) {
                porta_ = m.captured(1).toInt();
                return;
            }
            QThread::msleep(20);
        }
    }
    ~TGatewayProcesso() {
        if (p_.state() == QProcess::NotRunning) return;
        ::kill(pid_t(p_.processId()), SIGTERM);
        if (!p_.waitForFinished(8000)) {
            ::kill(pid_t(p_.processId()), SIGKILL);
            p_.waitForFinished(2000);
        }
    }
    bool Pronto() const { return porta_ > 0; }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta_); }
    qint64 Pid() const { return pid_; }
    QString Log() const {
        QFile f(log_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // SIGKILL: its attachments to the database server break with it.
    void Matar() {
        ::kill(pid_t(p_.processId()), SIGKILL);
        p_.waitForFinished(5000);
    }

private:
    QProcess p_;
    QString log_;
    int porta_ = 0;
    qint64 pid_ = 0;
};

// One copy of the databases and of the host directory, for one scenario.
struct TCopia {
    QString dir, hostDir, host, suporte, filial;
};

struct TRodada {
    bool morto = false;  // ended by SIGKILL
    int codigo = -1;
    QString erro;
};

class TesteFinalizacaoGateway : public TesteFinalizacaoBase {
protected:
    void SetUp() override {
        ASSERT_TRUE(servidor && servidor->Pronto()) << (servidor ? servidor->Erro().toStdString() : "");
        TesteFinalizacaoBase::SetUp();
        {
            TVexoIBDatabase norte;
            norte.UseRegProps = false;
            Esquema::CriarBancoHost(norte, Diretorio() + QStringLiteral("/norte.fdb"), QStringLiteral("SYSDBA"),
                                    QStringLiteral("masterkey"));
        }
        // Each copy names its own branch database below.
        suporte_->Sql(QStringLiteral("insert into filiais_pf (nome, db) values ('CD NORTE', 'norte.fdb')"));
        CargaDeTodosOsPassos();
        // From here on the databases are files the server opens.
        Desligar();
    }

    // A copy of the databases as SetUp left them, its branch named by the
    // server's name of its own file, and its QTV.ini pointing at the
    // gateway when `gateway` is given. The test's session reads it directly.
    TCopia Copiar(const QString& nome, const TGatewayProcesso* gateway) {
        TCopia c;
        c.dir = Diretorio() + QLatin1Char('/') + nome;
        c.hostDir = c.dir + QStringLiteral("/host");
        c.host = c.dir + QStringLiteral("/host.fdb");
        c.suporte = c.dir + QStringLiteral("/suporte.fdb");
        c.filial = c.dir + QStringLiteral("/norte.fdb");
        QDir().mkpath(c.hostDir);
        EXPECT_TRUE(QFile::copy(CaminhoHost(), c.host));
        EXPECT_TRUE(QFile::copy(CaminhoSuporte(), c.suporte));
        EXPECT_TRUE(QFile::copy(Diretorio() + QStringLiteral("/norte.fdb"), c.filial));
        QDirIterator it(HostDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString origem = it.next();
            const QString destino = c.hostDir + origem.mid(HostDir().size());
            QDir().mkpath(QFileInfo(destino).path());
            EXPECT_TRUE(QFile::copy(origem, destino)) << origem.toStdString();
        }
        {
            QSettings ini(c.hostDir + QStringLiteral("/QTV.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("StoreDefault"), QStringLiteral("CD TESTE"));
            ini.setValue(QStringLiteral("DBSuporte"), servidor->NomeBanco(c.suporte));
            if (gateway) {
                ini.setValue(QStringLiteral("WebServerActive"), true);
                ini.setValue(QStringLiteral("URLBase"), gateway->Url());
            }
        }
        Usar(c);
        suporte_->Sql(QStringLiteral("update filiais_pf set db = '%1' where nome = 'CD NORTE'")
                          .arg(servidor->NomeBanco(c.filial)));
        return c;
    }

    // The test's session on a copy, through the server.
    void Usar(const TCopia& c) {
        Desligar();
        Configurar(sessao_.AIBQTV(), servidor->NomeBanco(c.host));
        Configurar(sessao_.DBSuporte(), servidor->NomeBanco(c.suporte));
        Religar();
        usada_ = c;
    }

    // The centre's books, the settlement entries and the branch's cash book.
    QList<QStringList> Estado() { return LivrosComFilial(servidor->NomeBanco(usada_.filial)); }

    // prestacao finalizar 10 on a copy; `ambiente` adds to its environment
    // (the statement to stop after). Started only: the caller waits.
    void Iniciar(QProcess& p, const TCopia& c, const QList<std::pair<QString, QString>>& ambiente = {},
                 const QStringList& comando = {QStringLiteral("finalizar"), QStringLiteral("10")}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QTV_HOST_DIR"), c.hostDir);
        env.insert(QStringLiteral("QTV_PASSWORD"), QStringLiteral("masterkey"));
        for (const auto& [nome, valor] : ambiente) env.insert(nome, valor);
        p.setProcessEnvironment(env);
        p.start(programa_, QStringList{QStringLiteral("--db"), servidor->NomeBanco(c.host), QStringLiteral("--cd"),
                                       QStringLiteral("CD TESTE")} +
                               comando);
    }

    TRodada Finalizar(const TCopia& c, long long pararApos = 0) {
        QProcess p;
        QList<std::pair<QString, QString>> ambiente;
        if (pararApos > 0) ambiente << std::pair{QStringLiteral("QTV_PARAR_APOS_COMANDO"), QString::number(pararApos)};
        Iniciar(p, c, ambiente);
        EXPECT_TRUE(p.waitForFinished(60000));
        TRodada r;
        r.morto = p.exitStatus() == QProcess::CrashExit;
        r.codigo = p.exitCode();
        r.erro = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // The transactions the gateway's attachments hold open on the copy's
    // centre database right now. The server's monitoring row of a
    // transaction can outlive it: an attachment that went back to the
    // gateway's pool right after its rollback, and has done nothing since,
    // is still listed with it for as long as it stays idle (seen on Firebird
    // 3 for 20 s and more). A live read-write transaction is never older
    // than the database's oldest active one, so only those count.
    int TransacoesDoGateway(const TGatewayProcesso& g) {
        return Inteiro(QStringLiteral("select count(*) from mon$transactions t"
                                      " join mon$attachments a on a.mon$attachment_id = t.mon$attachment_id"
                                      " where a.mon$remote_pid = %1"
                                      " and t.mon$transaction_id >= (select mon$oldest_active from mon$database)")
                           .arg(g.Pid()));
    }
    // Waits, a bounded time, until the gateway rolled back what it held on
    // the load: every closing starts by taking the load's batches, so they
    // are free again once its transaction ended. The lock is what the wait
    // looks at: the server's monitoring tables, asked many times a second,
    // slow down the very rollback they watch. Then the gateway holds no
    // transaction on the centre's database.
    bool SemTransacoesDoGateway(const TGatewayProcesso& g, int ms = 20000) {
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < ms && !LoteLivre()) QThread::msleep(100);
        // A client killed before it took the batches left a transaction that
        // holds nothing: its time-out ends it. Asked seldom, for the reason
        // above.
        while (TransacoesDoGateway(g) != 0) {
            if (relogio.elapsed() >= ms) break;
            QThread::msleep(500);
        }
        if (TransacoesDoGateway(g) == 0) return true;
        // For the failure's message: what the server lists, the database's
        // marks, and what the gateway said about this copy.
        const QStringList resto = Linhas(QStringLiteral(
            "select t.mon$transaction_id, t.mon$state, t.mon$timestamp, a.mon$remote_pid, t.mon$read_only"
            " from mon$transactions t join mon$attachments a on a.mon$attachment_id = t.mon$attachment_id"));
        const QStringList marcas = Linhas(QStringLiteral(
            "select mon$oldest_transaction, mon$oldest_active, mon$next_transaction from mon$database"));
        std::fprintf(stderr, "transactions still open at %s: %s (oldest, oldest active, next: %s; batches free: %d)\n",
                     QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8().constData(),
                     resto.join(QStringLiteral("; ")).toUtf8().constData(),
                     marcas.join(QStringLiteral("; ")).toUtf8().constData(), int(LoteLivre()));
        for (const QString& l : g.Log().split(QLatin1Char('\n')))
            if (l.contains(usada_.dir + QLatin1Char('/')) && !l.contains(QStringLiteral("/sql ->")))
                std::fprintf(stderr, "%s\n", l.toUtf8().constData());
        return false;
    }

    // The load's batches, taken by a conditional update as a closing takes
    // them and let go again: true when no transaction holds them.
    bool LoteLivre() {
        TVexoIBTransaction t;
        t.SetDefaultDatabase(&sessao_.AIBQTV());
        t.StartTransaction();
        TVexoIBQuery q;
        q.Database = &sessao_.AIBQTV();
        q.Transaction = &t;
        q.SQL().Add(QStringLiteral("update lotes_mestre set veiculo = veiculo where carregamento = 10"));
        bool livre = true;
        try {
            q.ExecSQL();
        } catch (const EQTVErro&) {
            livre = false;
        }
        t.Rollback();
        return livre;
    }

    // Runs `comando` on every copy side by side, each client killed right
    // after the k-th statement of its operation (k = 1, 2, ... one per copy a
    // round), until a run gets to its end. A killed run must leave the
    // copy's books as `antes[i]` once the gateway rolled its transaction
    // back; `inteiro` checks the run that ended. `total` is the statements
    // of a whole run, `mortos` the runs killed.
    void MatarEmCadaPonto(const TGatewayProcesso& gateway, const QVector<TCopia>& copias,
                          const QVector<QList<QStringList>>& antes, const QStringList& comando,
                          const std::function<void(int)>& inteiro, long long& total, int& mortos) {
        total = -1;
        mortos = 0;
        for (long long base = 1; total < 0; base += copias.size()) {
            ASSERT_LT(base, 1000) << "the operation never got to its end";
            std::vector<std::unique_ptr<QProcess>> clientes;
            for (const TCopia& c : copias) {
                clientes.push_back(std::make_unique<QProcess>());
                Iniciar(
                    *clientes.back(), c,
                    {{QStringLiteral("QTV_PARAR_APOS_COMANDO"), QString::number(base + qint64(clientes.size()) - 1)}},
                    comando);
            }
            for (int i = 0; i < copias.size(); ++i) {
                const long long k = base + i;
                SCOPED_TRACE(k);
                QProcess& p = *clientes[i];
                ASSERT_TRUE(p.waitForFinished(60000));
                Usar(copias[i]);
                if (p.exitStatus() == QProcess::CrashExit) {
                    // Killed: nothing of it may show, then or after the time-out.
                    ASSERT_LT(total, 0) << "killed after a shorter run got to its end";
                    ASSERT_TRUE(SemTransacoesDoGateway(gateway)) << "the gateway kept the killed client's transaction";
                    ASSERT_EQ(Estado(), antes[i]) << "killed after statement " << k;
                    ASSERT_TRUE(LoteLivre());
                    ++mortos;
                    continue;
                }
                ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
                if (total < 0) total = k - 1;
                inteiro(i);
            }
        }
    }

    TCopia usada_;
    // What Iniciar runs: prestacao, or the test program of the operations
    // prestacao has no command for (it takes the same options).
    QString programa_ = QStringLiteral(QTV_CLI);
};

// Whether a process is stopped (SIGSTOP), from /proc.
bool Parado(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = f.readAll();
    const int fecha = s.lastIndexOf(')');
    return fecha > 0 && s.size() > fecha + 2 && s[fecha + 2] == 'T';
}

bool EsperarParado(qint64 pid, int ms = 20000) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms) {
        if (Parado(pid)) return true;
        QThread::msleep(10);
    }
    return false;
}

// What the clerk reads of a failed closing: Portuguese, and no raw text of
// the libraries underneath.
void MensagemEmPortugues(const QString& erro) {
    EXPECT_TRUE(erro.contains(QStringLiteral("Nada foi lançado; o carregamento continua aberto.")))
        << erro.toStdString();
    for (const char* cru : {"Connection", "connection", "refused", "Forbidden", "HTTP", "httplib", "errno"})
        EXPECT_FALSE(erro.contains(QLatin1String(cru))) << cru << ": " << erro.toStdString();
}

// Through the gateway the closing posts exactly the rows the direct closing
// posts, the branch's cash included, and it does so in one transaction of
// the gateway over both databases (begin ... commit), not statement by
// statement.
TEST_F(TesteFinalizacaoGateway, FinalizacaoPeloGatewayLancaOMesmoQueDireta) {
    TGatewayProcesso gateway(Diretorio(), 30);
    ASSERT_TRUE(gateway.Pronto()) << gateway.Log().toStdString();

    const TCopia direta = Copiar(QStringLiteral("direta"), nullptr);
    const QList<QStringList> antes = Estado();
    const TRodada d = Finalizar(direta);
    ASSERT_EQ(d.codigo, 0) << d.erro.toStdString();
    const QList<QStringList> esperado = Estado();
    ASSERT_NE(esperado, antes);
    EXPECT_EQ(esperado.last().size(), 1);  // the branch's cash row

    const TCopia remota = Copiar(QStringLiteral("remota"), &gateway);
    ASSERT_EQ(Estado(), antes);
    const TRodada r = Finalizar(remota);
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(Estado(), esperado);
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status from lotes_mestre")),
              QStringList{QStringLiteral("BAIXADO")});

    // One transaction of the gateway: opened on the centre, joined by the
    // branch (a second begin, with the token), committed once for both.
    const QString log = gateway.Log();
    EXPECT_EQ(log.count(QStringLiteral("/begin -> 200")), 2) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("/commit -> 200")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("-> 5"))) << log.toStdString();
    EXPECT_EQ(TransacoesDoGateway(gateway), 0);
}

// The client killed (SIGKILL) right after its k-th statement, for every k
// until a run gets to the end: once the gateway rolled the orphaned
// transaction back (its idle time-out, 1 s here) the books equal the
// snapshot and the load's batches are free. A killed run leaves its copy as
// it was, so a few copies take the points in turn, side by side, and each
// round waits for the time-out once.
TEST_F(TesteFinalizacaoGateway, ClienteMortoEmCadaPontoNaoDeixaNadaLancado) {
    constexpr int LADO_A_LADO = 8;
    // Each copy is a database of its own: its first password check and its
    // transactions count apart.
    TGatewayProcesso gateway(Diretorio(), 1, {QStringLiteral("--checks-per-address"), QStringLiteral("32")});
    ASSERT_TRUE(gateway.Pronto()) << gateway.Log().toStdString();
    QVector<TCopia> copias;
    for (int i = 0; i < LADO_A_LADO; ++i) copias << Copiar(QStringLiteral("morta%1").arg(i), &gateway);
    const QList<QStringList> antes = Estado();

    long long total = -1;  // the statements of a whole closing
    int mortos = 0;
    MatarEmCadaPonto(
        gateway, copias, QVector<QList<QStringList>>(LADO_A_LADO, antes),
        {QStringLiteral("finalizar"), QStringLiteral("10")},
        [&](int) {
            // The whole closing, the branch's cash included.
            const QList<QStringList> depois = Estado();
            EXPECT_NE(depois, antes);
            EXPECT_EQ(Linhas(QStringLiteral("select distinct status from lotes_mestre")),
                      QStringList{QStringLiteral("BAIXADO")});
            EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from custo where prest = 10")), 2);
            EXPECT_EQ(depois.last().size(), 1);
        },
        total, mortos);
    EXPECT_EQ(mortos, total);
    EXPECT_GT(total, 15);
    std::printf("[a closing through the gateway runs %lld statements; killed after each of them]\n", total);
}

// The same for a restoration through the gateway: killed after any of its
// statements, the load stays closed with every row its closing posted, in
// the centre and in the branch; the run that gets to its end reopens it.
TEST_F(TesteFinalizacaoGateway, RestauracaoMortaEmCadaPontoNaoDesfazNada) {
    constexpr int LADO_A_LADO = 8;
    TGatewayProcesso gateway(Diretorio(), 1, {QStringLiteral("--checks-per-address"), QStringLiteral("32")});
    ASSERT_TRUE(gateway.Pronto()) << gateway.Log().toStdString();
    const QStringList restaurar = {QStringLiteral("restaurar"), QStringLiteral("10"), QStringLiteral("--motivo"),
                                   QStringLiteral("RESTAURACAO PELO GATEWAY")};
    QVector<TCopia> copias;
    QVector<QList<QStringList>> fechadas;  // each copy's books once closed
    for (int i = 0; i < LADO_A_LADO; ++i) {
        copias << Copiar(QStringLiteral("restaurada%1").arg(i), &gateway);
        const TRodada r = Finalizar(copias.last());
        ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
        Usar(copias.last());
        fechadas << Estado();
    }

    long long total = -1;  // the statements of a whole restoration
    int mortos = 0;
    MatarEmCadaPonto(
        gateway, copias, fechadas, restaurar,
        [&](int i) {
            EXPECT_NE(Estado(), fechadas[i]);
            EXPECT_EQ(Linhas(QStringLiteral("select distinct status from lotes_mestre")),
                      QStringList{QStringLiteral("PREST")});
            EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from custo where prest = 10")), 0);
        },
        total, mortos);
    EXPECT_EQ(mortos, total);
    EXPECT_GT(total, 3);
    std::printf("[a restoration through the gateway runs %lld statements; killed after each of them]\n", total);
}

// The gateway killed (SIGKILL) in the middle of a closing, the client
// stopped right after a statement meanwhile: the database server rolls back
// the transaction of the attachment that went with the gateway, the client's
// next request finds nobody and it says so in Portuguese, and nothing is
// posted. A new gateway then closes the load whole.
TEST_F(TesteFinalizacaoGateway, GatewayMortoNoMeioNaoDeixaNadaLancado) {
    auto gateway = std::make_unique<TGatewayProcesso>(Diretorio(), 30);
    ASSERT_TRUE(gateway->Pronto()) << gateway->Log().toStdString();
    const TCopia c = Copiar(QStringLiteral("queda"), gateway.get());
    const QList<QStringList> antes = Estado();

    QProcess cliente;
    Iniciar(cliente, c, {{QStringLiteral("QTV_PAUSAR_APOS_COMANDO"), QStringLiteral("8")}});
    ASSERT_TRUE(cliente.waitForStarted(10000));
    ASSERT_TRUE(EsperarParado(cliente.processId())) << "the closing never got to its 8th statement";
    EXPECT_EQ(TransacoesDoGateway(*gateway), 1);
    const qint64 pidGateway = gateway->Pid();
    gateway->Matar();
    // The server notices the broken attachments and rolls their work back.
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 10000 &&
           Inteiro(QStringLiteral("select count(*) from mon$attachments where mon$remote_pid = %1").arg(pidGateway)) >
               0)
        QThread::msleep(200);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from mon$attachments where mon$remote_pid = %1").arg(pidGateway)),
              0);
    EXPECT_EQ(Estado(), antes);
    EXPECT_TRUE(LoteLivre());

    ::kill(pid_t(cliente.processId()), SIGCONT);
    ASSERT_TRUE(cliente.waitForFinished(30000));
    EXPECT_EQ(cliente.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(cliente.exitCode(), 0);
    const QString erro = QString::fromUtf8(cliente.readAllStandardError());
    MensagemEmPortugues(erro);
    EXPECT_EQ(Estado(), antes);

    // A new gateway on another port: the load is open and closes whole.
    gateway = std::make_unique<TGatewayProcesso>(Diretorio(), 30);
    ASSERT_TRUE(gateway->Pronto()) << gateway->Log().toStdString();
    QSettings(c.hostDir + QStringLiteral("/QTV.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("URLBase"), gateway->Url());
    const TRodada r = Finalizar(c);
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status from lotes_mestre")),
              QStringList{QStringLiteral("BAIXADO")});
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from custo where prest = 10")), 2);
}

// A client that goes quiet in the middle of a closing (stopped right after a
// statement): after the gateway's idle time-out its transaction is rolled
// back, the books equal the snapshot and the batches are free while the
// client still sleeps; woken up, its next statement is refused, it says so
// in Portuguese and posts nothing.
// The branch's part refuses to commit (a trigger of its database on
// transaction commit raises once its cash row is there): the gateway
// prepares both databases before committing either, so the centre's
// postings go too, and the clerk hears that nothing was posted.
TEST_F(TesteFinalizacaoGateway, FilialQueRecusaAConfirmacaoNaoDeixaNadaNoCentro) {
    TGatewayProcesso gateway(Diretorio(), 30);
    ASSERT_TRUE(gateway.Pronto()) << gateway.Log().toStdString();
    const TCopia c = Copiar(QStringLiteral("recusa-filial"), &gateway);
    {
        TVexoIBDatabase norte;
        Configurar(norte, servidor->NomeBanco(c.filial));
        norte.Open();
        TComando ddl(norte);
        ddl.Executar(QStringLiteral("create exception e_recusa 'a filial recusa a confirmação'"));
        ddl.Executar(QStringLiteral("create trigger recusa_confirmacao on transaction commit as begin"
                                    " if (exists (select 1 from caixaempresarial)) then exception e_recusa; end"));
    }
    const QList<QStringList> antes = Estado();
    const TRodada r = Finalizar(c);
    EXPECT_EQ(r.codigo, 1) << r.erro.toStdString();
    MensagemEmPortugues(r.erro);
    EXPECT_EQ(Estado(), antes);
    EXPECT_TRUE(LoteLivre());
    const QString log = gateway.Log();
    EXPECT_EQ(log.count(QStringLiteral("/commit -> 200")), 1) << log.toStdString();
    EXPECT_TRUE(SemTransacoesDoGateway(gateway));
}

TEST_F(TesteFinalizacaoGateway, TransacaoOciosaDesfeitaAposOPrazo) {
    // Longer than the test's own wait for a lock (1 s), so that it sees
    // the batches held before the time-out.
    TGatewayProcesso gateway(Diretorio(), 3);
    ASSERT_TRUE(gateway.Pronto()) << gateway.Log().toStdString();
    const TCopia c = Copiar(QStringLiteral("ociosa"), &gateway);
    const QList<QStringList> antes = Estado();

    QProcess cliente;
    Iniciar(cliente, c, {{QStringLiteral("QTV_PAUSAR_APOS_COMANDO"), QStringLiteral("12")}});
    ASSERT_TRUE(cliente.waitForStarted(10000));
    ASSERT_TRUE(EsperarParado(cliente.processId())) << "the closing never got to its 12th statement";
    // Held while the time-out has not passed: the batches are taken.
    EXPECT_EQ(TransacoesDoGateway(gateway), 1);
    EXPECT_FALSE(LoteLivre());
    ASSERT_TRUE(SemTransacoesDoGateway(gateway)) << "the idle transaction was never rolled back";
    EXPECT_TRUE(Parado(cliente.processId()));
    EXPECT_EQ(Estado(), antes);
    EXPECT_TRUE(LoteLivre());

    ::kill(pid_t(cliente.processId()), SIGCONT);
    ASSERT_TRUE(cliente.waitForFinished(30000));
    EXPECT_EQ(cliente.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(cliente.exitCode(), 0);
    MensagemEmPortugues(QString::fromUtf8(cliente.readAllStandardError()));
    EXPECT_EQ(Estado(), antes);
    EXPECT_TRUE(gateway.Log().contains(QStringLiteral("/sql -> 403"))) << gateway.Log().toStdString();
}

// The cancellation of the load's anticipations through the gateway, by the
// test program of the module's operations on the copy's QTV.ini: killed
// after any of its statements, once the gateway rolled the orphaned
// transaction back, the books and the load's entries equal the snapshot
// before it; the run that gets to its end deleted every anticipation entry
// and wrote one debit of exactly their sum. Each run is one transaction of
// the gateway: every run opened one, and only the runs that got to their end
// committed it.
TEST_F(TesteFinalizacaoGateway, CancelamentoDaAntecipacaoMortoEmCadaPontoNaoPerdeDinheiro) {
    // A copy for each of its five statements: one round of killed runs, then
    // one of whole ones.
    constexpr int LADO_A_LADO = 5;
    TGatewayProcesso gateway(Diretorio(), 1, {QStringLiteral("--checks-per-address"), QStringLiteral("32")});
    ASSERT_TRUE(gateway.Pronto()) << gateway.Log().toStdString();
    QVector<TCopia> copias;
    for (int i = 0; i < LADO_A_LADO; ++i) copias << Copiar(QStringLiteral("cancelada%1").arg(i), &gateway);
    const QList<QStringList> antes = Estado();
    const QStringList antecipacoes = Linhas(QStringLiteral("select valor from lotes_prest where tipo = 'ANTECIPACAO'"));
    ASSERT_EQ(antecipacoes, (QStringList{QStringLiteral("7.00"), QStringLiteral("8.00")}));
    ASSERT_EQ(Inteiro(QStringLiteral("select count(*) from caixaempresarial where prest = 10")), 0);

    // What the whole cancellation leaves: the entries without the two
    // anticipations, one debit of 15,00 more in the cash book, the rest as
    // it was.
    QList<QStringList> esperado = antes;
    const int lancamentos = int(ConsultasLivros().size());
    esperado[lancamentos].removeIf([](const QString& l) { return l.contains(QStringLiteral(" | ANTECIPACAO | ")); });
    ASSERT_EQ(esperado[lancamentos].size(), antes[lancamentos].size() - 2);

    programa_ = QStringLiteral(QTV_OPERACAO);
    long long total = -1;  // the statements of a whole cancellation
    int mortos = 0;
    int inteiros = 0;
    MatarEmCadaPonto(
        gateway, copias, QVector<QList<QStringList>>(LADO_A_LADO, antes),
        {QStringLiteral("cancelar-antecipacao"), QStringLiteral("10"), QStringLiteral("JOÃO DA SILVA SAURO")},
        [&](int) {
            ++inteiros;
            EXPECT_EQ(Linhas(QStringLiteral("select deb_cre, valor, descricao, documento from caixaempresarial"
                                            " where prest = 10")),
                      QStringList{QStringLiteral("DÉBITO | 15.00 | EST:ANTECIPACAO DE RECEITAS | JOÃO DA SILVA S")});
            QList<QStringList> depois = Estado();
            depois[0].removeOne(Linhas(QStringLiteral("select data, usuario, deb_cre, despesa, valor, descricao,"
                                                      " movimento, origem, nf, cod_fornecedor, antecipado, documento,"
                                                      " tppagto, fechado, centro_custo, prest, pedido, nome_banco,"
                                                      " agencia, conta, cd from caixaempresarial where prest = 10"))
                                    .value(0));
            EXPECT_EQ(depois, esperado);
        },
        total, mortos);
    EXPECT_EQ(mortos, total);
    EXPECT_GE(total, 3);
    // One transaction of the gateway a run, committed by the whole ones only.
    const QString log = gateway.Log();
    EXPECT_EQ(log.count(QStringLiteral("/begin -> 200")), mortos + inteiros) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("/commit -> 200")), inteiros) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("-> 5"))) << log.toStdString();
    std::printf(
        "[a cancellation of anticipations through the gateway runs %lld statements; killed after each of "
        "them]\n",
        total);
}

// Stopped (SIGSTOP) or ended, whichever comes first, for at most `ms`.
bool EsperarParadoOuFim(QProcess& p, int ms = 30000) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms) {
        if (Parado(p.processId()) || p.waitForFinished(10)) return true;
    }
    return false;
}

// Another clerk adds an anticipation entry to the load while its
// cancellation runs, right after any of the cancellation's statements: the
// entry ends up in the debit and deleted, or in neither and still there;
// never deleted without being in the debit. Directly (a snapshot
// transaction) and through the gateway, whose transactions read what others
// committed meanwhile.
TEST_F(TesteFinalizacaoGateway, AntecipacaoNovaDuranteOCancelamentoNaoSomeDoCaixa) {
    TGatewayProcesso gateway(Diretorio(), 30);
    ASSERT_TRUE(gateway.Pronto()) << gateway.Log().toStdString();
    programa_ = QStringLiteral(QTV_OPERACAO);
    for (const bool remoto : {false, true}) {
        SCOPED_TRACE(remoto ? "through the gateway" : "direct");
        bool fim = false;
        for (int k = 1; !fim; ++k) {
            ASSERT_LT(k, 50) << "the cancellation never got to its end";
            SCOPED_TRACE(k);
            const TCopia c =
                Copiar(QStringLiteral("%1-%2").arg(remoto ? "remota" : "direta").arg(k), remoto ? &gateway : nullptr);
            QProcess cliente;
            Iniciar(
                cliente, c, {{QStringLiteral("QTV_PAUSAR_APOS_COMANDO"), QString::number(k)}},
                {QStringLiteral("cancelar-antecipacao"), QStringLiteral("10"), QStringLiteral("JOÃO DA SILVA SAURO")});
            ASSERT_TRUE(cliente.waitForStarted(10000));
            ASSERT_TRUE(EsperarParadoOuFim(cliente));
            fim = cliente.state() == QProcess::NotRunning;
            if (!fim) {
                // Committed while the cancellation holds its transaction open.
                Lancamento(1, 0, QStringLiteral("ANTECIPACAO"), 100, QStringLiteral("CAIXA"));
                ::kill(pid_t(cliente.processId()), SIGCONT);
                ASSERT_TRUE(cliente.waitForFinished(30000));
            }
            ASSERT_EQ(cliente.exitStatus(), QProcess::NormalExit);
            ASSERT_EQ(cliente.exitCode(), 0) << cliente.readAllStandardError().toStdString();
            const QStringList debito = Linhas(QStringLiteral("select valor from caixaempresarial where prest = 10"));
            const QStringList resto =
                Linhas(QStringLiteral("select valor from lotes_prest where tipo = 'ANTECIPACAO'"));
            if (fim) {
                // Past its last statement: nobody came in between.
                EXPECT_EQ(debito, QStringList{QStringLiteral("15.00")});
                EXPECT_EQ(resto, QStringList{});
                EXPECT_GE(k, 4);
            } else {
                EXPECT_TRUE((debito == QStringList{QStringLiteral("15.00")} &&
                             resto == QStringList{QStringLiteral("100.00")}) ||
                            (debito == QStringList{QStringLiteral("115.00")} && resto.isEmpty()))
                    << "debit " << debito.join(QLatin1Char(',')).toStdString() << ", left "
                    << resto.join(QLatin1Char(',')).toStdString();
            }
        }
    }
}

}  // namespace
