#include "DetalhesCarga.h"

#include "SqlComum.h"

#include "DetalhesComum.h"
#include "Formatacao.h"
#include "Texto.h"
#include "VexoIBQuery.h"

using namespace detalhes;

namespace {

constexpr auto ftString = TFieldType::ftString;
constexpr auto ftInteger = TFieldType::ftInteger;
constexpr auto ftFloat = TFieldType::ftFloat;
constexpr auto ftDate = TFieldType::ftDate;

// The order numbers of a customer, each followed by ";", are kept to the
// length of the column that shows them.
constexpr int kTamanhoPedidos = 300;

QString Campo(const char* nome) {
    return QLatin1String(nome);
}

// The row of CS_Saldos of the query row's customer, found by the digits of
// its CPF/CNPJ or appended, in edit with the customer and representative of
// the query row written over whatever an earlier row left.
void LinhaDoCliente(TQTVAppDataSet& saldos, const TQTVAppDataSet& linha) {
    // The key is cut like the column, so a document with more digits than a
    // CNPJ still finds the row it made.
    const QString digitos = SomenteDigitos(linha.FieldByName(Campo("CPF_CNPJ")).AsString())
                                .left(saldos.FieldByName(Campo("CPF_CNPJ")).Size());
    if (saldos.Locate(Campo("CPF_CNPJ"), digitos))
        saldos.Edit();
    else
        saldos.Append();
    saldos.FieldByName(Campo("COD_CLIENTE")).SetAsInteger(linha.FieldByName(Campo("COD_CLIENTE")).AsInteger());
    GravarTexto(saldos.FieldByName(Campo("NOME_RAZAO")), linha.FieldByName(Campo("NOME_RAZAO")).AsString());
    GravarTexto(saldos.FieldByName(Campo("CPF_CNPJ")), digitos);
    saldos.FieldByName(Campo("COD_VENDEDOR")).SetAsInteger(linha.FieldByName(Campo("COD_VENDEDOR")).AsInteger());
    GravarTexto(saldos.FieldByName(Campo("NOME_VENDEDOR")), linha.FieldByName(Campo("NOME_VENDEDOR")).AsString());
}

}  // namespace

// ---- structures -------------------------------------------------------------

void DefinirCamposSaldos(TQTVAppDataSet& tabela) {
    CriarEstrutura(tabela,
                   {{"COD_CLIENTE", ftInteger, 0, "Cód. Cliente"},
                    {"NOME_RAZAO", ftString, 50, "Nome/Razão Social"},
                    {"PEDIDOS", ftString, kTamanhoPedidos, "Pedidos"},
                    {"VALOR_PAGAR", ftFloat, 0, "Valor Pagar", true},
                    {"VALOR_RECEBIDO", ftFloat, 0, "Valor Recebido", true},
                    {"SALDO", ftFloat, 0, "Saldo", true, true},
                    {"CPF_CNPJ", ftString, 14, "CPF/CNPJ"},
                    {"COD_VENDEDOR", ftInteger, 0, "Cód. Vend."},
                    {"NOME_VENDEDOR", ftString, 50, "Vendedor"}},
                   [](TQTVAppDataSet& t) {
                       t.FieldByName(Campo("SALDO"))
                           .SetAsFloat(t.FieldByName(Campo("VALOR_RECEBIDO")).AsFloat() -
                                       t.FieldByName(Campo("VALOR_PAGAR")).AsFloat());
                   });
}

QStringList ColunasSaldos() {
    return {Campo("COD_CLIENTE"),  Campo("NOME_RAZAO"),    Campo("CPF_CNPJ"),
            Campo("COD_VENDEDOR"), Campo("NOME_VENDEDOR"), Campo("PEDIDOS"),
            Campo("VALOR_PAGAR"),  Campo("VALOR_RECEBIDO"), Campo("SALDO")};
}

void DefinirCamposDistribuicao(TQTVAppDataSet& tabela) {
    CriarEstrutura(tabela, {{"NUM_LOTE", ftInteger, 0, "N. Lote"},
                            {"CODIGO", ftInteger, 0, "Código"},
                            {"NOME", ftString, 50, "Nome"},
                            {"QUANTIDADE", ftInteger, 0, "Quantidade"},
                            {"TOTAL", ftFloat, 0, "Total", true}});
}

void DefinirCamposLancamentos(TQTVAppDataSet& tabela) {
    CriarEstrutura(tabela, {{"NUMERO", ftInteger, 0, "N. Lote"},
                            {"PEDIDO", ftInteger, 0, "Pedido"},
                            {"TIPO", ftString, 15, "Tipo"},
                            {"VALOR", ftFloat, 0, "Valor", true},
                            {"DOCUMENTO", ftString, 20, "Documento"},
                            {"VENCIMENTO", ftDate, 0, "Vencimento"},
                            {"DESCRICAO", ftString, 100, "Descrição"},
                            {"CENTRO_CUSTO", ftString, 50, "Centro de Custo"},
                            {"USUARIO", ftString, 20, "Usuário"}});
}

