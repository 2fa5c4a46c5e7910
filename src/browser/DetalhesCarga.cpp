/*
 * Fills the tables behind the tabs of one load and supplies what goes with them: captions, column
 * order, the table the search box serves and the test for red balances. The three loaders share
 * one path: prepare the destination table, attach the progress bar, run a select, then carry its
 * rows over. Balances and distribution pass through a merge by key and are written with Gravar
 * once their rows are read, while settlement entries are appended one at a time. Returns and goods
 * are not copied: their two queries stay open and serve as the tables themselves, so their
 * captions are applied to the query fields.
 */
#include "DetalhesCarga.h"

#include "SqlComum.h"

#include "Comando.h"
#include "DetalhesComum.h"
#include "Formatacao.h"
#include "Mescla.h"
#include "Texto.h"
#include "VexoIBQuery.h"

using namespace detalhes;

namespace {

// Short names keep each structure below readable as one row per field: name, type, size, caption
// and flags. The size is 0 for the types that have no length.
constexpr auto ftString = TFieldType::ftString;
constexpr auto ftInteger = TFieldType::ftInteger;
constexpr auto ftFloat = TFieldType::ftFloat;
constexpr auto ftDate = TFieldType::ftDate;

// The order numbers of a customer, each followed by ";", are kept to the
// length of the column that shows them.
constexpr int TAMANHO_PEDIDOS = 300;

// Meant for field names, which are plain ASCII. A caption with accents must not pass through here:
// read as Latin-1, each accented letter of a UTF-8 source would become two characters.
QString Campo(const char* nome) {
    return QLatin1String(nome);
}

// The line of the query row's customer, by the digits of its CPF/CNPJ, with
// the customer and representative of the query row written over whatever an
// earlier row left.
QVector<QVariant>& LinhaDoCliente(TMesclaPorChave& saldos, const TQTVAppDataSet& linha) {
    // Texto addresses a row by column position, so the scratch row must reach index iDocumento
    // even though only that one cell is used.
    const int iDocumento = saldos.Indice("CPF_CNPJ");
    // The key is cut like the column, so a document with more digits than a
    // CNPJ still finds the line it made.
    QVector<QVariant> corte(iDocumento + 1);
    // Punctuation goes first and the cut comes second, so 111.222.333-44 gives the key
    // 11122233344, and a 16-digit text keeps its first 14 digits. Cutting before removing the
    // punctuation would lose digits of a formatted CNPJ, which is 18 characters long. A document
    // without digits gives an empty key.
    saldos.Texto(corte, iDocumento, SomenteDigitos(linha.FieldByName(Campo("CPF_CNPJ")).AsString()));
    const QString digitos = corte[iDocumento].toString();
    // Both callers finish with this reference within the same query row, so it is not held across
    // another lookup.
    QVector<QVariant>& l = saldos.Linha(digitos);
    l[saldos.Indice("COD_CLIENTE")] = linha.FieldByName(Campo("COD_CLIENTE")).AsInteger();
    saldos.Texto(l, saldos.Indice("NOME_RAZAO"), linha.FieldByName(Campo("NOME_RAZAO")).AsString());
    // The column stores the key itself, not the text as registered, so the grid shows the document
    // without punctuation and the lookup and the row cannot disagree.
    l[iDocumento] = digitos;
    l[saldos.Indice("COD_VENDEDOR")] = linha.FieldByName(Campo("COD_VENDEDOR")).AsInteger();
    saldos.Texto(l, saldos.Indice("NOME_VENDEDOR"), linha.FieldByName(Campo("NOME_VENDEDOR")).AsString());
    return l;
}

}  // namespace

// ---- structures -------------------------------------------------------------

