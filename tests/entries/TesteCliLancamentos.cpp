// prestacao and the entries: "lancamentos N" shows every entry the windows
// write (per order, general with its counter-entries, anticipation), and
// "tipos" lists the cached entry types with their rules.

#include "AmbienteLancamentos.h"
#include "Lancamentos.h"
#include "LancamentosGerais.h"
#include "TiposLancamento.h"
#include "VexoIBQuery.h"

#include <QFile>
#include <QProcess>

namespace {

struct Resultado {
    // Stays -1 when there is no proper exit code, a value the tests do not expect from the tool.
    int codigo = -1;
    QString saida;
    QString erro;
};

Resultado Rodar(const QStringList& args) {
    // Runs the real program named by the build's QTV_CLI and waits up to 60 seconds. A crash is
    // reported as -1 instead of the exit code, and both outputs are read as UTF-8 because the
    // texts hold accents.
    QProcess p;
    p.start(QStringLiteral(QTV_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class TesteCliLancamentos : public TAmbienteLancamentos {};

TEST_F(TesteCliLancamentos, LancamentosMostraTudoQueAsJanelasGravamETiposAsRegras) {
    // Two batches in load 400, so the general entry below is spread over two.
    Lote(1, 400, 1);
    Lote(2, 400, 2);
    Pedido(7001, 10, 1, 100);
    {
        // The block ends the command object, which works on the host database, before that
        // database is closed below.
        TComando c(sessao_.AIBQTV());
        TLancamento l;
        l.Tipo = QStringLiteral("CHEQUE");
        l.Pedido = 7001;
        l.Lote = 1;
        l.Valor = 60;
        l.DocNumero = QStringLiteral("CH77");
        l.CentroCusto = QStringLiteral("1.1.02");
        l.CentroCustoStr = QStringLiteral("CHEQUES");
        l.Escopo = QStringLiteral("P");
        GravarLancamentoPedido(c.Query(), l);
        // The general entry of 90 for type CTF gives each of the two batches an entry and its
        // "EST:" counter-entry, four rows in all. The cost centre is given as code and name in one
        // text.
        TEntradaGeral e;
        e.TipoEscolhido = true;
        e.CentroCusto = QStringLiteral("2.4 - CARTÃO FROTA");
        e.Descricao = QStringLiteral("POSTO KM 12");
        e.Distribuicao = 0;
        e.Valor = 90;
        GravarLancamentosGerais(c.Query(), *LerTipoLancamento(QStringLiteral("CTF")), e,
                                ItensDistribuicao(c.Query(), 400), hoje_, [] { return QDate(2026, 12, 5); });
        GravarLancamentoAntecipado(c.Query(), *LerTipoLancamento(QStringLiteral("ANTEC. DINHEIRO")), 2, 33, hoje_,
                                   QStringLiteral("ANTECIPAÇÕES"));
    }
    // The tool is another process: the embedded engine lets it in once this
    // one has no attachment left.
    sessao_.AIBQTV().Close();
    sessao_.DBSuporte().Close();

    const Resultado r = Rodar({QStringLiteral("--db"), CaminhoHost(), QStringLiteral("lancamentos"),
                               QStringLiteral("400"), QStringLiteral("--csv")});
    ASSERT_EQ(r.codigo, 0) << r.erro.toStdString();
    // Trimming first drops the line end after the last row, which split would otherwise count as
    // one more empty line.
    const QStringList linhas = r.saida.trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(linhas.size(), 1 + 1 + 4 + 1) << r.saida.toStdString();  // heading, cheque, 2 x 2 CTF, anticipation
    for (const char* trecho : {"CHEQUE", "CH77", "1.1.02 - CHEQUES", "POSTO KM 12", "EST:POSTO KM 12",
                               "2.4 - CARTÃO FROTA", "ANTEC. DINHEIRO", "ANTECIPAÇÃO EM DINHEIRO"})
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(trecho))) << trecho << "\n" << r.saida.toStdString();

    const Resultado t =
        Rodar({QStringLiteral("--db"), CaminhoHost(), QStringLiteral("tipos"), QStringLiteral("--csv")});
    ASSERT_EQ(t.codigo, 0) << t.erro.toStdString();
    const QStringList tipos = t.saida.trimmed().split(QLatin1Char('\n'));
    // The heading and the nine types of Cadastros.
    EXPECT_EQ(tipos.size(), 1 + 9) << t.saida.toStdString();
    // Compares the whole first field, with its quotes removed, so a type is not found by part of
    // its name. An unknown type gives an empty text, in which none of the expected pieces is
    // found.
    auto linha = [&tipos](const QString& tipo) {
        for (const QString& l : tipos)
            if (l.section(QLatin1Char(';'), 0, 0).remove(QLatin1Char('"')) == tipo) return l;
        return QString();
    };
    // Each piece follows from a row of Cadastros: operation D reads "negativo" and N "com
    // estorno", d1 and d2 read "dias 10/25", and the due date is "informado" for CHEQUE but the
    // server's date for types without one.
    const struct {
        const char* tipo;
        const char* trechos[3];
    } casos[] = {
        {"DESPESA-G", {"negativo", "data do servidor", "2.1"}},
        {"CTF", {"com estorno (EST:)", "dias 10/25", "PAGAR"}},
        {"CHEQUE", {"como digitado", "informado", "1.1.02"}},
        {"DEPOSITO", {"BANCO", "data do servidor", "1.2.04"}},
    };
    for (const auto& c : casos)
        for (const char* trecho : c.trechos)
            EXPECT_TRUE(linha(QLatin1String(c.tipo)).contains(QString::fromUtf8(trecho)))
                << c.tipo << ": " << trecho << "\n"
                << linha(QLatin1String(c.tipo)).toStdString();

    // Without the cache there are no types to list: an error, not an empty list.
    QFile::remove(hostDir_ + QStringLiteral("/TempData/seg09.data"));
    const Resultado sem = Rodar({QStringLiteral("--db"), CaminhoHost(), QStringLiteral("tipos")});
    // Exit code 1 and not -1: the tool ended by itself and reported the error.
    EXPECT_EQ(sem.codigo, 1) << sem.saida.toStdString();
}

}  // namespace
