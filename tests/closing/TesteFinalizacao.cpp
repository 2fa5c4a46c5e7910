// Closing small loads on real embedded databases and reading every ledger row
// back, against values worked out by hand.

#include <QDir>
#include <QFile>
#include <utility>

#include "ApoioFinalizacao.h"
#include "ComissoesFechamento.h"
#include "Erros.h"
#include "Esquema.h"
#include "GatewayQtv.h"
#include "MemoRtf.h"
#include "Operacao.h"
#include "MemoServidorWeb.h"
#include "Restauracao.h"
#include "VexoIBQuery.h"

namespace {

// Runs the closing of a load on real databases and compares the rows it leaves with amounts fixed
// in advance. A test fills batches, orders, entries and returns through the fixture's helpers,
// closes the load with Fechar or with TFinalizacao directly, then reads the tables back as joined
// text rows. Further tests restore the load, close it twice, or make a step fail and expect the
// books unchanged. Rows must exist before the load is prepared or closed, since the figures and
// postings come from them. This constant is the driver's name cut to 15 characters, as the cash
// rows hold it in `documento`.
const QString MOTORISTA_CURTO = QStringLiteral("JOÃO DA SILVA S");

// Fixture on top of TesteFinalizacaoBase: it adds the master rows that the tests share, one helper
// to undo a closing and one to enter memo credits. Expected values throughout the tests depend on
// the numbers set here, so a change to a product or customer moves results in several tests.
class TesteFinalizacao : public TesteFinalizacaoBase {
protected:
    void SetUp() override {
        // The base set-up goes first, because the lines after it already write through `rows_`.
        TesteFinalizacaoBase::SetUp();
        TiposPadrao();
        rows_->Vendedor(5, QStringLiteral("ANA VENDE"), QStringLiteral("PERCENTUAL"), QStringLiteral("NÃO"));
        rows_->Cliente(1, QStringLiteral("MERCADO A"), QStringLiteral("11.111.111/0001-11"));
        rows_->Cliente(2, QStringLiteral("LOJA B"), QStringLiteral("222.222.222-22"));
        rows_->Cliente(3, QStringLiteral("FOMENTO C"), QStringLiteral("33.333.333/0001-33"));
        // Names customer 3 as beneficiary for type code 7. The receivables test relies on it: its
        // "DEPOSITO TERC" document is expected under customer code 3, while the customer of the
        // order is 1.
        rows_->Sql(
            QStringLiteral("insert into tipo_prest_favorecidos (codigo, "
                           "cod_destino) values (7, 3)"));
        // Products 1 to 3 get figures that scale with their code, so a mix-up of products shows in
        // the amounts: product 2, for example, has cost 4 and expense 10, product 3 has cost 6 and
        // expense 15. Each starts with 5 in stock, the base for the stock checks after returns.
        for (int p = 1; p <= 3; ++p) {
            TProdutoTeste pr;
            pr.codigo = p;
            pr.custoSaida = 2.0 * p;
            pr.despesa = 5.0 * p;
            pr.comissao = 10;
            pr.estoque = 5;
            rows_->Produto(pr);
        }
    }

    // The restoration of a load closed today, as "Restaurar" runs it once
    // its checks passed.
    void Restaurar(int carga, const QString& motorista) {
        // Filled by hand instead of read from a list of closed loads. The closing date is today's,
        // which fits because the tests call this right after Fechar.
        TCargaRestaurar c;
        c.carregamento = carga;
        c.dataFechamento = QDate::currentDate();
        c.motorista = motorista;
        // The reason passed here ends up in `motivo_erro` of the batches, where the
        // close-and-restore test looks for this exact text.
        RestaurarCarregamento(sessao_, c, 0, QStringLiteral("FECHADO ANTES DA HORA"));
    }

    // Batch `lote` of load `carga` with order `pedido` of MERCADO A and order
    // pedido + 1 of LOJA B, and one "CREDITO TROCO" for their memos per
    // (order, amount), entered in that order.
    void CreditosMemo(int lote, int carga, int pedido, std::initializer_list<std::pair<int, double>> creditos) {
        // Both orders are put in the one batch, each with a single unit of product 1 at 10. The
        // credits are separate entries, so their amounts need not match the orders.
        Lote(lote, carga, 5);
        PedidoSimples(pedido, 1, 5, lote, 1, 1, 10);
        PedidoSimples(pedido + 1, 2, 5, lote, 1, 1, 10);
        for (const auto& [numero, valor] : creditos) {
            TLancamentoTeste l;
            l.lote = lote;
            l.pedido = numero;
            // The type and the description differ on purpose of the checks: the memo text is
            // expected to carry the description "CREDITO TROCO", not the type, and the destination
            // "MEMO" is what these entries have in common instead of a cash or receivables
            // destination.
            l.tipo = QStringLiteral("CREDITO MEMO");
            l.valor = valor;
            l.descricao = QStringLiteral("CREDITO TROCO");
            l.destino = QStringLiteral("MEMO");
            rows_->Lancamento(l);
        }
    }
};

// Checks the figures shown before closing, with no posting made. They come from three sources:
// batch totals, the rows of orders, returns and goods, and cash already in the book. Amounts
// differ by source so that a wrong source gives another number, and the same object is then
// prepared again in view-only mode.
TEST_F(TesteFinalizacao, FigurasDaJanela) {
    Lote(1, 10, 5);
    Lote(2, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 2, 50);  // 100 sold
    PedidoSimples(102, 1, 5, 1, 1, 1, 30, QStringLiteral("TROCA"));
    PedidoSimples(103, 1, 5, 2, 2, 2, 10, QStringLiteral("TRANSFERENCIA"));
    PedidoSimples(104, 1, 5, 2, 2, 1, 99,
                  QStringLiteral("MOSTRUARIO"));  // neither
    // The order total of the window is the sum of the batches' `total_pedidos`, 100 + 149 = 249.
    // The travel voucher of 20 is added to it for line (A), giving 269.
    rows_->Sql(
        QStringLiteral("update lotes_mestre set total_pedidos = 100, "
                       "vale_viagem = 20 where numero = 1"));
    rows_->Sql(QStringLiteral("update lotes_mestre set total_pedidos = 149 where numero = 2"));
    TDevolucaoTeste d;
    d.lote = 1;
    d.pedido = 101;
    d.quantidade = 1;
    d.unitario = 50;
    rows_->Devolucao(d);
    // The same struct is reused, so the second return keeps quantity 1 and order 101. It counts as
    // 1 x 7,50 among the earlier returns, apart from the 1 x 50 of the normal ones.
    d.tipo = QStringLiteral("ANTERIOR");
    d.unitario = 7.5;
    rows_->Devolucao(d);
    // Goods count with the returns: 3 x 2,50 = 7,50, so line (B) is 50 + 7,50 + 7,50 = 65.
    rows_->Mercadoria(2, 1, QStringLiteral("GRADES"), 3, 2.5);
    // The three entries add up to line (C): 40 + 25 + 5 = 70. The two cash entries carry different
    // accounts, which is what splits them in the summary further down.
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 40, QStringLiteral("CAIXA"), QString(), QStringLiteral("111"));
    Lancamento(2, 103, QStringLiteral("DINHEIRO"), 25, QStringLiteral("CAIXA"), QString(), QStringLiteral("222"));
    Lancamento(2, 0, QStringLiteral("SEM CADASTRO"), 5, QStringLiteral("CAIXA"));
    // Cash anticipated before the closing is in the cash book already.
    rows_->Sql(
        QStringLiteral("insert into caixaempresarial (prest, centro_custo, origem, valor) values"
                       " (10, '1.1.01', 'DNPREST', 12.5)"));

