// Closing small loads on real embedded databases and reading every ledger row
// back, against values worked out by hand.

#include <QDir>
#include <QFile>

#include "ApoioFinalizacao.h"
#include "ComissoesFechamento.h"
#include "Erros.h"

namespace {

const QString MOTORISTA_CURTO = QStringLiteral("JOÃO DA SILVA S");

class TesteFinalizacao : public TesteFinalizacaoBase {
protected:
    void SetUp() override {
        TesteFinalizacaoBase::SetUp();
        TiposPadrao();
        rows_->Vendedor(5, QStringLiteral("ANA VENDE"), QStringLiteral("PERCENTUAL"), QStringLiteral("NÃO"));
        rows_->Cliente(1, QStringLiteral("MERCADO A"), QStringLiteral("11.111.111/0001-11"));
        rows_->Cliente(2, QStringLiteral("LOJA B"), QStringLiteral("222.222.222-22"));
        rows_->Cliente(3, QStringLiteral("FOMENTO C"), QStringLiteral("33.333.333/0001-33"));
        rows_->Sql(
            QStringLiteral("insert into tipo_prest_favorecidos (codigo, "
                           "cod_destino) values (7, 3)"));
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

    // What a restoration removes of a load closed today (the deletions of
    // "Restaurar", with no day gone since the closing).
    void Restaurar(int carga, const QString& motorista) {
        rows_->Sql(QStringLiteral("delete from caixaempresarial where data >= "
                                  "current_date and prest = :x"),
                   {carga});
        rows_->Sql(QStringLiteral("delete from contas_receber where baixado = "
                                  "'NÃO' and data_emissao >= current_date"
                                  " and prest = :x"),
                   {carga});
        rows_->Sql(QStringLiteral("delete from comissao where lote = :x and motorista = :m"), {carga, motorista});
        for (const QString& p : Linhas(QStringLiteral("select lp.pedido from lotes_pedidos lp join lotes_mestre lm"
                                                      " on lm.numero = lp.num_lote where lm.carregamento = :x"),
                                       {carga})) {
            rows_->Sql(QStringLiteral("delete from custo where (pedido = :p or "
                                      "pedido = 0) and prest = :x"),
                       {p.toInt(), carga});
            rows_->Sql(QStringLiteral("update pedidos_mestre set baixado = 'NÃO' where pedido = :p"), {p.toInt()});
        }
        rows_->Sql(QStringLiteral("update lotes_mestre set status = 'PREST', "
                                  "fechado = 'NÃO', data_fechamento = null,"
                                  " restauracoes = coalesce(restauracoes, 0) + 1 "
                                  "where carregamento = :x"),
                   {carga});
    }
};

TEST_F(TesteFinalizacao, FigurasDaJanela) {
    Lote(1, 10, 5);
    Lote(2, 10, 5);
    PedidoSimples(101, 1, 5, 1, 1, 2, 50);  // 100 sold
    PedidoSimples(102, 1, 5, 1, 1, 1, 30, QStringLiteral("TROCA"));
    PedidoSimples(103, 1, 5, 2, 2, 2, 10, QStringLiteral("TRANSFERENCIA"));
    PedidoSimples(104, 1, 5, 2, 2, 1, 99,
                  QStringLiteral("MOSTRUARIO"));  // neither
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
    d.tipo = QStringLiteral("ANTERIOR");
    d.unitario = 7.5;
    rows_->Devolucao(d);
    rows_->Mercadoria(2, 1, QStringLiteral("GRADES"), 3, 2.5);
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
    EXPECT_EQ(x.LTotalCarregamento, FormatarLinha(QStringLiteral("Carregamento"), 269, QStringLiteral("(A)")));
    EXPECT_EQ(x.LNormais, QStringLiteral("50,00"));
    EXPECT_EQ(x.LAnteriores, QStringLiteral("7,50"));
    EXPECT_EQ(x.LMercadoria, QStringLiteral("7,50"));
    EXPECT_EQ(x.LDebitos, FormatarLinha(QStringLiteral("Débitos/Devoluções"), 65, QStringLiteral("(B)")));
    EXPECT_EQ(x.LCreditos, FormatarLinha(QStringLiteral("Créditos/Lançamentos"), 70, QStringLiteral("(C)")));
    // 70 + 65 - (249 + 20)
    EXPECT_EQ(x.LSaldo, FormatarLinha(QStringLiteral("Saldo do Carregamento(A-B-C)"), -134, QString()));
    EXPECT_TRUE(x.SaldoNegativo);
    EXPECT_EQ(x.LDinheiro, QStringLiteral("12,50"));
    EXPECT_EQ(x.LAntecipados, FormatarLinha(QStringLiteral("Lançamentos Antecipados:"), 12.5, QString()));
    EXPECT_TRUE(f.PodeFinalizar());

    // Two groups of one type that differ in account: two summary rows, one
    // row of the grid; an unknown type has no tag and no branch.
    QStringList resumo, visual;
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

    TVerificacaoFinalizacao fechada = v;
    fechada.SomenteVisualizar = true;
    f.PrepararFinalizacao(carga, false, fechada);
    EXPECT_EQ(f.Figuras().LAntecipados, FormatarLinha(QStringLiteral("Lançamentos em Dinheiro:"), 12.5, QString()));
    EXPECT_FALSE(f.PodeFinalizar());
}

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
    Lancamento(1, 0, QStringLiteral("DESPESA-G"), -40, QStringLiteral("CAIXA"));
    Lancamento(1, 0, QStringLiteral("DESPESA-G"), 15, QStringLiteral("CAIXA"), QString(), QStringLiteral("333"));
    TBarraGravada barras[QuantidadeBarras];
    TBarrasFinalizacao p;
    for (int i = 0; i < QuantidadeBarras; ++i) p[i] = &barras[i];
    ASSERT_EQ(Fechar(10, p).Fim, TFimFinalizacao::Finalizado);

