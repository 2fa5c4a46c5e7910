#include "DevolucoesFechamento.h"

#include <QStringList>

#include "Comando.h"
#include "Progresso.h"
#include "SqlComum.h"
#include "VexoIBQuery.h"

namespace {

const QString SIM = QStringLiteral("SIM");

// The load's returns to apply, alias `a`: those of its closed batches never
// restored. One marker, the load.
QString Devolucoes(const QString& a) {
    return QStringLiteral(
               " from lotes_mestre %1_lm join lotes_devolucoes %1 on %1_lm.numero = %1.num_lote"
               " where %1_lm.status = 'BAIXADO' and coalesce(%1_lm.restauracoes, 0) <= 0"
               " and %1_lm.carregamento = :xcarregamento")
        .arg(a);
}

// The returns that take an order line, as the loop matched them: by
// sequence, or without one by product and unit value.
QString CasaLinha(const QString& d, const QString& pp) {
    return QStringLiteral(
               "%1.pedido = %2.cod_pedido and %1.codigo = %2.codigo and (%1.sequencia = %2.sequencia"
               " or (%1.sequencia is null and %1.valor_unitario = %2.valor_unitario))")
        .arg(d, pp);
}

struct TContagem {
    int estoque = 0;       // returns whose goods go back to stock
    int comSequencia = 0;  // "NORMAL" returns of a line by its sequence
    int semSequencia = 0;  // "NORMAL" returns by product and unit value
    int foraDaForma = 0;   // what only the loop gives as it gave
};

TContagem Contar(TComando& c, int carga) {
    // Whatever the sums would give otherwise than the loop: a line taken
    // below zero (then the total depends on which return came last), a
    // negative return or price (quantities and totals no longer only fall),
    // a stock that is no whole number (the sum of the returns added at once
    // rounds otherwise than one by one), a type or flag with trailing blanks
    // (equal in SQL, not in the loop's comparison) and the nulls the loop
    // read as zero. One pass over the returns gives the counts and the row
    // checks; the lines taken below zero need every return of their line,
    // so they are counted by a select of their own in the same statement.
    const QString sql =
        QStringLiteral(
            "select coalesce(sum(iif(d.voltar_estoque = 'SIM', 1, 0)), 0),"
            " coalesce(sum(iif(d.tipo = 'NORMAL' and d.sequencia is not null, 1, 0)), 0),"
            " coalesce(sum(iif(d.tipo = 'NORMAL' and d.sequencia is null, 1, 0)), 0),"
            " coalesce(sum(iif((d.tipo = 'NORMAL' and (char_length(d.tipo) <> 6 or d.pedido is null"
            "   or d.codigo is null or d.quantidade is null or d.quantidade < 0"
            "   or (d.sequencia is null and d.valor_unitario is null)))"
            "   or (d.voltar_estoque = 'SIM' and (char_length(d.voltar_estoque) <> 3 or d.codigo is null"
            "   or d.quantidade is null or exists (select 1 from produtos r"
            "   join produtos e on e.codigo = r.codigo_referencia"
            "   where r.codigo = d.codigo and e.estoque_atual <> floor(e.estoque_atual)))), 1, 0)), 0)"
            " + (select count(*) from (select distinct o_d.pedido%2 and o_d.tipo = 'NORMAL') o"
            "   join pedidos_produtos pp on pp.cod_pedido = o.pedido"
            "   where pp.valor_unitario < 0 or pp.quantidade - (select coalesce(sum(x.quantidade), 0)%3"
            "   and x.tipo = 'NORMAL' and %4) < 0)"
            "%1")
            .arg(Devolucoes(QStringLiteral("d")), Devolucoes(QStringLiteral("o_d")), Devolucoes(QStringLiteral("x")),
                 CasaLinha(QStringLiteral("x"), QStringLiteral("pp")));
    TVexoIBQuery& q = c.Abrir(sql, QVariantList{carga, carga, carga});
    TContagem n;
    n.estoque = q.Fields(0).AsInteger();
    n.comSequencia = q.Fields(1).AsInteger();
    n.semSequencia = q.Fields(2).AsInteger();
    n.foraDaForma = q.Fields(3).AsInteger();
    return n;
}

void Avancar(TProgresso* p, int passos = 1) {
    if (p) p->Avancar(passos);
}

}  // namespace