    TFinalizacao f(sessao_);
    TVerificacaoFinalizacao v;
    v.LitrosPreenchidos = true;
    const TCargaFinalizacao carga = Carga(10);
    f.PrepararFinalizacao(carga, true, v);
    const TFigurasFinalizacao& x = f.Figuras();
    EXPECT_EQ(x.LMotorista, QStringLiteral("000010 - JOÃO DA SILVA SAURO"));
    EXPECT_EQ(x.LDataSaida,
              QStringLiteral("Data da Saída: ") + hoje_.addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(x.LDataChegada,
              QStringLiteral("Data da Chegada: ") + hoje_.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(x.LTotalPedidos, QStringLiteral("249,00"));
    EXPECT_EQ(x.LValeViagem, QStringLiteral("20,00"));
    EXPECT_EQ(x.LTotalTrocas, QStringLiteral("30,00"));
    EXPECT_EQ(x.LTotalTransf, QStringLiteral("20,00"));
    // The expected line is built with the program's own FormatarLinha, so this checks the label,
    // the amount and the letter, not the column layout.
    EXPECT_EQ(x.LTotalCarregamento, FormatarLinha(QStringLiteral("Carregamento"), 269, QStringLiteral("(A)")));
    EXPECT_EQ(x.LNormais, QStringLiteral("50,00"));
    EXPECT_EQ(x.LAnteriores, QStringLiteral("7,50"));
    EXPECT_EQ(x.LMercadoria, QStringLiteral("7,50"));
    EXPECT_EQ(x.LDebitos, FormatarLinha(QStringLiteral("Débitos/Devoluções"), 65, QStringLiteral("(B)")));
    EXPECT_EQ(x.LCreditos, FormatarLinha(QStringLiteral("Créditos/Lançamentos"), 70, QStringLiteral("(C)")));
    // 70 + 65 - (249 + 20)
    EXPECT_EQ(x.LSaldo, FormatarLinha(QStringLiteral("Saldo do Carregamento(A-B-C)"), -134, QString()));
    EXPECT_TRUE(x.SaldoNegativo);
    // The 12,50 is the row inserted in the cash book above. The 65 of cash entries in the batches
    // is not part of it, because those are not posted until the load is closed.
    EXPECT_EQ(x.LDinheiro, QStringLiteral("12,50"));
    EXPECT_EQ(x.LAntecipados, FormatarLinha(QStringLiteral("Lançamentos Antecipados:"), 12.5, QString()));
    EXPECT_TRUE(f.PodeFinalizar());

    // Two groups of one type that differ in account: two summary rows, one
    // row of the grid; an unknown type has no tag and no branch.
    QStringList resumo, visual;
    // Each row becomes type/account/tag/total, with the total as its display text, hence "40,00"
    // with a comma. An empty account and an empty tag leave their slashes standing, as in "SEM
    // CADASTRO///5,00".
    for (f.CS_Resumo.First(); !f.CS_Resumo.Eof(); f.CS_Resumo.Next())
        resumo << f.CS_Resumo.FieldByName(QStringLiteral("TIPO")).AsString() + QLatin1Char('/') +
                      f.CS_Resumo.FieldByName(QStringLiteral("CONTA")).AsString() + QLatin1Char('/') +
                      f.CS_Resumo.FieldByName(QStringLiteral("TAG1")).AsString() + QLatin1Char('/') +
                      f.CS_Resumo.FieldByName(QStringLiteral("TOTAL")).DisplayText();
    for (f.CS_ResumoVisual.First(); !f.CS_ResumoVisual.Eof(); f.CS_ResumoVisual.Next())
        visual << f.CS_ResumoVisual.FieldByName(QStringLiteral("TIPO")).AsString() + QLatin1Char('/') +
                      f.CS_ResumoVisual.FieldByName(QStringLiteral("TOTAL")).DisplayText();
    EXPECT_EQ(resumo,
              (QStringList{QStringLiteral("DINHEIRO/111/DNPREST/40,00"), QStringLiteral("DINHEIRO/222/DNPREST/25,00"),
                           QStringLiteral("SEM CADASTRO///5,00")}));
    EXPECT_EQ(visual, (QStringList{QStringLiteral("DINHEIRO/65,00"), QStringLiteral("SEM CADASTRO/5,00")}));

    // The object is prepared a second time for the same load. With the flag false and view-only
    // set, the amount of 12,50 stays, its label changes from anticipated entries to cash entries,
    // and the load can no longer be closed from this window.
    TVerificacaoFinalizacao fechada = v;
    fechada.SomenteVisualizar = true;
    f.PrepararFinalizacao(carga, false, fechada);
    EXPECT_EQ(f.Figuras().LAntecipados, FormatarLinha(QStringLiteral("Lançamentos em Dinheiro:"), 12.5, QString()));
    EXPECT_FALSE(f.PodeFinalizar());
}

// Enters eight cash candidates of which four reach the book. Receipts give one credit row each. An
// expense gives a credit and a debit of the same amount, so the two entries of DESPESA-G make four
// rows and the book ends with 2 + 4 = 6.
TEST_F(TesteFinalizacao, CaixaDasReceitasEDespesas) {
    Lote(1, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 1, 10);
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 100, QStringLiteral("CAIXA"), QString(), QStringLiteral("111"));
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 50, QStringLiteral("CAIXA"), QString(), QStringLiteral("222"));
    Lancamento(1, 0, QStringLiteral("CREDITO-G"), -5,
               QStringLiteral("CAIXA"));  // not positive
    Lancamento(1, 0, QStringLiteral("ANTEC. DINHEIRO"), 30,
               QStringLiteral("CAIXA"));  // already in the book
    Lancamento(1, 0, QStringLiteral("SEM CADASTRO"), 20,
               QStringLiteral("CAIXA"));  // type unknown
    Lancamento(1, 0, QStringLiteral("DINHEIRO"), 70,
               QStringLiteral("BANCO"));  // other account
    // A negative expense is posted, unlike the negative credit above: the sign rule that drops
    // CREDITO-G does not hold for expenses. Both rows of its pair keep -40, so the pair still
    // cancels out.
    Lancamento(1, 0, QStringLiteral("DESPESA-G"), -40, QStringLiteral("CAIXA"));
    Lancamento(1, 0, QStringLiteral("DESPESA-G"), 15, QStringLiteral("CAIXA"), QString(), QStringLiteral("333"));
    TBarraGravada barras[QuantidadeBarras];
    TBarrasFinalizacao p;
    // The bars live in this test and the closing gets pointers to them, so the array has to
    // outlast the call to Fechar. Afterwards each one tells how far its step went.
    for (int i = 0; i < QuantidadeBarras; ++i) p[i] = &barras[i];
    ASSERT_EQ(Fechar(10, p).Fim, TFimFinalizacao::Finalizado);

    // `fixo` covers the six columns from `nf` to `fechado`, `fim` the last two, `cd` and `data`. A
    // new column in the query has to be added at the matching place here too. The order number is
    // expected as 0 although the cash entries name order 101.
    const QString fixo = QStringLiteral(" | 0 | 0 | NÃO | ") + MOTORISTA_CURTO + QStringLiteral(" | P | NÃO | ");
    const QString fim = QStringLiteral(" | CD TESTE | ") + Hoje();
    // The sort decides the order of the expected list: origin DNPREST before DSPREST, then the
    // empty account before 333, then credit before debit.
    EXPECT_EQ(Linhas(QStringLiteral("select deb_cre, despesa, valor, descricao, "
                                    "movimento, origem, nf, cod_fornecedor,"
                                    " antecipado, documento, tppagto, fechado, "
                                    "centro_custo, prest, pedido, nome_banco,"
                                    " agencia, conta, cd, data from caixaempresarial "
                                    "order by origem, conta, deb_cre")),
              (QStringList{
                  QStringLiteral("CRÉDITO | NT | 100.00 | RECEBIMENTO EM DINHEIRO | "
                                 "CAIXA | DNPREST") +
                      fixo + QStringLiteral("1.1.01 | 10 | 0 | BANCO X | 0001 | 111") + fim,
                  QStringLiteral("CRÉDITO | NT | 50.00 | RECEBIMENTO EM DINHEIRO | "
                                 "CAIXA | DNPREST") +
                      fixo + QStringLiteral("1.1.01 | 10 | 0 | BANCO X | 0001 | 222") + fim,
                  QStringLiteral("CRÉDITO | NT | -40.00 | DESPESAS DE VIAGEM :10 "
                                 "(CREDITO ANULAR) | CAIXA | DSPREST") +
                      fixo + QStringLiteral("1.2.01 | 10 | 0 |  |  | ") + fim,
                  QStringLiteral("DÉBITO | SIM | -40.00 | DESPESAS DE VIAGEM :10 | "
                                 "CAIXA | DSPREST") +
                      fixo + QStringLiteral("2.3.01 | 10 | 0 |  |  | ") + fim,
                  QStringLiteral("CRÉDITO | NT | 15.00 | DESPESAS DE VIAGEM :10 "
                                 "(CREDITO ANULAR) | CAIXA | DSPREST") +
                      fixo + QStringLiteral("1.2.01 | 10 | 0 | BANCO X | 0001 | 333") + fim,
                  QStringLiteral("DÉBITO | SIM | 15.00 | DESPESAS DE VIAGEM :10 | "
                                 "CAIXA | DSPREST") +
                      fixo + QStringLiteral("2.3.01 | 10 | 0 | BANCO X | 0001 | 333") + fim,
              }));
    // Each of the six rows needs its own key of exactly 20 characters ending in MV. Checking both
    // the shortest and the longest length proves the length for the rows in between.
    EXPECT_EQ(Linhas(QStringLiteral("select count(distinct coddh), "
                                    "min(char_length(coddh)), max(char_length(coddh))"
                                    " from caixaempresarial where coddh like '%MV'")),
              QStringList{QStringLiteral("6 | 20 | 20")});
    // No beneficiaries' file: no pro-labore, and the closing went on.
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from prolabores")), 0);
    // Every bar ended full; the cash steps went over the summary's rows.
    for (int i = 0; i < QuantidadeBarras; ++i) EXPECT_TRUE(barras[i].terminou) << i;
    // Eight summary rows, as each entry above differs from the others in type, account or
    // destination. The step counts the rows it skips as well, so the position reaches 8 although
    // four of them post nothing.
    EXPECT_EQ(barras[BarraMovimento].maximo, 8);
    EXPECT_EQ(barras[BarraMovimento].posicao, 8);

