// The returns step applied at once (one statement per table) against the
// statements per return it replaces, on the same returns: the same stock,
// order lines and orders, and the loop kept where only the loop gives its
// own rows (a line taken below zero, a stock that is no whole number).

#include <functional>

#include "ApoioFinalizacao.h"
#include "Comando.h"
#include "DevolucoesFechamento.h"
#include "Operacao.h"
#include "VexoIBQuery.h"

namespace {

const int CARGA = 70;
const int LOTE = 71;

struct TDevolucaoCaso {
    int pedido;
    int produto;
    int sequencia;  // 0: none
    int quantidade;
    double unitario;
    const char* tipo;
    const char* volta;
};

struct TCasoDevolucoes {
    const char* nome;
    // Products (code, stock, reference; 0: itself) and lines (order, product,
    // sequence, quantity, unit value, commission %), then the returns.
    QVector<std::tuple<int, double, int>> produtos;
    QVector<TItemTeste> linhas;
    QVector<TDevolucaoCaso> devolucoes;
    TDevolucoesFeitas esperada;
};

void PrintTo(const TCasoDevolucoes& caso, std::ostream* saida) {
    *saida << caso.nome;
}

TItemTeste Linha(int pedido, int produto, int sequencia, int quantidade, double unitario, double comissao = 0) {
    TItemTeste i;
    i.pedido = pedido;
    i.produto = produto;
    i.sequencia = sequencia;
    i.quantidade = quantidade;
    i.unitario = unitario;
    i.original = unitario;
    i.comissao = comissao;
    return i;
}

const QVector<TCasoDevolucoes>& Casos() {
    static const QVector<TCasoDevolucoes> casos = {
        {"VariasNaMesmaLinhaEUmPedidoInteiro",
         {{1, 10, 0}, {2, 0, 0}, {3, 5, 1}, {4, 7, 0}},
         {Linha(801, 1, 1, 5, 2.5, 10), Linha(801, 2, 2, 4, 3.1, 5), Linha(802, 1, 1, 2, 2.5),
          Linha(802, 3, 2, 1, 9.99)},
         {{801, 1, 1, 2, 2.5, "NORMAL", "SIM"},
          {801, 1, 1, 3, 2.5, "NORMAL", "SIM"},  // the line reaches zero
          {801, 2, 2, 1, 3.1, "NORMAL", "NÃO"},
          {802, 1, 1, 2, 2.5, "NORMAL", "SIM"},
          {802, 3, 2, 1, 9.99, "NORMAL", "SIM"},  // the order goes whole
          {801, 3, 1, 4, 5, "ANTERIOR", "SIM"},   // stock only, on product 1
          {801, 4, 1, 2, 5, "ANTERIOR", "NÃO"}},
         TDevolucoesFeitas::EmConjunto},
        {"SemSequenciaPeloProdutoEPreco",
         {{1, 0, 0}, {2, 3, 0}},
         {Linha(811, 1, 1, 6, 4), Linha(811, 1, 2, 6, 4), Linha(811, 1, 3, 6, 5), Linha(811, 2, 4, 3, 1.75, 12)},
         {{811, 1, 0, 2, 4, "NORMAL", "SIM"},  // both lines at 4,00
          {811, 1, 2, 1, 4, "NORMAL", "SIM"},  // and the second by its sequence
          {811, 2, 0, 3, 1.75, "NORMAL", "SIM"}},
         TDevolucoesFeitas::EmConjunto},
        {"LinhaAbaixoDeZeroFicaComOLaco",
         {{1, 0, 0}},
         {Linha(821, 1, 1, 3, 2), Linha(821, 1, 2, 4, 2)},
         {{821, 1, 1, 2, 2, "NORMAL", "SIM"}, {821, 1, 1, 2, 2, "NORMAL", "SIM"}, {821, 1, 2, 1, 2, "NORMAL", "SIM"}},
         TDevolucoesFeitas::PorDevolucao},
        {"EstoqueFracionadoFicaComOLaco",
         {{1, 0.1, 0}},
         {Linha(831, 1, 1, 9, 2)},
         {{831, 1, 1, 1, 2, "NORMAL", "SIM"}, {831, 1, 1, 2, 2, "NORMAL", "SIM"}},
         TDevolucoesFeitas::PorDevolucao},
        // Equal to "NORMAL" in SQL, not in the loop, which only puts the
        // goods back in stock.
        {"TipoComEspacoFicaComOLaco",
         {{1, 0, 0}},
         {Linha(841, 1, 1, 5, 2)},
         {{841, 1, 1, 1, 2, "NORMAL", "SIM"}, {841, 1, 1, 2, 2, "NORMAL ", "SIM"}},
         TDevolucoesFeitas::PorDevolucao},
    };
    return casos;
}

class TesteDevolucoesFechamento : public TesteFinalizacaoBase, public ::testing::WithParamInterface<TCasoDevolucoes> {
protected:
    // The step on the closed batch in a transaction that is rolled back:
    // the stock, the lines and the orders as it left them. Without `feitas`
    // the rows as they are.
    QStringList Aplicar(TFormaDevolucoes forma, TDevolucoesFeitas* feitas) {
        TOperacaoDinheiro op(sessao_.AIBQTV());
        TBarraGravada barra;
        if (feitas) {
            *feitas = ProcessarDevolucoesCarga(op.Transacao(), CARGA, &barra, forma);
            EXPECT_TRUE(barra.terminou);
        }
        QStringList linhas;
        TComando c(op.Transacao());
        for (const char* sql : {"select codigo, estoque_atual from produtos order by codigo",
                                "select cod_pedido, codigo, sequencia, quantidade, valor_unitario from pedidos_produtos"
                                " order by cod_pedido, sequencia",
                                "select pedido, total, comissao from pedidos_mestre order by pedido"}) {
            TVexoIBQuery& q = c.Abrir(QString::fromLatin1(sql));
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList valores;
                // Every digit of a double: the sums must agree to the last bit.
                for (int i = 0; i < q.FieldCount(); ++i)
                    valores << (q.Fields(i).IsNull() ? QStringLiteral("null")
                                                     : QString::number(q.Fields(i).AsFloat(), 'g', 17));
                linhas << valores.join(QStringLiteral(" | "));
            }
        }
        op.Rollback();
        return linhas;
    }
};