TComandosDevolucoes SqlDevolucoesEmConjunto() {
    // Each MERGE starts from the returns, so it reaches the rows it changes
    // by their keys; every source row is a distinct target row.
    TComandosDevolucoes c;
    const QString d = Devolucoes(QStringLiteral("d"));
    // The stock of each product the returned goods reference, once.
    c.Estoque = QStringLiteral(
                    "merge into produtos t using (select r.codigo_referencia as codigo,"
                    " sum(v.quantidade) as quantidade from (select d.codigo, d.quantidade%1"
                    " and d.voltar_estoque = 'SIM') v join produtos r on r.codigo = v.codigo"
                    " where r.codigo_referencia is not null group by r.codigo_referencia) s"
                    " on t.codigo = s.codigo"
                    " when matched then update set estoque_atual = coalesce(t.estoque_atual, 0) + s.quantidade")
                    .arg(d);
    c.ComSequencia = QStringLiteral(
                         "merge into pedidos_produtos t using (select d.pedido, d.codigo, d.sequencia,"
                         " sum(d.quantidade) as quantidade%1 and d.tipo = 'NORMAL' and d.sequencia is not null"
                         " group by d.pedido, d.codigo, d.sequencia) s"
                         " on t.cod_pedido = s.pedido and t.codigo = s.codigo and t.sequencia = s.sequencia"
                         " when matched then update set quantidade = t.quantidade - s.quantidade")
                         .arg(d);
    c.SemSequencia = QStringLiteral(
                         "merge into pedidos_produtos t using (select d.pedido, d.codigo, d.valor_unitario,"
                         " sum(d.quantidade) as quantidade%1 and d.tipo = 'NORMAL' and d.sequencia is null"
                         " group by d.pedido, d.codigo, d.valor_unitario) s"
                         " on t.cod_pedido = s.pedido and t.codigo = s.codigo and t.valor_unitario = s.valor_unitario"
                         " when matched then update set quantidade = t.quantidade - s.quantidade")
                         .arg(d);
    // The orders' totals from their lines as the loop summed them (the lines
    // at zero still there add nothing), and an order at zero deleted.
    const QString pedidos = QStringLiteral("(select distinct d.pedido%1 and d.tipo = 'NORMAL')").arg(d);
    c.Pedidos = QStringLiteral(
                    "merge into pedidos_mestre t using (select o.pedido,"
                    " (select coalesce(sum%1, 0) from pedidos_produtos pp where pp.cod_pedido = o.pedido) as total,"
                    " (select coalesce(sum(%2 * pp.comissao / 100), 0) from pedidos_produtos pp"
                    " where pp.cod_pedido = o.pedido) as comissao"
                    " from %3 o) s on t.pedido = s.pedido"
                    " when matched and s.total <= 0 then delete"
                    " when matched then update set total = s.total, comissao = s.comissao")
                    .arg(SqlValorLinha(QStringLiteral("pp")), SqlValorLinha(QStringLiteral("pp")), pedidos);
    c.LinhasZeradas = QStringLiteral(
                          "merge into pedidos_produtos t using %1 s on t.cod_pedido = s.pedido"
                          " when matched and t.quantidade <= 0 then delete")
                          .arg(pedidos);
    return c;
}