void DefinirCamposSaldos(TQTVAppDataSet& tabela) {
    // The first flag of a field gives it the money mask and the second marks it as calculated.
    // SALDO is the only one with both; its value comes from the function passed last, so the
    // loader never writes it.
    CriarEstrutura(tabela,
                   {{"COD_CLIENTE", ftInteger, 0, "Cód. Cliente"},
                    {"NOME_RAZAO", ftString, 50, "Nome/Razão Social"},
                    {"PEDIDOS", ftString, TAMANHO_PEDIDOS, "Pedidos"},
                    {"VALOR_PAGAR", ftFloat, 0, "Valor Pagar", true},
                    {"VALOR_RECEBIDO", ftFloat, 0, "Valor Recebido", true},
                    {"SALDO", ftFloat, 0, "Saldo", true, true},
                    {"CPF_CNPJ", ftString, 14, "CPF/CNPJ"},
                    {"COD_VENDEDOR", ftInteger, 0, "Cód. Vend."},
                    {"NOME_VENDEDOR", ftString, 50, "Vendedor"}},
                   [](TQTVAppDataSet& t) {
                       // Received minus payable: 80 received against 100 to pay gives -20, which
                       // SaldoNegativo reports as negative. Swapping the operands would turn the
                       // colours and the total in the label around.
                       t.FieldByName(Campo("SALDO"))
                           .SetAsFloat(t.FieldByName(Campo("VALOR_RECEBIDO")).AsFloat() -
                                       t.FieldByName(Campo("VALOR_PAGAR")).AsFloat());
                   });
}

// Holds all nine fields of DefinirCamposSaldos, with who the customer and representative are first
// and the orders and amounts after. A field renamed or added there needs the same change here.
QStringList ColunasSaldos() {
    return {Campo("COD_CLIENTE"),  Campo("NOME_RAZAO"),     Campo("CPF_CNPJ"),
            Campo("COD_VENDEDOR"), Campo("NOME_VENDEDOR"),  Campo("PEDIDOS"),
            Campo("VALOR_PAGAR"),  Campo("VALOR_RECEBIDO"), Campo("SALDO")};
}

void DefinirCamposDistribuicao(TQTVAppDataSet& tabela) {
    // QUANTIDADE counts orders, not units of product. NUM_LOTE holds a single batch even when the
    // row sums several.
    CriarEstrutura(tabela, {{"NUM_LOTE", ftInteger, 0, "N. Lote"},
                            {"CODIGO", ftInteger, 0, "Código"},
                            {"NOME", ftString, 50, "Nome"},
                            {"QUANTIDADE", ftInteger, 0, "Quantidade"},
                            {"TOTAL", ftFloat, 0, "Total", true}});
}