    // The result window: the load's rows of the last 15 days.
    rows_->Sql(
        QStringLiteral("insert into caixaempresarial (data, prest, deb_cre, valor) values"
                       " (current_date - 10, 10, 'CRÉDITO', 1000)"));
    // One day past the window: if this row were counted, the credit below would be 5000 higher.
    rows_->Sql(
        QStringLiteral("insert into caixaempresarial (data, prest, deb_cre, valor) values"
                       " (current_date - 16, 10, 'CRÉDITO', 5000)"));
    const TResumoFinalizacao r = CalcularResumoFinalizacao(sessao_.AIBQTV(), 10);
    // The credit sums the posted credit rows plus the 1000 of ten days ago: 100 + 50 - 40 + 15 +
    // 1000 = 1125. The negative expense lowers it. The debit is -40 + 15 = -25, and the costs come
    // from the single order, 1 x 10.
    EXPECT_DOUBLE_EQ(r.Credito, 100 + 50 - 40 + 15 + 1000);
    EXPECT_DOUBLE_EQ(r.Debito, -40 + 15);
    EXPECT_DOUBLE_EQ(r.Custos, 10);
    EXPECT_DOUBLE_EQ(r.Receber, 0);
    EXPECT_DOUBLE_EQ(r.Pagar, 0);
}

// Posts one receivable per case and checks the document kind chosen from type and cost centre, the
// description, and the customer it is booked on. A second load then repeats one centre with
// another configuration.
TEST_F(TesteFinalizacao, ReceberPorEspecieDeDocumentoEFavorecido) {
    Lote(1, 20, 5);
    struct Caso {
        const char* tipo;
        const char* cc;
        const char* especie;
    };
    // Each case is an entry type, its cost centre and the kind expected for it. With the same type
    // CHEQUE the kind still goes from CH to PR, CC or OT, so it is the centre that decides there.
    // A centre with no kind of its own, such as 9.9, gives OT.
    const Caso casos[] = {
        {"CHEQUE", "1.1.02.01", "CH"}, {"CHEQUE", "1.1.02.03", "CH"},  // also the returned cheques' centre
        {"BOLETO", "1.1.03", "DP"},    {"CHEQUE", "1.1.04", "PR"},        {"CHEQUE", "1.1.05", "CC"},
        {"CHEQUE", "9.9", "OT"},       {"DEPOSITO TERC", "1.1.06", "OT"},
    };
    int pedido = 200;
    for (const Caso& c : casos) {
        ++pedido;
        PedidoSimples(pedido, 1, 5, 1, 1, 1, 10);
        TLancamentoTeste l;
        l.lote = 1;
        l.pedido = pedido;
        l.tipo = QLatin1String(c.tipo);
        // Amounts run from 1 to 7 in the order of the cases. The query sorts by amount, so row i
        // of the result belongs to case i.
        l.valor = pedido - 200;
        l.destino = QStringLiteral("RECEBER");
        l.centroCusto = QLatin1String(c.cc);
        l.documento = QStringLiteral("DOC%1").arg(pedido);
        l.vencimento = hoje_.addDays(30);
        l.nominal = QStringLiteral("SIM");
        rows_->Lancamento(l);
    }
    ASSERT_EQ(Fechar(20).Fim, TFimFinalizacao::Finalizado);
    const QString venc = hoje_.addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
    QStringList esperado;
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const bool favorecido = QLatin1String(casos[i].tipo) == QLatin1String("DEPOSITO TERC");
        // The boleto's text is 60 characters long and stops in the middle of a word: the standard
        // description of its type is longer than what the row is expected to hold. The other two
        // are short enough to appear whole.
        const QString historico = QLatin1String(casos[i].tipo) == QLatin1String("BOLETO")
                                      ? QStringLiteral(
                                            "DUPLICATA / BOLETO BANCÁRIO COM UMA DESCRIÇÃO "
                                            "PADRÃO QUE PAS")
                                  : favorecido ? QStringLiteral("DEPÓSITO DE TERCEIROS")
                                               : QStringLiteral("RECEBIMENTO EM CHEQUE");
        // The numbered markers are filled from the lowest up, so the order of the calls matters;
        // %2 stands twice and gets the order number in both places. Only the customer code changes
        // for the beneficiary's deposit: the name stays that of the order's customer.
        esperado << QStringLiteral(
                        "%1 | MERCADO A | DOC%2 | %3 | %4 | %5.00 | %6 | NÃO | 20 "
                        "| %2 | 5 | ANA VENDE | "
                        "0.00 | NÃO | 0.00 | NÃO | CD TESTE | NÃO | %7 | SIM | %8")
                        .arg(favorecido ? 3 : 1)
                        .arg(201 + i)
                        .arg(Hoje(), venc)
                        .arg(i + 1)
                        .arg(historico, QLatin1String(casos[i].especie), QLatin1String(casos[i].cc));
    }
    EXPECT_EQ(Linhas(QStringLiteral("select codigo_cliente, nome_cliente, documento, "
                                    "data_emissao, vencimento, valor,"
                                    " historico, baixado, prest, pedido, vendedor, "
                                    "nome, valor_baixado, perdido, juros,"
                                    " cobranca, cd, comissao_estornada, "
                                    "tipo_documento, nominal, centro_custo"
                                    " from contas_receber order by valor")),
              esperado);
    // Seven receivables, seven different keys, here ending in CR instead of the MV of the cash
    // rows.
    EXPECT_EQ(Inteiro(QStringLiteral("select count(distinct coddh) from "
                                     "contas_receber where coddh like '%CR'")),
              7);

    // Without a cheques' centre the returned cheques keep their own kind.
    EscreverConfiguracoes({{QStringLiteral("CC_RECEBER_CHEQUES"), QStringLiteral("")}});
    // A load of its own, because the seven receivables of load 20 are still in the table; the
    // check below selects by `prest` 21.
    Lote(2, 21, 5);
    PedidoSimples(301, 1, 5, 2, 1, 1, 10);
    Lancamento(2, 301, QStringLiteral("CHEQUE"), 9, QStringLiteral("RECEBER"), QStringLiteral("1.1.02.03"));
    ASSERT_EQ(Fechar(21).Fim, TFimFinalizacao::Finalizado);
    EXPECT_EQ(Linhas(QStringLiteral("select tipo_documento from contas_receber where prest = 21")),
              QStringList{QStringLiteral("D2")});
}

// Follows five orders through the costs step and the settling of orders. The two steps choose
// differently: the trade order 303 is settled but has no cost row, and order 305, returned from an
// earlier load, has a cost row but is not settled.
TEST_F(TesteFinalizacao, CustosEPedidosBaixados) {
    Lote(1, 30, 5);
    PedidoSimples(301, 1, 5, 1, 1, 2, 10);                               // sale
    PedidoSimples(302, 2, 5, 1, 2, 1, 8, QStringLiteral("MOSTRUARIO"));  // display goods
    PedidoSimples(303, 1, 5, 1, 1, 1, 10, QStringLiteral("TROCA"));      // no cost
    PedidoSimples(304, 1, 5, 1, 1, 1, 10);                               // settled before
    rows_->Sql(QStringLiteral("update pedidos_mestre set baixado = 'SIM' where pedido = 304"));
    // Batch 0 keeps the order out of load 30. What ties it to this closing is the return row
    // below, which names batch 1.
    rows_->Pedido(305, 2, 5, 0);  // an order of an earlier load, returned now
    TDevolucaoTeste d;
    d.lote = 1;
    d.pedido = 305;
    d.produto = 2;
    d.quantidade = 3;
    d.unitario = 7;
    d.tipo = QStringLiteral("ANTERIOR");
    d.voltarEstoque = QStringLiteral("NÃO");
    rows_->Devolucao(d);
    // Order 304 was settled beforehand but its handheld row is still pending, so the check below
    // also shows that the closing marks this row as delivered.
    for (int p : {301, 302, 303, 304})
        rows_->Sql(QStringLiteral("insert into pedidos_palm (pedido, status) values (:p, 'PENDENTE')"), {p});
    ASSERT_EQ(Fechar(30).Fim, TFimFinalizacao::Finalizado);

    // Product 1: cost 2, expense 5 %; product 2: cost 4, expense 10 %.
    const QString dia = Hoje();
    // The net value is quantity x (price - cost): 2 x (10 - 2) = 16 for order 301. The expense is
    // a percentage of the sale: 2 x 10 x 5 % = 1,00. The return has quantity -3 but positive
    // amounts, 3 x (7 - 4) = 9 and 3 x 7 x 10 % = 2,10, and is booked with customer 0 and
    // representative 0.
    EXPECT_EQ(
        Linhas(QStringLiteral("select referencia, cliente, pedido, tipopg, quant, valor_bruto, despesa,"
                              " valor_liquido, diferenca_icms, produto, cod_vendedor, prest, varejo"
                              " from custo order by pedido")),
        (QStringList{dia + QStringLiteral(" | 1 | 301 | 1 | 2 | 10.00 | 1.00 | 16.00 | 0.00 | 1 | 5 | 30 | NÃO"),
                     dia + QStringLiteral(" | 2 | 302 | 1 | 1 | 8.00 | 0.80 | 4.00 | 0.00 | 2 | 5 | 30 | NÃO"),
                     dia + QStringLiteral(" | 0 | 305 | 1 | -3 | 7.00 | 2.10 | 9.00 | 0.00 | 2 | 0 | 30 | NÃO")}));
    EXPECT_EQ(Linhas(QStringLiteral("select pedido, baixado from pedidos_mestre order by pedido")),
              (QStringList{QStringLiteral("301 | SIM"), QStringLiteral("302 | SIM"), QStringLiteral("303 | SIM"),
                           QStringLiteral("304 | SIM"), QStringLiteral("305 | null")}));
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status from pedidos_palm")),
              QStringList{QStringLiteral("ENTREGUE")});
    // The three facts are joined into one text per batch, and `distinct` must leave a single row,
    // so a batch that was closed halfway would show up as a second one.
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status || '/' || fechado || '/' ||"
                                    " iif(data_fechamento = current_date, 'hoje', 'nao') from lotes_mestre")),
              QStringList{QStringLiteral("BAIXADO/SIM/hoje")});
}