namespace {

void EmConjunto(TComando& c, int carga, const TContagem& n, TProgresso* p) {
    const TComandosDevolucoes sql = SqlDevolucoesEmConjunto();
    const int normais = n.comSequencia + n.semSequencia;
    QStringList comandos;
    if (n.estoque > 0) comandos << sql.Estoque;
    if (n.comSequencia > 0) comandos << sql.ComSequencia;
    if (n.semSequencia > 0) comandos << sql.SemSequencia;
    if (normais > 0) comandos << sql.Pedidos << sql.LinhasZeradas;
    if (p) p->Iniciar(comandos.size());
    for (const QString& comando : comandos) {
        c.Executar(comando, {carga});
        Avancar(p);
    }
}

// The statements per return, in the order the returns are read.
void PorDevolucao(TVexoIBTransaction& tr, int carga, TProgresso* p) {
    TComando leitura(tr);
    // One query per statement of the loop, so that each is prepared once for
    // all the returns.
    TComando estoque(tr), linha(tr), pedidoTotal(tr), linhasZeradas(tr), pedidoZerado(tr);
    TVexoIBQuery& q = leitura.Abrir(QStringLiteral("select d.num_lote, d.pedido, d.codigo, d.sequencia, d.quantidade,"
                                                   " d.valor_unitario, d.tipo, d.voltar_estoque") +
                                        Devolucoes(QStringLiteral("d")),
                                    {carga});
    if (p) p->Iniciar(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        const int pedido = q.FieldByName(QStringLiteral("PEDIDO")).AsInteger();
        const int produto = q.FieldByName(QStringLiteral("CODIGO")).AsInteger();
        const int quantidade = q.FieldByName(QStringLiteral("QUANTIDADE")).AsInteger();
        const double unitario = q.FieldByName(QStringLiteral("VALOR_UNITARIO")).AsFloat();
        const QString tipo = q.FieldByName(QStringLiteral("TIPO")).AsString();
        const bool volta = q.FieldByName(QStringLiteral("VOLTAR_ESTOQUE")).AsString() == SIM;
        if (volta)
            estoque.Executar(QStringLiteral("update produtos set estoque_atual = "
                                            "coalesce(estoque_atual, 0) + :xquant"
                                            " where codigo in (select distinct "
                                            "codigo_referencia from produtos"
                                            " where codigo = :xproduto)"),
                             {quantidade, produto});
        if (tipo == QLatin1String("NORMAL")) {
            // The line the return was recorded against, by its sequence: an
            // order with two lines of the same product and price must lose
            // the quantity on one of them. A return without a sequence falls
            // back on product and unit value.
            const TField& sequencia = q.FieldByName(QStringLiteral("SEQUENCIA"));
            if (!sequencia.IsNull())
                linha.Executar(QStringLiteral("update pedidos_produtos set quantidade = quantidade - :xquant"
                                              " where cod_pedido = :xpedido and codigo = :xproduto"
                                              " and sequencia = :xsequencia"),
                               {quantidade, pedido, produto, sequencia.AsInteger()});
            else
                linha.Executar(QStringLiteral("update pedidos_produtos set quantidade = quantidade - :xquant"
                                              " where cod_pedido = :xpedido and codigo = :xproduto"
                                              " and valor_unitario = :xunitario"),
                               {quantidade, pedido, produto, unitario});
            pedidoTotal.Executar(QStringLiteral("update pedidos_mestre set"
                                                " total = (select coalesce(sum%1, 0) from pedidos_produtos pp"
                                                "   where pp.cod_pedido = :xpedido),"
                                                " comissao = (select coalesce(sum(%2 * pp.comissao / 100), 0)"
                                                "   from pedidos_produtos pp where pp.cod_pedido = :xpedido)"
                                                " where pedido = :xpedido")
                                     .arg(SqlValorLinha(QStringLiteral("pp")), SqlValorLinha(QStringLiteral("pp"))),
                                 {pedido, pedido, pedido});
            linhasZeradas.Executar(QStringLiteral("delete from pedidos_produtos where cod_pedido = "
                                                  ":xpedido and quantidade <= 0"),
                                   {pedido});
            pedidoZerado.Executar(QStringLiteral("delete from pedidos_mestre where pedido "
                                                 "= :xpedido and total <= 0"),
                                  {pedido});
        }
        Avancar(p);
    }
}

}  // namespace

TDevolucoesFeitas ProcessarDevolucoesCarga(TVexoIBTransaction& tr, int carregamento, TProgresso* progresso,
                                           TFormaDevolucoes forma) {
    TDevolucoesFeitas feitas = TDevolucoesFeitas::PorDevolucao;
    if (forma == TFormaDevolucoes::Automatica) {
        TComando c(tr);
        const TContagem n = Contar(c, carregamento);
        if (n.foraDaForma == 0) {
            EmConjunto(c, carregamento, n, progresso);
            feitas = TDevolucoesFeitas::EmConjunto;
        }
    }
    if (feitas == TDevolucoesFeitas::PorDevolucao) PorDevolucao(tr, carregamento, progresso);
    if (progresso) progresso->Terminar();
    return feitas;
}