void FormatarCamposDevolucoes(TQTVAppDataSet& qryDevolucoes) {
    AplicarRotulos(qryDevolucoes, {{"NUM_LOTE", "N. Lote"},
                                   {"PEDIDO", "Pedido"},
                                   {"CODIGO", "Código"},
                                   {"QUANTIDADE", "Quantidade"},
                                   {"VOLTAR_ESTOQUE", "Voltar Est."},
                                   {"TIPO", "Tipo"},
                                   {"VALOR_UNITARIO", "Valor Unit.", true},
                                   {"TOTAL", "Total", true},
                                   {"OBS", "Obs"}});
}

void FormatarCamposMercadorias(TQTVAppDataSet& qryMercadorias) {
    // The unit value of goods is a plain number, not an amount: no mask.
    AplicarRotulos(qryMercadorias, {{"NUM_LOTE", "N. Lote"},
                                    {"COD_CLIENTE", "Cód. Cliente"},
                                    {"NOME_RAZAO", "Nome Cliente"},
                                    {"DESCRICAO", "Descrição"},
                                    {"QUANTIDADE", "Quantidade"},
                                    {"VALOR_UNITARIO", "Valor Unit."},
                                    {"TOTAL", "Total", true}});
}

// ---- loaders ----------------------------------------------------------------

TTotaisSaldos CarregarSaldos(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino, TProgresso* progresso) {
    PrepararDestino(destino, DefinirCamposSaldos);
    TBarra barra(progresso);
    const QString carga = QString::number(carregamento);

    // What was received: every entry tied to an order of the load, whatever
    // its type. Entries of the whole load have no order and fall out of the
    // join.
    PrepararConsulta(qry);
    qry.SQL().Add(QStringLiteral("select c.codigo as cod_cliente, c.nome_razao, c.cpf_cnpj,"
                                 " v.codigo as cod_vendedor, v.nome as nome_vendedor,"
                                 " sum(lp.valor) as valor_recebido"));
    qry.SQL().Add(QStringLiteral("from lotes_mestre lm"));
    qry.SQL().Add(QStringLiteral("join lotes_prest lp on lm.numero = lp.lote"));
    qry.SQL().Add(QStringLiteral("join pedidos_mestre pm on pm.pedido = lp.pedido"));
    qry.SQL().Add(QStringLiteral("join clientes c on pm.cod_cliente = c.codigo"));
    qry.SQL().Add(QStringLiteral("join vendedores v on pm.cod_vendedor = v.codigo"));
    qry.SQL().Add(QStringLiteral("where lm.carregamento = ") + carga);
    qry.SQL().Add(QStringLiteral("group by c.codigo, c.nome_razao, c.cpf_cnpj, v.codigo, v.nome"));
    qry.SQL().Add(QStringLiteral("order by c.codigo, c.nome_razao, c.cpf_cnpj, v.codigo, v.nome"));
    qry.Open();
    barra.Iniciar(qry.RecordCount());
    for (qry.First(); !qry.Eof(); qry.Next()) {
        LinhaDoCliente(destino, qry);
        Somar(destino.FieldByName(Campo("VALOR_RECEBIDO")), qry.FieldByName(Campo("VALOR_RECEBIDO")).AsFloat());
        destino.Post();
        barra.Avancar();
    }

    // What is to be paid: one row per order the load carries, whatever its
    // kind in the batch.
    PrepararConsulta(qry);
    qry.SQL().Add(QStringLiteral("select pm.pedido, c.codigo as cod_cliente, c.nome_razao, c.cpf_cnpj,"
                                 " v.codigo as cod_vendedor, v.nome as nome_vendedor,"
                                 " sum(pp.quantidade * pp.valor_unitario) as total"));
    qry.SQL().Add(QStringLiteral("from lotes_mestre lm"));
    qry.SQL().Add(QStringLiteral("join lotes_pedidos lpd on lm.numero = lpd.num_lote"));
    qry.SQL().Add(QStringLiteral("join pedidos_mestre pm on lpd.pedido = pm.pedido"));
    qry.SQL().Add(QStringLiteral("join pedidos_produtos pp on pm.pedido = pp.cod_pedido and lpd.pedido = pp.cod_pedido"));
    qry.SQL().Add(QStringLiteral("join clientes c on pm.cod_cliente = c.codigo"));
    qry.SQL().Add(QStringLiteral("join vendedores v on pm.cod_vendedor = v.codigo"));
    qry.SQL().Add(QStringLiteral("where lm.carregamento = ") + carga);
    qry.SQL().Add(QStringLiteral("group by pm.pedido, c.codigo, c.nome_razao, c.cpf_cnpj, v.codigo, v.nome"));
    qry.SQL().Add(QStringLiteral("order by pm.pedido"));
    qry.Open();
    barra.Iniciar(qry.RecordCount());
    for (qry.First(); !qry.Eof(); qry.Next()) {
        LinhaDoCliente(destino, qry);
        TField& pedidos = destino.FieldByName(Campo("PEDIDOS"));
        GravarTexto(pedidos, pedidos.AsString() + QString::number(qry.FieldByName(Campo("PEDIDO")).AsInteger()) +
                                 QLatin1Char(';'));
        Somar(destino.FieldByName(Campo("VALOR_PAGAR")), qry.FieldByName(Campo("TOTAL")).AsFloat());
        destino.Post();
        barra.Avancar();
    }

    TTotaisSaldos t;
    t.totalPagar = SomaDaColuna(destino, Campo("VALOR_PAGAR"));
    t.totalRecebido = SomaDaColuna(destino, Campo("VALOR_RECEBIDO"));
    t.saldo = SomaDaColuna(destino, Campo("SALDO"));
    t.LSaldo = QStringLiteral("Total a Pagar: ") + FormatarMoeda(t.totalPagar) + QStringLiteral(" / ") +
               QStringLiteral("Total Recebido: ") + FormatarMoeda(t.totalRecebido) + QStringLiteral(" / ") +
               QStringLiteral("Saldo: ") + FormatarMoeda(t.saldo);
    return t;
}