// Covers what a closing posts for people: commissions under differing rules, vouchers taken off
// them, the telesales share and the pro-labores. It then closes the load again after a restoration
// and finally re-posts deleted commissions, where a plainer rule gives other amounts for the same
// sales.
TEST_F(TesteFinalizacao, ComissoesPorRegraValesTelevendasEProlabores) {
    rows_->Vendedor(161, QStringLiteral("V161"), QStringLiteral("PERCENTUAL"), QStringLiteral("NÃO"));
    rows_->Vendedor(174, QStringLiteral("V174"), QStringLiteral("PERCENTUAL"), QStringLiteral("NÃO"));
    rows_->Vendedor(10, QStringLiteral("V10"), QStringLiteral("PERCENTUAL"), QStringLiteral("NÃO"));
    rows_->Vendedor(20, QStringLiteral("V20"), QStringLiteral("FIXO"), QStringLiteral("NÃO"));
    rows_->Vendedor(400, QStringLiteral("TELE"), QStringLiteral("PERCENTUAL"), QStringLiteral("SIM"));
    // Code and percentage of each beneficiary. The percentages apply to the 250 sold in the load:
    // 250 x 1,5 % = 3,75 and 250 x 0,2 % = 0,50.
    EscreverFavorecidos({{900, 1.5}, {901, 0.2}});
    struct Venda {
        int vendedor, pedido, quantidade;
        double unitario, original, comissao, adicional;
    };
    // List price and charged price differ in the first three sales, and each sale has an
    // additional, so using the wrong base or adding the additional wrongly changes the result. The
    // additional is an amount per unit: 3 units x 1 = 3,00 for 174, 4 x 0,25 = 1,00 for 20.
    const Venda vendas[] = {
        {161, 4101, 2, 10, 12, 5, 0.5},  // on the price charged: 2 x 10 x 5 % = 1,00
        {174, 4201, 3, 20, 25, 4, 1},    // list price plus additional: 3,00 + 3,00
        {10, 4301, 1, 100, 110, 10, 2},  // list price alone: 11,00
        {20, 4401, 4, 5, 5, 10, 0.25},   // another method: 2,00 + 1,00
        {400, 4501, 1, 50, 50, 10, 1},   // the telesales representative: none
    };
    int lote = 40;
    for (const Venda& v : vendas) {
        // One batch per representative, numbered 41 to 45. Batch 43 is therefore that of
        // representative 10, and the trade order and the vouchers below use that number.
        Lote(++lote, 40, v.vendedor);
        rows_->Pedido(v.pedido, 1, v.vendedor, lote);
        TItemTeste i;
        i.pedido = v.pedido;
        i.quantidade = v.quantidade;
        i.unitario = v.unitario;
        i.original = v.original;
        i.comissao = v.comissao;
        i.adicional = v.adicional;
        rows_->Item(i);
    }
    rows_->Pedido(4302, 1, 10, 43, QStringLiteral("TROCA"));  // earns nothing
    // The braces fill the fields in the order of declaration: order, quantity, unit price, a text,
    // list price, commission and additional. The 9 x 100 of this trade would raise the sales from
    // 250 to 1150 if trades counted.
    rows_->Item({4302, 9, 100, QStringLiteral("1"), 100, 10, 5});
    // The telesales representative earns on someone else's order: 1 % of the 100 of order 4301, in
    // a row with its own wording. Order 4501, which is directly under 400, adds nothing at
    // closing.
    rows_->Sql(QStringLiteral("update pedidos_mestre set vend_extra = 400 where pedido = 4301"));
    // The vouchers name no representative. They are charged to number 10 because batch 43 is his,
    // as one negative commission each, with the voucher's description as text and its cost centre
    // 2.2.02 kept.
    for (const auto& [descricao, valor] : {std::pair{"VALE SEMANA 1", 30.0}, std::pair{"VALE SEMANA 2", 20.0}}) {
        TLancamentoTeste l;
        l.lote = 43;
        l.tipo = QStringLiteral("VALE VENDEDOR");
        l.escopo = QStringLiteral("G");
        l.valor = valor;
        l.destino = QStringLiteral("CAIXA");
        l.descricao = QLatin1String(descricao);
        l.centroCusto = QStringLiteral("2.2.02");
        rows_->Lancamento(l);
    }
    ASSERT_EQ(Fechar(40).Fim, TFimFinalizacao::Finalizado);

    const QString m = QStringLiteral("JOÃO DA SILVA SAURO | ");
    const QString fim = QStringLiteral(" | ") + Hoje();
    const QString sql = QStringLiteral(
        "select codigo_vendedor, lote, historico, valor, codigo_cliente, documento,"
        " venda, motorista, centro_custo, data from comissao"
        " order by codigo_vendedor, valor");
    const QStringList esperado = {
        QStringLiteral("10 | 40 | VALE SEMANA 1 | -30.00 | 0 |  | 0.00 | ") + m + QStringLiteral("2.2.02") + fim,
        QStringLiteral("10 | 40 | VALE SEMANA 2 | -20.00 | 0 |  | 0.00 | ") + m + QStringLiteral("2.2.02") + fim,
        QStringLiteral("10 | 40 | PRESTAÇÃO DE CONTAS | 11.00 | 0 |  | 100.00 | ") + m + QStringLiteral("2.2.01") + fim,
        QStringLiteral("20 | 40 | PRESTAÇÃO DE CONTAS | 3.00 | 0 |  | 20.00 | ") + m + QStringLiteral("2.2.01") + fim,
        QStringLiteral("161 | 40 | PRESTAÇÃO DE CONTAS | 1.00 | 0 |  | 20.00 | ") + m + QStringLiteral("2.2.01") + fim,
        QStringLiteral("174 | 40 | PRESTAÇÃO DE CONTAS | 6.00 | 0 |  | 60.00 | ") + m + QStringLiteral("2.2.01") + fim,
        QStringLiteral("400 | 40 | PREST. CONTAS - TELEVENDAS | 1.00 | 0 |  | 100.00 | ") + m +
            QStringLiteral("2.2.01") + fim,
    };
    EXPECT_EQ(Linhas(sql), esperado);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(distinct coddh) from comissao where coddh like '%CV'")), 7);
    // 20 + 60 + 100 + 20 + 50 sold in the load.
    const QStringList prolabores = {
        QStringLiteral("900 | 40 | PRESTAÇÃO DE CONTAS | 3.75 |  | 250.00 | ") + m + QStringLiteral("2.2.01") + fim,
        QStringLiteral("901 | 40 | PRESTAÇÃO DE CONTAS | 0.50 |  | 250.00 | ") + m + QStringLiteral("2.2.01") + fim};
    const QString sqlPl = QStringLiteral(
        "select codigo_favorecido, lote, historico, valor, documento, venda, motorista,"
        " centro_custo, data from prolabores order by codigo_favorecido");
    EXPECT_EQ(Linhas(sqlPl), prolabores);

    // Closed again after a restoration: commissions again (the restoration
    // deleted them), pro-labores not twice.
    Restaurar(40, QStringLiteral("JOÃO DA SILVA SAURO"));
    ASSERT_EQ(Fechar(40).Fim, TFimFinalizacao::Finalizado);
    EXPECT_EQ(Linhas(sql), esperado);
    EXPECT_EQ(Linhas(sqlPl), prolabores);

    // Re-posting writes only what is missing, dated on the closing date,
    // without the closing's exclusions and special codes.
    rows_->Sql(QStringLiteral("delete from comissao where codigo_vendedor in (161, 400)"));
    rows_->Sql(QStringLiteral("update lotes_mestre set data_fechamento = current_date - 3 where carregamento = 40"));
    Lote(60, 41, 161);  // an open load writes nothing
    rows_->Pedido(6001, 1, 161, 60);
    rows_->Item({6001, 1, 10, QStringLiteral("1"), 10, 10, 0});
    // Load 41 is open and gives nothing, and the commissions still present in load 40 are left
    // alone, so the count is 2 for the two deleted representatives.
    EXPECT_EQ(RelancarComissoes(sessao_.AIBQTV(), {41, 40}, nullptr), 2);
    const QString tres = QStringLiteral(" | ") + hoje_.addDays(-3).toString(QStringLiteral("dd/MM/yyyy"));
    // The plain rule takes the list price plus the additional: 161 gets 2 x 12 x 5 % + 2 x 0,50 =
    // 2,20 instead of 1,00. Representative 400 gets 1 x 50 x 10 % + 1 = 6,00 on his own order
    // 4501, which the closing had left out, and the telesales row is not written back.
    EXPECT_EQ(
        Linhas(QStringLiteral("select codigo_vendedor, lote, historico, valor, venda, motorista, centro_custo, data"
                              " from comissao where codigo_vendedor in (161, 400) order by 1")),
        (QStringList{
            QStringLiteral("161 | 40 | PRESTAÇÃO DE CONTAS | 2.20 | 20.00 | ") + m + QStringLiteral("2.2.01") + tres,
            QStringLiteral("400 | 40 | PRESTAÇÃO DE CONTAS | 6.00 | 50.00 | ") + m + QStringLiteral("2.2.01") + tres}));
}