TEST_P(TesteDevolucoesFechamento, DeUmaVezDaOQueOLacoDava) {
    const TCasoDevolucoes& caso = GetParam();
    CadastroMinimo();
    Lote(LOTE, CARGA, 5);
    rows_->Comando().Executar(QStringLiteral("delete from produtos"));
    for (const auto& [codigo, estoque, referencia] : caso.produtos) {
        TProdutoTeste p;
        p.codigo = codigo;
        p.estoque = estoque;
        p.referencia = referencia;
        rows_->Produto(p);
    }
    QVector<int> pedidos;
    for (const TItemTeste& l : caso.linhas) {
        if (!pedidos.contains(l.pedido)) {
            rows_->Pedido(l.pedido, 1, 5, LOTE);
            pedidos << l.pedido;
        }
        rows_->Item(l);
    }
    for (const TDevolucaoCaso& d : caso.devolucoes) {
        TDevolucaoTeste x;
        x.lote = LOTE;
        x.pedido = d.pedido;
        x.produto = d.produto;
        x.sequencia = d.sequencia;
        x.quantidade = d.quantidade;
        x.unitario = d.unitario;
        x.tipo = QLatin1String(d.tipo);
        x.voltarEstoque = QString::fromUtf8(d.volta);
        rows_->Devolucao(x);
    }
    // As the closing has the batches when the step runs.
    rows_->Comando().Executar(QStringLiteral("update lotes_mestre set status = 'BAIXADO' where carregamento = 70"));
    const QStringList antes = Aplicar(TFormaDevolucoes::Automatica, nullptr);
    TDevolucoesFeitas porDevolucao = TDevolucoesFeitas::EmConjunto, automatica = TDevolucoesFeitas::PorDevolucao;
    const QStringList laco = Aplicar(TFormaDevolucoes::PorDevolucao, &porDevolucao);
    const QStringList conjunto = Aplicar(TFormaDevolucoes::Automatica, &automatica);
    EXPECT_EQ(porDevolucao, TDevolucoesFeitas::PorDevolucao);
    EXPECT_EQ(automatica, caso.esperada);
    EXPECT_NE(laco, antes);
    EXPECT_EQ(conjunto, laco);
}

INSTANTIATE_TEST_SUITE_P(Casos, TesteDevolucoesFechamento, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<TCasoDevolucoes>& i) { return std::string(i.param.nome); });

}  // namespace