void CarregarDistribuicao(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino, TProgresso* progresso) {
    PrepararDestino(destino, DefinirCamposDistribuicao);
    TBarra barra(progresso);
    // The representative is the order's, not the batch's: an order carried in
    // another representative's batch counts for whoever sold it.
    PrepararConsulta(qry);
    qry.SQL().Add(QStringLiteral("select lm.numero as num_lote, v.codigo, v.nome,"
                                 " count(distinct lpd.pedido) as quantidade,"
                                 " sum(pp.quantidade * pp.valor_unitario) as total"));
    qry.SQL().Add(QStringLiteral("from lotes_mestre lm"));
    qry.SQL().Add(QStringLiteral("join lotes_pedidos lpd on lm.numero = lpd.num_lote"));
    qry.SQL().Add(QStringLiteral("join pedidos_mestre pm on pm.pedido = lpd.pedido"));
    qry.SQL().Add(QStringLiteral("join vendedores v on pm.cod_vendedor = v.codigo"));
    qry.SQL().Add(QStringLiteral("join pedidos_produtos pp on pm.pedido = pp.cod_pedido"));
    qry.SQL().Add(QStringLiteral("where lm.carregamento = ") + QString::number(carregamento));
    qry.SQL().Add(QStringLiteral("group by lm.numero, v.codigo, v.nome"));
    qry.SQL().Add(QStringLiteral("order by lm.numero, v.codigo"));
    qry.Open();
    barra.Iniciar(qry.RecordCount());
    for (qry.First(); !qry.Eof(); qry.Next()) {
        const int codigo = qry.FieldByName(Campo("CODIGO")).AsInteger();
        if (destino.Locate(Campo("CODIGO"), codigo))
            destino.Edit();
        else
            destino.Append();
        destino.FieldByName(Campo("NUM_LOTE")).SetAsInteger(qry.FieldByName(Campo("NUM_LOTE")).AsInteger());
        destino.FieldByName(Campo("CODIGO")).SetAsInteger(codigo);
        GravarTexto(destino.FieldByName(Campo("NOME")), qry.FieldByName(Campo("NOME")).AsString());
        TField& quantidade = destino.FieldByName(Campo("QUANTIDADE"));
        quantidade.SetAsInteger(quantidade.AsInteger() + qry.FieldByName(Campo("QUANTIDADE")).AsInteger());
        Somar(destino.FieldByName(Campo("TOTAL")), qry.FieldByName(Campo("TOTAL")).AsFloat());
        destino.Post();
        barra.Avancar();
    }
    destino.First();
}