// Follows returns into stock, order lines, order totals and commissions. Normal returns reduce the
// order of this load, while returns of an earlier order leave that order alone and touch stock and
// the commission of its representative.
TEST_F(TesteFinalizacao, DevolucoesVoltamAoEstoqueEReduzemOsPedidos) {
    TProdutoTeste p;
    p.codigo = 30;
    p.estoque = 100;
    rows_->Produto(p);
    // The struct is reused, so product 31 also has 100 in its own row. Goods returned as 31 must
    // raise product 30 to 102 and leave 31 at 100.
    p.codigo = 31;
    p.referencia = 30;  // its stock is product 30's
    p.comissao = 10;
    rows_->Produto(p);
    Lote(51, 50, 5);
    // An order's only line returned whole: line and order go.
    PedidoSimples(5101, 1, 5, 51, 1, 2, 10);
    // Two lines of the same product and price: only the one returned loses.
    rows_->Pedido(5102, 1, 5, 51);
    rows_->Item({5102, 3, 8, QStringLiteral("1"), 8, 10, 0, 2, 1});
    rows_->Item({5102, 4, 8, QStringLiteral("1"), 8, 10, 0, 2, 2});
    // A return without a sequence falls back on product and price.
    PedidoSimples(5103, 1, 5, 51, 3, 5, 5);
    rows_->Pedido(5104, 2, 6, 0);  // of an earlier load
    // The answer about the stock is read as UTF-8 because "NÃO" has a letter of two bytes, which a
    // Latin-1 reading would turn into two characters. The types are plain ASCII, where both
    // readings agree.
    auto devolve = [this](int pedido, int produto, int sequencia, int quantidade, double unitario, const char* tipo,
                          const char* volta) {
        TDevolucaoTeste d;
        d.lote = 51;
        d.pedido = pedido;
        d.produto = produto;
        d.sequencia = sequencia;
        d.quantidade = quantidade;
        d.unitario = unitario;
        d.tipo = QLatin1String(tipo);
        d.voltarEstoque = QString::fromUtf8(volta);
        rows_->Devolucao(d);
    };
    devolve(5101, 1, 1, 2, 10, "NORMAL", "SIM");
    devolve(5102, 2, 2, 1, 8, "NORMAL", "NÃO");
    devolve(5103, 3, 0, 2, 5, "NORMAL", "NÃO");
    // Goes to stock by way of the reference product. Order 5104 has no line here, so the 10 % used
    // for the commission given back is the one on product 31.
    devolve(5104, 31, 1, 2, 5, "ANTERIOR", "SIM");
    devolve(5104, 31, 1, 9, 5, "ANTERIOR", "NÃO");  // changes nothing
    ASSERT_EQ(Fechar(50).Fim, TFimFinalizacao::Finalizado);

    // Order 5101 lost its whole quantity and no longer has a line. In 5102 the line with sequence
    // 2 went from 4 to 3 and its twin stayed at 3. In 5103 the search by product and price took 2
    // from 5.
    EXPECT_EQ(
        Linhas(QStringLiteral("select cod_pedido, sequencia, quantidade from pedidos_produtos order by 1, 2")),
        (QStringList{QStringLiteral("5102 | 1 | 3"), QStringLiteral("5102 | 2 | 3"), QStringLiteral("5103 | 1 | 3")}));
    // Totals are worked out again from the lines that remain: 5102 has 6 x 8 = 48 with 10 %
    // commission = 4,80, and 5103 has 3 x 5 = 15. Order 5104 keeps its nulls, since returns of an
    // earlier order do not recalculate it.
    EXPECT_EQ(Linhas(QStringLiteral("select pedido, total, comissao from pedidos_mestre order by 1")),
              (QStringList{QStringLiteral("5102 | 48.00 | 4.80"), QStringLiteral("5103 | 15.00 | 0.00"),
                           QStringLiteral("5104 | null | null")}));
    EXPECT_EQ(Linhas(QStringLiteral("select codigo, estoque_atual from produtos order by 1")),
              (QStringList{QStringLiteral("1 | 7.00"), QStringLiteral("2 | 5.00"), QStringLiteral("3 | 5.00"),
                           QStringLiteral("30 | 102.00"), QStringLiteral("31 | 100.00")}));
    // The representative of the earlier order gives back what the returned
    // goods earned him: 2 x 5 x 10 %.
    EXPECT_EQ(
        Linhas(QStringLiteral("select codigo_vendedor, lote, historico, valor, codigo_cliente, documento, venda,"
                              " motorista, centro_custo, data from comissao where valor < 0")),
        QStringList{QStringLiteral("6 | 51 | EST: PRODUTOS/PEDIDOS DEVOLVIDOS POR DEVOLUCAO ANTERIOR | -1.00 | 2 | "
                                   "5104 | 0.00 | JOÃO DA SILVA SAURO | 1.2.02 | ") +
                    Hoje()});
}

// A document must not stay behind for an order that disappears through its returns. The closing
// adds up the return rows per order, names the documents of orders returned whole and stops before
// writing.
TEST_F(TesteFinalizacao, DocumentoDePedidoDevolvidoInteiroRecusa) {
    Lote(61, 60, 5);
    // Two lines returned whole in three return rows.
    rows_->Pedido(6101, 1, 5, 61);
    rows_->Item({6101, 2, 10, QStringLiteral("1"), 10, 0, 0, 1, 1});
    rows_->Item({6101, 1, 5, QStringLiteral("1"), 5, 0, 0, 2, 2});
    // Product 1 comes back as 1 + 1 against a line of 2, product 2 as 1 against 1. No single row
    // shows that the order is returned whole; it takes their sum.
    for (const auto& [produto, seq] : {std::pair{1, 1}, std::pair{1, 1}, std::pair{2, 2}}) {
        TDevolucaoTeste d;
        d.lote = 61;
        d.pedido = 6101;
        d.produto = produto;
        d.sequencia = seq;
        d.quantidade = 1;
        d.unitario = produto == 1 ? 10 : 5;
        rows_->Devolucao(d);
    }
    // Returned in part: its document stays.
    PedidoSimples(6102, 1, 5, 61, 1, 3, 10);
    TDevolucaoTeste parte;
    parte.lote = 61;
    parte.pedido = 6102;
    parte.unitario = 10;
    rows_->Devolucao(parte);
    for (int pedido : {6101, 6102}) {
        TLancamentoTeste l;
        l.lote = 61;
        l.pedido = pedido;
        l.tipo = QStringLiteral("CHEQUE");
        l.valor = 25;
        l.documento = QStringLiteral("123456");
        // A fixed date, not one relative to today, because it is part of the message text compared
        // below.
        l.vencimento = QDate(2027, 1, 31);
        l.descricao = QStringLiteral("CHEQUE DO CLIENTE");
        l.destino = QStringLiteral("RECEBER");
        rows_->Lancamento(l);
    }
    const TResultadoFinalizacao r = Fechar(60);
    EXPECT_EQ(r.Fim, TFimFinalizacao::DocumentosPendentes);
    // The lines are parted by carriage returns alone, and the document's line has padded columns,
    // with the order number zero-filled to eight digits. Order 6102 is missing from it, as one
    // unit of its three came back.
    EXPECT_EQ(r.Mensagem, QStringLiteral("Há documentos associados com pedidos que serão devolvidos.\r"
                                         "Faça a correção antes de finalizar dos seguintes documentos:\r"
                                         "\r00006101 - CHEQUE               - 123456               -      25,00 - "
                                         "31/01/2027 - CHEQUE DO CLIENTE             "));
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status from lotes_mestre")), QStringList{QStringLiteral("PREST")});
    // Two lines of order 6101 and one of 6102: the refusal came before the returns step could
    // delete or reduce them.
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from pedidos_produtos")), 3) << "nothing was written";

    // A load restored once is not checked again.
    rows_->Sql(QStringLiteral("update lotes_mestre set restauracoes = 1"));
    EXPECT_EQ(Fechar(60).Fim, TFimFinalizacao::Finalizado);
}

