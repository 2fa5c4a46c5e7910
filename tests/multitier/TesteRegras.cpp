// The gateway's rules on their own: which database names it attaches to,
// where memo files may go, and its command line.

#include "GatewayQtv.h"
#include "RegrasGateway.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(RegrasGateway, SoOServidorFirebirdConfigurado) {
    // The port matters to the rows: with 3055 configured, a name that gives no port stands for
    // 3050 and is refused. Configuring 3050 here would break that row and the ones that spell out
    // 3055.
    TServidorFirebird s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Porta = 3055;
    struct {
        const char* nome;
        QString db;
        // The flag widens access to absolute local paths only: "/dados/cd.fdb" is refused with
        // false and returned unchanged with true, while "servidor2:/dados/cd.fdb" stays refused
        // even with true.
        bool confiar;
        QString esperado;  // empty: refused
    } const casos[] = {
        {"host_e_porta", QStringLiteral("127.0.0.1/3055:/dados/cd.fdb"), false,
         QStringLiteral("127.0.0.1/3055:/dados/cd.fdb")},
        {"localhost_e_o_mesmo", QStringLiteral("localhost/3055:/dados/cd.fdb"), false,
         QStringLiteral("127.0.0.1/3055:/dados/cd.fdb")},
        {"alias", QStringLiteral("127.0.0.1/3055:cd_matriz"), false, QStringLiteral("127.0.0.1/3055:cd_matriz")},
        {"unidade_windows", QStringLiteral("127.0.0.1/3055:C:\\QTV\\CD.FDB"), false,
         QStringLiteral("127.0.0.1/3055:C:\\QTV\\CD.FDB")},
        {"sem_porta_eh_3050", QStringLiteral("127.0.0.1:/dados/cd.fdb"), false, QString()},
        {"outra_porta", QStringLiteral("127.0.0.1/3056:/dados/cd.fdb"), false, QString()},
        {"outro_host", QStringLiteral("servidor2/3055:/dados/cd.fdb"), false, QString()},
        {"outro_host_ipv6", QStringLiteral("[fe80::1]/3055:/dados/cd.fdb"), false, QString()},
        {"salto", QStringLiteral("127.0.0.1/3055:servidor2:/dados/cd.fdb"), false, QString()},
        {"inet", QStringLiteral("inet://127.0.0.1:3055//dados/cd.fdb"), false, QString()},
        {"unc", QStringLiteral("\\\\servidor2\\dados\\cd.fdb"), false, QString()},
        {"arquivo_local_recusado", QStringLiteral("/dados/cd.fdb"), false, QString()},
        {"arquivo_local_windows_recusado", QStringLiteral("C:\\QTV\\CD.FDB"), false, QString()},
        {"arquivo_local_confiando", QStringLiteral("/dados/cd.fdb"), true, QStringLiteral("/dados/cd.fdb")},
        {"confiar_nao_abre_outro_host", QStringLiteral("servidor2:/dados/cd.fdb"), true, QString()},
        // Trusting local users opens files of this machine only: a drive
        // letter would name a host "C", a bare name an alias.
        {"confiar_unidade_windows", QStringLiteral("C:/dados/x.fdb"), true, QString()},
        {"confiar_unidade_windows_invertida", QStringLiteral("C:\\dados\\x.fdb"), true, QString()},
        {"confiar_relativo", QStringLiteral("dados/cd.fdb"), true, QString()},
        {"confiar_alias", QStringLiteral("employee"), true, QString()},
        {"confiar_dois_pontos_no_caminho", QStringLiteral("/dados/a:b.fdb"), true, QString()},
        {"confiar_servidor_configurado", QStringLiteral("127.0.0.1/3055:/dados/cd.fdb"), true,
         QStringLiteral("127.0.0.1/3055:/dados/cd.fdb")},
        {"vazio", QStringLiteral("  "), true, QString()},
    };
    for (const auto& c : casos) {
        // All rows share the same assertion lines, so the trace is what tells which row failed.
        SCOPED_TRACE(c.nome);
        // QString() is null and counts as empty, so it selects the throwing branch. Returning an
        // empty string instead of throwing would fail the row.
        if (c.esperado.isEmpty())
            EXPECT_THROW(ResolverBanco(c.db, s, c.confiar), ERecusa);
        else
            EXPECT_EQ(ResolverBanco(c.db, s, c.confiar), c.esperado);
    }
}