void CarregarLancamentos(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino, TProgresso* progresso) {
    PrepararDestino(destino, DefinirCamposLancamentos);
    TBarra barra(progresso);
    PrepararConsulta(qry);
    qry.SQL().Add(QStringLiteral("select lm.numero, lp.pedido, lp.tipo, lp.valor, lp.doc_numero, lp.vencimento,"
                                 " lp.descricao, lp.usuario,"
                                 " lp.centro_custo || ' - ' || lp.centro_custo_str as centro_custo"));
    qry.SQL().Add(QStringLiteral("from lotes_prest lp"));
    qry.SQL().Add(QStringLiteral("join lotes_mestre lm on lm.numero = lp.lote"));
    qry.SQL().Add(QStringLiteral("where lm.carregamento = ") + QString::number(carregamento));
    qry.Open();
    barra.Iniciar(qry.RecordCount());
    for (qry.First(); !qry.Eof(); qry.Next()) {
        destino.Append();
        destino.FieldByName(Campo("NUMERO")).SetValue(qry.FieldByName(Campo("NUMERO")).Value());
        destino.FieldByName(Campo("PEDIDO")).SetValue(qry.FieldByName(Campo("PEDIDO")).Value());
        GravarTexto(destino.FieldByName(Campo("TIPO")), qry.FieldByName(Campo("TIPO")).AsString());
        destino.FieldByName(Campo("VALOR")).SetValue(qry.FieldByName(Campo("VALOR")).Value());
        GravarTexto(destino.FieldByName(Campo("DOCUMENTO")), qry.FieldByName(Campo("DOC_NUMERO")).AsString());
        destino.FieldByName(Campo("VENCIMENTO")).SetValue(qry.FieldByName(Campo("VENCIMENTO")).Value());
        GravarTexto(destino.FieldByName(Campo("DESCRICAO")), qry.FieldByName(Campo("DESCRICAO")).AsString());
        GravarTexto(destino.FieldByName(Campo("CENTRO_CUSTO")), qry.FieldByName(Campo("CENTRO_CUSTO")).AsString());
        GravarTexto(destino.FieldByName(Campo("USUARIO")), qry.FieldByName(Campo("USUARIO")).AsString());
        destino.Post();
        barra.Avancar();
    }
    destino.First();
}

void CarregarDevolucoes(TVexoIBQuery& qryDevolucoes, TVexoIBQuery& qryMercadorias, int carregamento) {
    const QString carga = QString::number(carregamento);

    PrepararConsulta(qryDevolucoes);
    qryDevolucoes.SQL().Add(QStringLiteral("select ld.num_lote, ld.pedido, ld.codigo, ld.quantidade,"
                                           " ld.voltar_estoque, ld.tipo, ld.valor_unitario,"
                                           " ld.quantidade * ld.valor_unitario as total, ld.obs"));
    qryDevolucoes.SQL().Add(QStringLiteral("from lotes_devolucoes ld"));
    qryDevolucoes.SQL().Add(QStringLiteral("join lotes_mestre lm on ld.num_lote = lm.numero"));
    qryDevolucoes.SQL().Add(QStringLiteral("where lm.carregamento = ") + carga);
    qryDevolucoes.Open();
    FormatarCamposDevolucoes(qryDevolucoes);
    qryDevolucoes.First();

    // Selected in the order the grid shows them, so the search box lists the
    // fields as the user sees the columns.
    PrepararConsulta(qryMercadorias);
    qryMercadorias.SQL().Add(QStringLiteral("select lmc.num_lote, lmc.cod_cliente, c.nome_razao, lmc.descricao,"
                                            " lmc.quantidade, lmc.valor_unitario,"
                                            " lmc.quantidade * lmc.valor_unitario as total"));
    qryMercadorias.SQL().Add(QStringLiteral("from lotes_mercadoria lmc"));
    qryMercadorias.SQL().Add(QStringLiteral("join lotes_mestre lm on lmc.num_lote = lm.numero"));
    qryMercadorias.SQL().Add(QStringLiteral("join clientes c on c.codigo = lmc.cod_cliente"));
    qryMercadorias.SQL().Add(QStringLiteral("where lm.carregamento = ") + carga);
    qryMercadorias.Open();
    FormatarCamposMercadorias(qryMercadorias);
    qryMercadorias.First();
}

// ---- search box -------------------------------------------------------------

QString TabelaDaBusca(int pagina) {
    switch (pagina) {
    case 0: return QStringLiteral("CS_Saldos");
    case 2: return QStringLiteral("CS_Distribuicao");
    case 3: return QStringLiteral("CS_Lancamentos");
    case 4: return QStringLiteral("CS_Comissoes");
    case 5: return QStringLiteral("Qry_ComissoesGerais");
    case 6: return QStringLiteral("CS_Prazos");
    case 7: return QStringLiteral("CS_Prazos2");
    default: return QString();
    }
}

QString TabelaDaBuscaDevolucoes(int subpagina) {
    switch (subpagina) {
    case 0: return QStringLiteral("Qry_Devolucoes");
    case 1: return QStringLiteral("Qry_Mercadorias");
    default: return QString();
    }
}

// ---- colours ------------------------------------------------------------------

QColor CorSaldos(const TQTVAppDataSet& tabela, int linha) {
    const TField* saldo = tabela.FindField(Campo("SALDO"));
    if (!saldo) return QColor();
    const QVariant v = tabela.ValorNaLinha(linha, saldo->Index());
    if (v.isValid() && !v.isNull() && ValorNegativo(v.toDouble())) return QColor(Qt::red);
    return QColor();
}