// A memo that cannot be read or written does not undo the closing. The result counts the failures
// and names one file in the host directory that holds the lines to be entered by hand.
TEST_F(TesteFinalizacao, MemosQueFalhamVaoTodosParaUmArquivo) {
    CreditosMemo(71, 70, 7101, {{7102, 7.0}, {7101, 12.5}});
    // No memo service configured: neither memo can be read, so none is
    // written over with the new lines alone.
    const TResultadoFinalizacao r = Fechar(70);
    ASSERT_EQ(r.Fim, TFimFinalizacao::Finalizado);
    EXPECT_EQ(r.MemosComErro, 2);
    EXPECT_EQ(r.ArquivoErrosMemo, QDir(HostDir()).filePath(QStringLiteral("ErrosMemo.txt")));
    QFile f(r.ArquivoErrosMemo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString erro = QStringLiteral(
        "Erro: Memo não carregado: Endereço do servidor web (URLBase) não configurado em "
        "QTV.ini");
    // Builds the eight lines expected for one customer. The error comes last in each block, after
    // the load, description, amount and user that someone needs to write the memo by hand.
    auto bloco = [&](const char* nome, const char* valor) {
        return QStringList{QStringLiteral("##### NÃO FOI POSSIVEL GRAVAR OS SEGUINTES MEMOS. FAÇA MANUALMENTE #####"),
                           QString(),
                           QStringLiteral("##### %1 #####").arg(QLatin1String(nome)),
                           QStringLiteral("# CARREGAMENTO: 70"),
                           QStringLiteral("# DESCRICAO: CREDITO TROCO"),
                           QStringLiteral("# VALOR: %1").arg(QLatin1String(valor)),
                           QStringLiteral("# USUARIO: SYSDBA"),
                           erro};
    };
    // The file uses CRLF and ends with one, so splitting leaves an empty last piece, the extra
    // QString. The blocks are in the order of the orders, MERCADO A with 7101 first, although the
    // credit of 7102 was entered first.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")),
              bloco("MERCADO A", "12,50") + bloco("LOJA B", "7,00") + QStringList{QString()});
}

// Makes the costs step fail inside the database and checks that the steps already done are undone
// with it. The load has cash, a cheque and a return, so there are several kinds of rows that could
// be left behind.
TEST_F(TesteFinalizacao, EtapaQueFalhaNaoLancaNadaEDizSeuNome) {
    // The exception is created before the trigger, whose body refers to it. From then on an insert
    // into `custo` fails with this text, which has to reach the user inside the program's own
    // message.
    sessao_.AIBQTV().ExecutarDireto(QStringLiteral("create exception e_custo_recusado 'custo recusado'"));
    sessao_.AIBQTV().ExecutarDireto(QStringLiteral(
        "create trigger t_custo_recusado for custo before insert as begin exception e_custo_recusado; end"));
    Lote(81, 80, 5);
    PedidoSimples(8101, 1, 5, 81, 1, 2, 10);
    Lancamento(81, 8101, QStringLiteral("DINHEIRO"), 6, QStringLiteral("CAIXA"));
    Lancamento(81, 8101, QStringLiteral("CHEQUE"), 4, QStringLiteral("RECEBER"), QStringLiteral("1.1.02.01"));
    // A return that goes back to stock: the returns step changes stock and
    // the order before the costs step fails.
    rows_->Sql(QStringLiteral("insert into lotes_devolucoes (num_lote, pedido, codigo, quantidade, valor_unitario,"
                              " tipo, voltar_estoque) values (81, 8101, 1, 1, 10, 'TROCA', 'SIM')"));
    const QList<QStringList> antes = Livros();
    try {
        Fechar(80);
        // FAIL leaves the test at once, so the comparisons below run only after the expected error
        // was caught. The message must name the step, give the cause and end by saying that the
        // load is still open.
        FAIL() << "the cost step should have failed";
    } catch (const EQTVErro& e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("\"Custos\""))) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("custo recusado"))) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().endsWith(QStringLiteral("Nada foi lançado; o carregamento continua aberto.")))
            << e.Mensagem().toStdString();
    }
    // Open, and every ledger, the stock and the orders as they were.
    EXPECT_EQ(Livros(), antes);
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status, fechado from lotes_mestre")),
              QStringList{QStringLiteral("PREST | NÃO")});
}

// A load closed and then restored: every ledger holds again exactly what it
// held before the closing (an anticipation booked earlier stays), the orders
// are open again and the batches count the restoration.
TEST_F(TesteFinalizacao, FecharERestaurarDevolveOsLivrosAoQueEram) {
    Lote(1, 10, 5);
    Lote(2, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 1, 10);
    PedidoSimples(102, 2, 5, 2, 2, 2, 20);
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 100, QStringLiteral("CAIXA"), QString(), QStringLiteral("111"));
    Lancamento(2, 0, QStringLiteral("DESPESA-G"), 15, QStringLiteral("CAIXA"));
    // Same load and same origin as the cash that the closing posts, but booked three days ago. It
    // tells whether the restoration removes the closing's rows alone or the whole cash of the
    // load.
    rows_->Sql(
        QStringLiteral("insert into caixaempresarial (data, prest, descricao, valor, origem)"
                       " values (current_date - 3, 10, 'ANTECIPACAO-1', 50, 'DNPREST')"));
    const QStringList livros = {
        QStringLiteral(
            "select deb_cre, valor, descricao, data from caixaempresarial where prest = 10 order by 1, 2, 3"),
        QStringLiteral("select documento, valor from contas_receber where prest = 10 order by 1, 2"),
        QStringLiteral("select codigo_vendedor, valor from comissao order by 1, 2"),
        QStringLiteral("select pedido, quant, valor_bruto from custo order by 1, 2")};
    QList<QStringList> antes;
    for (const QString& sql : livros) antes << Linhas(sql);

    ASSERT_EQ(Fechar(10).Fim, TFimFinalizacao::Finalizado);
    // More than 1, because the anticipation is already there. Without this check a closing that
    // posted nothing would let the comparison after the restoration pass.
    EXPECT_GT(Inteiro(QStringLiteral("select count(*) from caixaempresarial where prest = 10")), 1);
    EXPECT_GT(Inteiro(QStringLiteral("select count(*) from custo")), 0);

    Restaurar(10, QStringLiteral("JOÃO DA SILVA SAURO"));
    for (int i = 0; i < livros.size(); ++i) EXPECT_EQ(Linhas(livros[i]), antes[i]) << livros[i].toStdString();
    // The settled mark is checked apart from the ledgers, since a restored order has an explicit
    // "NÃO" here.
    EXPECT_EQ(Linhas(QStringLiteral("select pedido, baixado from pedidos_mestre order by 1")),
              (QStringList{QStringLiteral("101 | NÃO"), QStringLiteral("102 | NÃO")}));
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status, fechado, restauracoes,"
                                    " cast(motivo_erro as varchar(100)) from lotes_mestre")),
              QStringList{QStringLiteral("PREST | NÃO | 1 | FECHADO ANTES DA HORA")});
}