    const QString fixo = QStringLiteral(" | 0 | 0 | NÃO | ") + MOTORISTA_CURTO + QStringLiteral(" | P | NÃO | ");
    const QString fim = QStringLiteral(" | CD TESTE | ") + Hoje();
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
    EXPECT_EQ(Linhas(QStringLiteral("select count(distinct coddh), "
                                    "min(char_length(coddh)), max(char_length(coddh))"
                                    " from caixaempresarial where coddh like '%MV'")),
              QStringList{QStringLiteral("6 | 20 | 20")});
    // Every bar ended full; the cash steps went over the summary's rows.
    for (int i = 0; i < QuantidadeBarras; ++i) EXPECT_TRUE(barras[i].terminou) << i;
    EXPECT_EQ(barras[BarraMovimento].maximo, 8);
    EXPECT_EQ(barras[BarraMovimento].posicao, 8);

    // The result window: the load's rows of the last 15 days.
    rows_->Sql(
        QStringLiteral("insert into caixaempresarial (data, prest, deb_cre, valor) values"
                       " (current_date - 10, 10, 'CRÉDITO', 1000)"));
    rows_->Sql(
        QStringLiteral("insert into caixaempresarial (data, prest, deb_cre, valor) values"
                       " (current_date - 16, 10, 'CRÉDITO', 5000)"));
    const TResumoFinalizacao r = CalcularResumoFinalizacao(sessao_.AIBQTV(), 10);
    EXPECT_DOUBLE_EQ(r.Credito, 100 + 50 - 40 + 15 + 1000);
    EXPECT_DOUBLE_EQ(r.Debito, -40 + 15);
    EXPECT_DOUBLE_EQ(r.Custos, 10);
    EXPECT_DOUBLE_EQ(r.Receber, 0);
    EXPECT_DOUBLE_EQ(r.Pagar, 0);
}

TEST_F(TesteFinalizacao, ReceberPorEspecieDeDocumentoEFavorecido) {
    Lote(1, 20, 5);
    struct Caso {
        const char* tipo;
        const char* cc;
        const char* especie;
    };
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
        const QString historico = QLatin1String(casos[i].tipo) == QLatin1String("BOLETO")
                                      ? QStringLiteral(
                                            "DUPLICATA / BOLETO BANCÁRIO COM UMA DESCRIÇÃO "
                                            "PADRÃO QUE PAS")
                                  : favorecido ? QStringLiteral("DEPÓSITO DE TERCEIROS")
                                               : QStringLiteral("RECEBIMENTO EM CHEQUE");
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
    EXPECT_EQ(Inteiro(QStringLiteral("select count(distinct coddh) from "
                                     "contas_receber where coddh like '%CR'")),
              7);

    // Without a cheques' centre the returned cheques keep their own kind.
    EscreverConfiguracoes({{QStringLiteral("CC_RECEBER_CHEQUES"), QStringLiteral("")}});
    Lote(2, 21, 5);
    PedidoSimples(301, 1, 5, 2, 1, 1, 10);
    Lancamento(2, 301, QStringLiteral("CHEQUE"), 9, QStringLiteral("RECEBER"), QStringLiteral("1.1.02.03"));
    ASSERT_EQ(Fechar(21).Fim, TFimFinalizacao::Finalizado);
    EXPECT_EQ(Linhas(QStringLiteral("select tipo_documento from contas_receber where prest = 21")),
              QStringList{QStringLiteral("D2")});
}

}  // namespace