// The requested folder is always placed under the root, even when it is absolute. "C:\QTV\Memos"
// loses its drive, has its backslashes turned and becomes "/srv/memos/QTV/Memos". A ".." part is
// refused, not resolved: "a\..\b" would still end inside the root, yet it must throw.
TEST(RegrasGateway, PastaDeMemoSempreAbaixoDaRaiz) {
    const QString raiz = QStringLiteral("/srv/memos");
    struct {
        const char* nome;
        QString path;
        QString esperado;  // empty: refused
    } const casos[] = {
        {"vazio_eh_a_raiz", QString(), raiz},
        {"windows", QStringLiteral("C:\\QTV\\Memos"), raiz + QStringLiteral("/QTV/Memos")},
        {"absoluto", QStringLiteral("/var/lib/qtv/memos"), raiz + QStringLiteral("/var/lib/qtv/memos")},
        {"ponto_e_barras_repetidas", QStringLiteral("./a//b/"), raiz + QStringLiteral("/a/b")},
        {"acentos_e_espacos", QStringLiteral("Memos São Paulo"), raiz + QStringLiteral("/Memos São Paulo")},
        {"pai", QStringLiteral(".."), QString()},
        {"pai_no_meio", QStringLiteral("a/../../b"), QString()},
        {"pai_com_barra_invertida", QStringLiteral("a\\..\\b"), QString()},
        {"oculto", QStringLiteral("a/.config"), QString()},
        {"caractere_estranho", QStringLiteral("a/b*c"), QString()},
        {"dois_pontos_no_meio", QStringLiteral("a/C:b"), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.esperado.isEmpty())
            EXPECT_THROW(ResolverPastaMemo(raiz, c.path), ERecusa);
        else
            EXPECT_EQ(ResolverPastaMemo(raiz, c.path), c.esperado);
    }
    // Punctuation is dropped from the identifier before ".rtf" is added: 14 characters in, 11
    // digits out.
    EXPECT_EQ(NomeArquivoMemo(QStringLiteral("123.456.789-09")), QStringLiteral("12345678909.rtf"));
    EXPECT_THROW(NomeArquivoMemo(QStringLiteral("../x")), ERecusa);
    // Builds a string of 21 ones: valid digits alone are not enough, since length is limited too.
    EXPECT_THROW(NomeArquivoMemo(QString(21, QLatin1Char('1'))), ERecusa);
}

TEST(RegrasGateway, LinhaDeComando) {
    struct {
        const char* nome;
        QStringList args;
        bool aceito;
    } const casos[] = {
        {"nada", {}, true},
        {"completo",
         {"--listen", "127.0.0.1:9000", "--tls-cert", "c.pem", "--tls-key", "k.pem", "--memo-root", "/m", "--server",
          "10.0.0.5/3051", "--webserver", "x.dll", "--max-request=65536", "--max-answer", "1048576"},
         true},
        {"confiar_em_loopback", {"--listen", "127.0.0.1:9000", "--trust-local-users"}, true},
        {"confiar_fora_do_loopback", {"--listen", "0.0.0.0:9000", "--trust-local-users"}, false},
        {"so_certificado", {"--tls-cert", "c.pem"}, false},
        {"porta_ruim", {"--listen", "127.0.0.1:http"}, false},
        {"servidor_ruim", {"--server", "a:b/c"}, false},
        {"sem_valor", {"--memo-root"}, false},
        {"desconhecida", {"--password", "x"}, false},
        {"limite_pequeno", {"--max-request", "10"}, false},
        {"prazo_pedido", {"--prazo-pedido", "45"}, true},
        {"prazo_pedido_zero", {"--prazo-pedido", "0"}, false},
        {"prazo_pedido_texto", {"--prazo-pedido=meio"}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Fresh objects for each row keep options or error text from one parse out of the next.
        TOpcoesGateway op;
        QString erro;
        EXPECT_EQ(LerOpcoesGateway(c.args, op, erro), c.aceito) << erro.toStdString();
        // The error text must agree with the return value: empty on success, filled on every
        // refusal.
        EXPECT_EQ(erro.isEmpty(), c.aceito);
    }
    TOpcoesGateway padrao;
    QString erro;
    // ASSERT ends the test on failure, so the defaults below are read only after a successful
    // parse.
    ASSERT_TRUE(LerOpcoesGateway({}, padrao, erro));
    EXPECT_EQ(padrao.Endereco, QStringLiteral("127.0.0.1")) << "loopback unless told otherwise";
    EXPECT_FALSE(padrao.ConfiarUsuariosLocais);

    TOpcoesGateway op;
    ASSERT_TRUE(
        LerOpcoesGateway({"--listen", "127.0.0.1:9000", "--server", "10.0.0.5/3051", "--memo-root", "rel"}, op, erro));
    EXPECT_EQ(op.Porta, 9000);
    EXPECT_EQ(op.Servidor.Host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(op.Servidor.Porta, 3051);
    // A relative root is made absolute against the current directory, so the expected value is
    // computed at run time.
    EXPECT_EQ(op.RaizMemos, QDir(QStringLiteral("rel")).absolutePath());
    // Reuses op from the previous parse; only the deadline is checked afterwards, so this does not
    // show whether the other fields are kept or reset.
    ASSERT_TRUE(LerOpcoesGateway({"--prazo-pedido=45"}, op, erro));
    // The option is given in seconds and stored in milliseconds: 45 * 1000 = 45000.
    EXPECT_EQ(op.PrazoPedidoMs, 45000);
}

}  // namespace