// A load closed by the program of before whose postings stopped after the
// receivables (closed batches, cash and receivables, no costs, orders not
// settled, no commissions): the restoration still removes what is there,
// by load and keys, and reopens it.
TEST_F(TesteFinalizacao, RestauracaoRemoveOsLancamentosDeUmaCargaMeioLancada) {
    Lote(1, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 1, 10);
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 6, QStringLiteral("CAIXA"));
    Lancamento(1, 101, QStringLiteral("CHEQUE"), 4, QStringLiteral("RECEBER"), QStringLiteral("1.1.02.01"));
    const QList<QStringList> antes = Livros();
    ASSERT_EQ(Fechar(10).Fim, TFimFinalizacao::Finalizado);
    // What the closing did after the receivables, undone by hand.
    rows_->Sql(QStringLiteral("delete from custo"));
    rows_->Sql(QStringLiteral("delete from comissao"));
    rows_->Sql(QStringLiteral("update pedidos_mestre set baixado = null"));
    rows_->Sql(QStringLiteral("update pedidos_palm set status = null"));
    // Confirms the halfway state before restoring: the cheque of 4 and the cash of 6 are still
    // posted. Had the closing not written them, the restoration would have nothing to prove.
    ASSERT_EQ(Inteiro(QStringLiteral("select count(*) from contas_receber where prest = 10")), 1);
    ASSERT_EQ(Inteiro(QStringLiteral("select count(*) from caixaempresarial where prest = 10")), 1);

    Restaurar(10, QStringLiteral("JOÃO DA SILVA SAURO"));
    QList<QStringList> depois = Livros();
    // The batches count the restoration; the orders read "NÃO" now.
    EXPECT_EQ(Linhas(QStringLiteral("select distinct status, fechado, restauracoes from lotes_mestre")),
              QStringList{QStringLiteral("PREST | NÃO | 1")});
    EXPECT_EQ(Linhas(QStringLiteral("select baixado from pedidos_mestre")), QStringList{QStringLiteral("NÃO")});
    // Compares the first five queries of ConsultasLivros; both snapshots follow its order, so one
    // index fits the three lists. A query placed among the first five would join this comparison.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(depois[i], antes[i]) << ConsultasLivros()[i].toStdString();
}

// A restoration of a load someone else restored a moment ago (the list
// still showed it closed) is refused and changes nothing.
TEST_F(TesteFinalizacao, RestaurarDeNovoUmaCargaJaRestauradaRecusa) {
    Lote(1, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 1, 10);
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 10, QStringLiteral("CAIXA"));
    ASSERT_EQ(Fechar(10).Fim, TFimFinalizacao::Finalizado);
    Restaurar(10, QStringLiteral("JOÃO DA SILVA SAURO"));
    const QList<QStringList> antes = Livros();
    try {
        // The same call with the same data as a moment ago, like a list that was not refreshed.
        // The refusal therefore has to come from the state in the database, and the snapshot taken
        // after the first restoration shows that nothing was touched.
        Restaurar(10, QStringLiteral("JOÃO DA SILVA SAURO"));
        FAIL() << "restored twice";
    } catch (const EOperacaoRecusada& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8(TEXTO_JA_RESTAURADO));
    }
    EXPECT_EQ(Livros(), antes);
}

// Two windows prepare the same open load before either closes it, so both hold figures that allow
// the closing. The second must find out while it closes that the load is done; it gets this as a
// result to show, not as an exception, and the counts stay at one row.
TEST_F(TesteFinalizacao, SegundaJanelaDaMesmaCargaNaoLancaDeNovo) {
    Lote(91, 90, 5);
    PedidoSimples(9101, 1, 5, 91, 1, 1, 10);
    Lancamento(91, 9101, QStringLiteral("DINHEIRO"), 10, QStringLiteral("CAIXA"));
    TVerificacaoFinalizacao v;
    v.LitrosPreenchidos = true;
    TFinalizacao primeira(sessao_), segunda(sessao_);
    const TCargaFinalizacao carga = Carga(90);
    primeira.PrepararFinalizacao(carga, true, v);
    segunda.PrepararFinalizacao(carga, true, v);
    ASSERT_EQ(primeira.FinalizarCarregamento().Fim, TFimFinalizacao::Finalizado);
    const TResultadoFinalizacao r = segunda.FinalizarCarregamento();
    EXPECT_EQ(r.Fim, TFimFinalizacao::JaFinalizado);
    EXPECT_EQ(r.Mensagem, QStringLiteral("O carregamento já está finalizado."));
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from caixaempresarial")), 1);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from custo")), 1);
}

// Closes the same batch twice, first without and then with a required reason. Without it the old
// text from a restoration must not remain; with it the reason is kept as typed, including the
// outer spaces and the line break.
TEST_F(TesteFinalizacao, MotivoGuardadoSoQuandoPedido) {
    Lote(95, 95, 5);
    rows_->Sql(QStringLiteral("update lotes_mestre set motivo_erro = 'DA RESTAURACAO'"));
    TVerificacaoFinalizacao v;
    v.LitrosPreenchidos = true;
    for (const bool pedido : {false, true}) {
        // Opens the batch again by hand for each round, since the round before has closed it.
        // `motivo_erro` is left as it is, so the first round meets the old text.
        rows_->Sql(QStringLiteral("update lotes_mestre set status = 'PREST', fechado = 'NÃO'"));
        TFinalizacao f(sessao_);
        f.PrepararFinalizacao(Carga(95), true, v);
        f.MotivoObrigatorio = pedido;
        f.Motivo = QStringLiteral("  saldo acima do limite\nconferido  ");
        ASSERT_EQ(f.FinalizarCarregamento().Fim, TFimFinalizacao::Finalizado);
        EXPECT_EQ(Linhas(QStringLiteral("select motivo_erro from lotes_mestre")),
                  QStringList{pedido ? f.Motivo : QString()});
    }
}

// Cash whose type names another branch is posted in that branch's database and not in the
// centre's. The second part gives a type a branch that is not registered and expects the closing
// to stop.
TEST_F(TesteFinalizacao, DinheiroDeOutraFilialVaiParaOBancoDela) {
    // The branch's file lives in the host directory, and the support
    // database names it relative to it, as the demo does.
    const QString filial = HostDir() + QStringLiteral("/norte.fdb");
    {
        // The object has a scope of its own, so it is gone before the closing opens the same file.
        TVexoIBDatabase norte;
        norte.UseRegProps = false;
        Esquema::CriarBancoHost(norte, filial, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    }
    suporte_->Sql(QStringLiteral("insert into filiais_pf (nome, db) values ('CD NORTE', 'norte.fdb')"));
    TTipoPrestTeste t;
    t.descricao = QStringLiteral("DINHEIRO NORTE");
    t.destino = QStringLiteral("CAIXA");
    t.descricaoPadrao = QStringLiteral("DINHEIRO PARA O NORTE");
    t.tag1 = QStringLiteral("DNPREST");
    t.filialDestino = QStringLiteral("CD NORTE");
    Tipos({t});
    Lote(1, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 1, 10);
    Lancamento(1, 101, QStringLiteral("DINHEIRO NORTE"), 80, QStringLiteral("CAIXA"));
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 20, QStringLiteral("CAIXA"));
    ASSERT_EQ(Fechar(10).Fim, TFimFinalizacao::Finalizado);

    // The centre's book has the 20 of plain cash and no trace of the 80. The branch's row below
    // holds the 80 under the branch's name, with `prest` 0 instead of load 10 and the driver in
    // `documento`.
    EXPECT_EQ(
        Linhas(QStringLiteral("select valor, cd, prest, descricao from caixaempresarial where origem = 'DNPREST'")),
        QStringList{QStringLiteral("20.00 | CD TESTE | 10 | RECEBIMENTO EM DINHEIRO")});
    TVexoIBDatabase norte;
    Configurar(norte, filial);
    norte.Open();
    TComando c(norte);
    TVexoIBQuery& q = c.Abrir(QStringLiteral("select valor, cd, prest, descricao, documento from caixaempresarial"));
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 80);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CD")).AsString(), QStringLiteral("CD NORTE"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("PREST")).AsInteger(), 0);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("DINHEIRO PARA O NORTE"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DOCUMENTO")).AsString(), MOTORISTA_CURTO);

    // A branch nobody knows stops the closing at the cash step.
    TTipoPrestTeste sul = t;
    // Copied from the northern type, so destination and tag stay valid and the branch name is the
    // one thing that can stop the closing.
    sul.descricao = QStringLiteral("DINHEIRO SUL");
    sul.filialDestino = QStringLiteral("CD SUL");
    Tipos({sul});
    Lote(2, 20, 5);
    PedidoSimples(201, 1, 5, 2, 1, 1, 10);
    // An amount of -1 would not be posted as cash anyway. That the closing still fails shows that
    // the branch is looked up before the amount is judged.
    Lancamento(2, 201, QStringLiteral("DINHEIRO SUL"), -1, QStringLiteral("CAIXA"));  // not even posted
    try {
        Fechar(20);
        FAIL() << "the branch is unknown";
    } catch (const EQTVErro& e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("\"Movimento\""))) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("CD SUL"))) << e.Mensagem().toStdString();
    }
}
// A branch database that cannot be opened, met after the centre's cash and
// another branch's cash were written: nothing is posted anywhere.
TEST_F(TesteFinalizacao, FilialInacessivelNaoDeixaNadaLancadoEmLugarNenhum) {
    const QString norte = HostDir() + QStringLiteral("/norte.fdb");
    {
        TVexoIBDatabase db;
        db.UseRegProps = false;
        Esquema::CriarBancoHost(db, norte, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    }
    suporte_->Sql(QStringLiteral("insert into filiais_pf (nome, db) values ('CD NORTE', 'norte.fdb')"));
    // The branch is registered, but no file with this name is created. The name is found and the
    // failure comes when its database is opened, unlike the unknown branch of the test before.
    suporte_->Sql(QStringLiteral("insert into filiais_pf (nome, db) values ('CD OESTE', 'oeste-sumiu.fdb')"));
    TTipoPrestTeste t;
    t.descricao = QStringLiteral("DINHEIRO NORTE");
    t.destino = QStringLiteral("CAIXA");
    t.descricaoPadrao = QStringLiteral("DINHEIRO PARA O NORTE");
    t.tag1 = QStringLiteral("DNPREST");
    t.filialDestino = QStringLiteral("CD NORTE");
    TTipoPrestTeste oeste = t;
    oeste.descricao = QStringLiteral("DINHEIRO OESTE");
    oeste.filialDestino = QStringLiteral("CD OESTE");
    Tipos({t, oeste});
    Lote(1, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 1, 10);
    // In the summary's order: the centre's cash, the north's, then the west.
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 20, QStringLiteral("CAIXA"));
    Lancamento(1, 101, QStringLiteral("DINHEIRO NORTE"), 80, QStringLiteral("CAIXA"));
    Lancamento(1, 101, QStringLiteral("DINHEIRO OESTE"), 5, QStringLiteral("CAIXA"));
    const QList<QStringList> antes = Livros();
    try {
        Fechar(10);
        FAIL() << "the west's database does not exist";
    } catch (const EQTVErro& e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("\"Movimento\""))) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("Nada foi lançado"))) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(Livros(), antes);
    // Opened afresh after the failure, so it shows what was really committed in the north: no row,
    // although its cash comes before the west's in the summary.
    TVexoIBDatabase db;
    Configurar(db, norte);
    db.Open();
    EXPECT_EQ(TComando(db).Inteiro(QStringLiteral("select count(*) from caixaempresarial")), 0);
}