void DefinirCamposLancamentos(TQTVAppDataSet& tabela) {
    // NUMERO is the number of the batch, as its caption says, not of the entry. DOCUMENTO is
    // filled from the column doc_numero, so the names here do not all match those of the select.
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
    // The names must match the columns and aliases of the select in AbrirDevolucoesEMercadorias;
    // TOTAL, for one, exists only as an alias there.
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
// Every loader reads the batches of one load (or of a period) first and from
// them the rows tied to a batch. "lm.numero + 0" in the joins keeps it so: it
// leaves the optimizer no index from a batch's rows back to lotes_mestre, so
// without index statistics (the host's database may have none) it cannot
// start from a whole table of entries or orders and reach the load last.

TTotaisSaldos CarregarSaldos(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino, TProgresso* progresso) {
    // Received and payable are read by two selects because one join would multiply them: an order
    // with entries of 50 and 30 and three product lines would give six rows and 240 received
    // instead of 80. The two results meet in the same line through the customer's document.
    PrepararDestino(destino, DefinirCamposSaldos);
    // progresso may be null, which is its default; the loops below call barra without testing for
    // it.
    TBarra barra(progresso);
    const QString carga = QString::number(carregamento);

    // What was received: every entry tied to an order of the load, whatever
    // its type. Entries of the whole load have no order and fall out of the
    // join.
    AbrirSQL(qry, QStringList{QStringLiteral("select c.codigo as cod_cliente, c.nome_razao, c.cpf_cnpj,"
                                             " v.codigo as cod_vendedor, v.nome as nome_vendedor,"
                                             " sum(lp.valor) as valor_recebido"),
                              QStringLiteral("from lotes_mestre lm"),
                              QStringLiteral("join lotes_prest lp on lp.lote = lm.numero + 0"),
                              QStringLiteral("join pedidos_mestre pm on pm.pedido = lp.pedido"),
                              QStringLiteral("join clientes c on pm.cod_cliente = c.codigo"),
                              QStringLiteral("join vendedores v on pm.cod_vendedor = v.codigo"),
                              QStringLiteral("where lm.carregamento = ") + carga,
                              QStringLiteral("group by c.codigo, c.nome_razao, c.cpf_cnpj, v.codigo, v.nome"),
                              QStringLiteral("order by c.codigo, c.nome_razao, c.cpf_cnpj, v.codigo, v.nome")}
                      .join(QLatin1Char('\n')));
    barra.Iniciar(qry.RecordCount());
    // Built after PrepararDestino, since the column positions are asked of the merge made over
    // that table. The same object must serve both selects, or the payable amounts would not find
    // the lines that the receipts made.
    TMesclaPorChave saldos(destino);
    const int iRecebido = saldos.Indice("VALOR_RECEBIDO"), iPagar = saldos.Indice("VALOR_PAGAR"),
              iPedidos = saldos.Indice("PEDIDOS");
    for (qry.First(); !qry.Eof(); qry.Next()) {
        // The select also groups by representative, so a customer served by two of them arrives as
        // two rows: 50 and 30 end as 80 in one line.
        saldos.Somar(LinhaDoCliente(saldos, qry), iRecebido, qry.FieldByName(Campo("VALOR_RECEBIDO")).AsFloat());
        barra.Avancar();
    }

    // What is to be paid: one row per order the load carries, whatever its
    // kind in the batch.
    AbrirSQL(qry,
             QStringList{
                 QStringLiteral("select pm.pedido, c.codigo as cod_cliente, c.nome_razao, c.cpf_cnpj,"
                                " v.codigo as cod_vendedor, v.nome as nome_vendedor,"
                                " sum") +
                     SqlValorLinha(QStringLiteral("pp")) + QStringLiteral(" as total"),
                 QStringLiteral("from lotes_mestre lm"),
                 QStringLiteral("join lotes_pedidos lpd on lpd.num_lote = lm.numero + 0"),
                 QStringLiteral("join pedidos_mestre pm on lpd.pedido = pm.pedido"),
                 QStringLiteral("join pedidos_produtos pp on pm.pedido = pp.cod_pedido and lpd.pedido = pp.cod_pedido"),
                 QStringLiteral("join clientes c on pm.cod_cliente = c.codigo"),
                 QStringLiteral("join vendedores v on pm.cod_vendedor = v.codigo"),
                 QStringLiteral("where lm.carregamento = ") + carga,
                 QStringLiteral("group by pm.pedido, c.codigo, c.nome_razao, c.cpf_cnpj, v.codigo, v.nome"),
                 QStringLiteral("order by pm.pedido")}
                 .join(QLatin1Char('\n')));
    // The second select has its own number of rows, so the bar is started again for it.
    barra.Iniciar(qry.RecordCount());
    // An order without product lines falls out of the join, so it adds neither a value nor its
    // number to PEDIDOS.
    for (qry.First(); !qry.Eof(); qry.Next()) {
        // Rows come by order number and after the receipts, so a customer with orders here ends up
        // with the code, name and representative of the highest order number read.
        QVector<QVariant>& l = LinhaDoCliente(saldos, qry);
        // Order 101 followed by 205 gives "101;205;". Past the length of the column the text is
        // cut, possibly inside a number, but the value of the order is still summed below.
        saldos.Texto(
            l, iPedidos,
            l[iPedidos].toString() + QString::number(qry.FieldByName(Campo("PEDIDO")).AsInteger()) + QLatin1Char(';'));
        saldos.Somar(l, iPagar, qry.FieldByName(Campo("TOTAL")).AsFloat());
        barra.Avancar();
    }
    // Written only after both loops, when each line has its received and its payable amount.
    saldos.Gravar(destino);

    TTotaisSaldos t;
    // The totals are read back from the finished table, so they need Gravar first and agree with
    // the rows shown. Rows of 100 to pay with 80 received and 50 to pay with 60 received give 150,
    // 140 and a balance of -10.
    t.totalPagar = SomaDaColuna(destino, Campo("VALOR_PAGAR"));
    t.totalRecebido = SomaDaColuna(destino, Campo("VALOR_RECEBIDO"));
    t.saldo = SomaDaColuna(destino, Campo("SALDO"));
    // Only the text is formatted; the amounts in t stay as summed.
    t.LSaldo = QStringLiteral("Total a Pagar: ") + FormatarMoeda(t.totalPagar) + QStringLiteral(" / ") +
               QStringLiteral("Total Recebido: ") + FormatarMoeda(t.totalRecebido) + QStringLiteral(" / ") +
               QStringLiteral("Saldo: ") + FormatarMoeda(t.saldo);
    return t;
}

// The join with the products repeats an order once per product line, hence the distinct count: an
// order with three lines counts as 1 in its batch, while the values of all three lines enter the
// total.
void CarregarDistribuicao(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino, TProgresso* progresso) {
    PrepararDestino(destino, DefinirCamposDistribuicao);
    TBarra barra(progresso);
    // The representative is the order's, not the batch's: an order carried in
    // another representative's batch counts for whoever sold it.
    AbrirSQL(qry, QStringList{QStringLiteral("select lm.numero as num_lote, v.codigo, v.nome,"
                                             " count(distinct lpd.pedido) as quantidade,"
                                             " sum") +
                                  SqlValorLinha(QStringLiteral("pp")) + QStringLiteral(" as total"),
                              QStringLiteral("from lotes_mestre lm"),
                              QStringLiteral("join lotes_pedidos lpd on lpd.num_lote = lm.numero + 0"),
                              QStringLiteral("join pedidos_mestre pm on pm.pedido = lpd.pedido"),
                              QStringLiteral("join vendedores v on pm.cod_vendedor = v.codigo"),
                              QStringLiteral("join pedidos_produtos pp on pm.pedido = pp.cod_pedido"),
                              QStringLiteral("where lm.carregamento = ") + QString::number(carregamento),
                              QStringLiteral("group by lm.numero, v.codigo, v.nome"),
                              QStringLiteral("order by lm.numero, v.codigo")}
                      .join(QLatin1Char('\n')));
    barra.Iniciar(qry.RecordCount());
    TMesclaPorChave mescla(destino);
    const int iLote = mescla.Indice("NUM_LOTE"), iCodigo = mescla.Indice("CODIGO"), iNome = mescla.Indice("NOME"),
              iQuantidade = mescla.Indice("QUANTIDADE"), iTotal = mescla.Indice("TOTAL");
    for (qry.First(); !qry.Eof(); qry.Next()) {
        const int codigo = qry.FieldByName(Campo("CODIGO")).AsInteger();
        // The select gives a row per batch and representative, but the key is the representative
        // alone. With 2 orders worth 100 in batch 10 and 1 worth 40 in batch 12, representative 7
        // gets one row: batch 12, 3 orders, 140.
        QVector<QVariant>& l = mescla.Linha(codigo);
        // Overwritten by each row; as the select is ordered by batch, the highest batch number
        // remains.
        l[iLote] = qry.FieldByName(Campo("NUM_LOTE")).AsInteger();
        l[iCodigo] = codigo;
        mescla.Texto(l, iNome, qry.FieldByName(Campo("NOME")).AsString());
        mescla.SomarInteiro(l, iQuantidade, qry.FieldByName(Campo("QUANTIDADE")).AsInteger());
        mescla.Somar(l, iTotal, qry.FieldByName(Campo("TOTAL")).AsFloat());
        barra.Avancar();
    }
    mescla.Gravar(destino);
}

// There is no join to the orders here, so entries of the whole load, which have no order, are
// listed too. The sum of VALOR can therefore differ from the total received in CarregarSaldos. In
// the select, the joined cost centre is null when either its code or its name is null, as SQL
// concatenation works.
void CarregarLancamentos(TVexoIBQuery& qry, int carregamento, TQTVAppDataSet& destino, TProgresso* progresso) {
    PrepararDestino(destino, DefinirCamposLancamentos);
    TBarra barra(progresso);
    AbrirSQL(qry,
             QStringList{QStringLiteral("select lm.numero, lp.pedido, lp.tipo, lp.valor, lp.doc_numero, lp.vencimento,"
                                        " lp.descricao, lp.usuario,"
                                        " lp.centro_custo || ' - ' || lp.centro_custo_str as centro_custo"),
                         QStringLiteral("from lotes_prest lp"),
                         QStringLiteral("join lotes_mestre lm on lp.lote = lm.numero + 0"),
                         QStringLiteral("where lm.carregamento = ") + QString::number(carregamento)}
                 .join(QLatin1Char('\n')));
    barra.Iniciar(qry.RecordCount());
    for (qry.First(); !qry.Eof(); qry.Next()) {
        destino.Append();
        destino.FieldByName(Campo("NUMERO")).SetValue(qry.FieldByName(Campo("NUMERO")).Value());
        // Passed on as a variant instead of through AsInteger, so an entry without an order is not
        // turned into a number on the way. The due date is handled alike.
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
    // Appending leaves the last entry current; this puts the table back at its first row.
    destino.First();
}

// Goods are joined to clientes for the customer's name, so a goods line without a matching
// customer is not listed. Returns need no such join and depend only on their batch.
void AbrirDevolucoesEMercadorias(TVexoIBQuery& qryDevolucoes, TVexoIBQuery& qryMercadorias, int carregamento) {
    const QString carga = QString::number(carregamento);

    AbrirSQL(qryDevolucoes, QStringList{QStringLiteral("select ld.num_lote, ld.pedido, ld.codigo, ld.quantidade,"
                                                       " ld.voltar_estoque, ld.tipo, ld.valor_unitario,"
                                                       " ") +
                                            SqlValorLinha(QStringLiteral("ld")) + QStringLiteral(" as total, ld.obs"),
                                        QStringLiteral("from lotes_devolucoes ld"),
                                        QStringLiteral("join lotes_mestre lm on ld.num_lote = lm.numero + 0"),
                                        QStringLiteral("where lm.carregamento = ") + carga}
                                .join(QLatin1Char('\n')));
    FormatarCamposDevolucoes(qryDevolucoes);
    qryDevolucoes.First();

    // Selected in the order the grid shows them, so the search box lists the
    // fields as the user sees the columns.
    AbrirSQL(qryMercadorias,
             QStringList{QStringLiteral("select lmc.num_lote, lmc.cod_cliente, c.nome_razao, lmc.descricao,"
                                        " lmc.quantidade, lmc.valor_unitario,"
                                        " ") +
                             SqlValorLinha(QStringLiteral("lmc")) + QStringLiteral(" as total"),
                         QStringLiteral("from lotes_mercadoria lmc"),
                         QStringLiteral("join lotes_mestre lm on lmc.num_lote = lm.numero + 0"),
                         QStringLiteral("join clientes c on c.codigo = lmc.cod_cliente"),
                         QStringLiteral("where lm.carregamento = ") + carga}
                 .join(QLatin1Char('\n')));
    FormatarCamposMercadorias(qryMercadorias);
    qryMercadorias.First();
}

// ---- search box -------------------------------------------------------------

QString TabelaDaBusca(int pagina) {
    // The results are object names compared as text, so renaming one of these tables needs the
    // same change here and the compiler will not point it out.
    switch (pagina) {
    case 0:
        return QStringLiteral("CS_Saldos");
    case 2:
        return QStringLiteral("CS_Distribuicao");
    case 3:
        return QStringLiteral("CS_Lancamentos");
    case 4:
        return QStringLiteral("CS_Comissoes");
    case 5:
        return QStringLiteral("Qry_ComissoesGerais");
    case 6:
        return QStringLiteral("CS_Prazos");
    case 7:
        return QStringLiteral("CS_Prazos2");
    // Besides the pages without a table for this box, this catches numbers outside the range, such
    // as the -1 that Qt reports when no page is current.
    default:
        return QString();
    }
}

QString TabelaDaBuscaDevolucoes(int subpagina) {
    switch (subpagina) {
    case 0:
        return QStringLiteral("Qry_Devolucoes");
    case 1:
        return QStringLiteral("Qry_Mercadorias");
    default:
        return QString();
    }
}

// ---- colours ------------------------------------------------------------------

bool SaldoNegativo(const TQTVAppDataSet& tabela, int linha) {
    const TField* saldo = tabela.FindField(Campo("SALDO"));
    // A table without SALDO is accepted and simply has no negative rows.
    if (!saldo) return false;
    // Read by row number from a const table, so colouring a row does not move the current one.
    const QVariant v = tabela.ValorNaLinha(linha, saldo->Index());
    return v.isValid() && !v.isNull() && ValorNegativo(v.toDouble());
}