// Cash for two branches: three databases in one operation, all committed
// (the commit crashed the program once a third database had joined).
TEST_F(TesteFinalizacao, DinheiroParaDuasFiliaisConfirmaOsTresBancos) {
    QStringList arquivos;
    QVector<TTipoPrestTeste> tipos;
    for (const char* nome : {"NORTE", "OESTE"}) {
        // File, branch and entry type are all derived from the one name, so "NORTE" gives
        // norte.fdb, "CD NORTE" and "DINHEIRO NORTE". The entries further down have to use the
        // same spelling.
        const QString arquivo = QStringLiteral("%1.fdb").arg(QString::fromLatin1(nome).toLower());
        arquivos << HostDir() + QLatin1Char('/') + arquivo;
        TVexoIBDatabase db;
        db.UseRegProps = false;
        Esquema::CriarBancoHost(db, arquivos.last(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        suporte_->Sql(QStringLiteral("insert into filiais_pf (nome, db) values ('CD %1', '%2')")
                          .arg(QLatin1String(nome), arquivo));
        TTipoPrestTeste t;
        t.descricao = QStringLiteral("DINHEIRO ") + QLatin1String(nome);
        t.destino = QStringLiteral("CAIXA");
        t.descricaoPadrao = QStringLiteral("DINHEIRO PARA O ") + QLatin1String(nome);
        t.tag1 = QStringLiteral("DNPREST");
        t.filialDestino = QStringLiteral("CD ") + QLatin1String(nome);
        tipos << t;
    }
    Tipos(tipos);
    Lote(1, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 1, 10);
    Lancamento(1, 101, QStringLiteral("DINHEIRO"), 20, QStringLiteral("CAIXA"));
    Lancamento(1, 101, QStringLiteral("DINHEIRO NORTE"), 80, QStringLiteral("CAIXA"));
    Lancamento(1, 101, QStringLiteral("DINHEIRO OESTE"), 5, QStringLiteral("CAIXA"));
    ASSERT_EQ(Fechar(10).Fim, TFimFinalizacao::Finalizado);
    EXPECT_EQ(Linhas(QStringLiteral("select valor, cd from caixaempresarial where origem = 'DNPREST'")),
              QStringList{QStringLiteral("20.00 | CD TESTE")});
    // Same order as `arquivos`, which the loop relies on. Each branch must hold its own amount and
    // nothing else, and each is read over a new connection, after the commit.
    const QStringList esperado[] = {{QStringLiteral("80.00 | CD NORTE")}, {QStringLiteral("5.00 | CD OESTE")}};
    for (int i = 0; i < 2; ++i) {
        TVexoIBDatabase db;
        Configurar(db, arquivos.at(i));
        db.Open();
        TComando c(db);
        TVexoIBQuery& q = c.Abrir(QStringLiteral("select valor, cd from caixaempresarial"));
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas << QStringLiteral("%1 | %2").arg(q.Fields(0).AsFloat(), 0, 'f', 2).arg(q.Fields(1).AsString());
        EXPECT_EQ(linhas, esperado[i]) << arquivos.at(i).toStdString();
    }
}

// The counterpart of the failing memos: with a service running, each customer's memo is read, the
// credit's lines are put after the old text and the whole is saved. One customer has a memo
// already and the other has none stored by this test.
TEST_F(TesteFinalizacao, MemosDosClientesGanhamAsLinhasDoCredito) {
    // The memo service of the gateway, on a loopback port of its own.
    TOpcoesGateway opcoes;
    // Port 0 lets the system pick a free one, so the tests do not collide with a service in use.
    // The real number is known after Iniciar, which is why the address is set after it.
    opcoes.Porta = 0;
    // The memo service checks the connection's user; embedded files know
    // no passwords.
    opcoes.ConfiarUsuariosLocais = true;
    opcoes.RaizMemos = Diretorio() + QStringLiteral("/memos");
    opcoes.Registro = [](const QString&) {};
    TGatewayQtv gateway(opcoes);
    gateway.Iniciar();
    sessao_.AIBQTV().VexoMultiTierProps.URLBase = QStringLiteral("http://127.0.0.1:%1").arg(gateway.Porta());

    QString resposta;
    TMemoRico antiga;
    antiga.AcrescentarLinha(QStringLiteral("nota antiga"));
    // Saved under the digits alone and read back below with dots, slash and dash: both forms must
    // lead to the same memo, or the old note would be missing from the result.
    GravarMemo(sessao_.AIBQTV(), QStringLiteral("11111111000111"), antiga, resposta);
    ASSERT_EQ(resposta, QStringLiteral("Memo gravado"));
    CreditosMemo(1, 10, 101, {{101, 12.5}, {102, 7.0}});
    const TResultadoFinalizacao r = Fechar(10);
    ASSERT_EQ(r.Fim, TFimFinalizacao::Finalizado);
    EXPECT_EQ(r.MemosComErro, 0);
    // The file of failed memos must not appear when nothing failed; its presence would send
    // someone to enter lines that are already there.
    EXPECT_FALSE(QFile::exists(QDir(HostDir()).filePath(QStringLiteral("ErrosMemo.txt"))));

    // The text block expected per credit, closed by a row of 64 number signs. The two line breaks
    // at its start part it from what the memo held before.
    auto linhas = [](const char* valor) {
        return QStringLiteral("\n\n##### CREDITO TROCO #####\n# CARREGAMENTO: 10\n# VALOR: %1\n# USUARIO: SYSDBA\n%2\n")
            .arg(QLatin1String(valor), QString(64, QLatin1Char('#')));
    };
    TMemoRico memo;
    QString mensagem;
    LerMemo(sessao_.AIBQTV(), QStringLiteral("11.111.111/0001-11"), memo, mensagem);
    ASSERT_EQ(mensagem, QStringLiteral("Memo carregado"));
    EXPECT_EQ(memo.TextoSimples(), QStringLiteral("nota antiga") + linhas("12,50"))
        << memo.TextoSimples().toStdString();
    // Emptied before the second read, so the text of the first customer cannot be taken for the
    // second's. Here the end alone is compared.
    memo = TMemoRico();
    LerMemo(sessao_.AIBQTV(), QStringLiteral("222.222.222-22"), memo, mensagem);
    ASSERT_EQ(mensagem, QStringLiteral("Memo carregado"));
    EXPECT_TRUE(memo.TextoSimples().endsWith(linhas("7,00"))) << memo.TextoSimples().toStdString();
}
}  // namespace
