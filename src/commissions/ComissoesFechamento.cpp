/*
 * Builds the commission, voucher, telesales and pro-labore rows of a load as SQL selects and
 * writes them with one insert per select. A Selecao function returns the column list, the text and
 * the bound values; InserirSelecao turns these into an insert while TSequenciaCodDH supplies the
 * first instant of the keys. The same selects can cover a set of loads, then with a leading load
 * column and no keys. The values are bound by position, so their order must follow the markers in
 * the text. Re-posting takes another path: it reads the sales and inserts row by row in a
 * transaction per load.
 */
#include "ComissoesFechamento.h"

#include <algorithm>
#include <memory>

#include "Cache.h"
#include "Comando.h"
#include "Erros.h"
#include "Operacao.h"
#include "Progresso.h"
#include "SequenciaCodDH.h"
#include "SqlComum.h"
#include "VexoIBQuery.h"

namespace {

// These texts are part of what identifies a posted row, next to person, load and driver. Changing
// one would hide the rows already stored from the checks, and the same load would be paid again.
const QString HISTORICO_PRESTACAO = QStringLiteral("PRESTAÇÃO DE CONTAS");
const QString HISTORICO_TELEVENDAS = QStringLiteral("PREST. CONTAS - TELEVENDAS");

// The sales lines of a load that earn commission: the orders its closed
// batches carry as a sale or as display goods. Aliases lm, lp, pm, pp.
// `juntar` adds joins to them. The loads: those of `cargas`, or with
// `carga` the one that expression of an enclosing select names.
QString SqlLinhasDeVenda(const QString& juntar = QString(), const TAlcanceCargas& cargas = TAlcanceCargas(),
                         const QString& carga = QString()) {
    // The fragment starts at " from" and ends inside the where clause, so a caller puts its select
    // list in front and may append " and ..." or " group by ...". With `carga` set, `cargas` is
    // ignored and the fragment takes no load value of its own; the load then comes from the
    // enclosing row.
    return QStringLiteral(" from lotes_mestre lm") + (carga.isEmpty() ? cargas.Juntar() : QString()) +
           QStringLiteral(
               " join lotes_pedidos lp on lm.numero = lp.num_lote"
               " join pedidos_mestre pm on pm.pedido = lp.pedido"
               " join pedidos_produtos pp on pm.pedido = pp.cod_pedido") +
           juntar + QStringLiteral(" where lm.status = 'BAIXADO'") +
           (carga.isEmpty() ? cargas.Restringir() : QStringLiteral(" and lm.carregamento = ") + carga) +
           QStringLiteral(" and ") + SqlTipoVenda(QStringLiteral("lp.tipo"));
}

// Carries the one load and the condition for a set together; the selects ask Conjunto() which of
// the two applies.
TAlcanceCargas Alcance(const TDadosComissoes& d) {
    return TAlcanceCargas{d.Carregamento, d.CondicaoCargas, d.ValoresCargas};
}

// One commission row for the row-by-row path. Coddh stays empty until InserirSeFaltar draws a key,
// and holds it without the "CV" suffix, which InserirComissao adds.
struct TLinhaComissao {
    QString Coddh;
    QDate Data;  // invalid: current_date
    int Vendedor = 0;
    int Lote = 0;
    QString Historico;
    double Valor = 0;
    double Venda = 0;
    QString Motorista;
    QString CentroCusto;
};

// Table and column names go into the text itself and must come from literals in the code; the four
// compared values are bound, in the order of their markers.
bool JaExiste(TComando& c, const char* tabela, const char* coluna, int codigo, int lote, const QString& historico,
              const QString& motorista) {
    return c.Inteiro(QStringLiteral("select count(*) from %1 where %2 = :xcodigo and lote = :xlote"
                                    " and historico = :xhistorico and motorista = :xmotorista")
                         .arg(QLatin1String(tabela), QLatin1String(coluna)),
                     {codigo, lote, historico, motorista}) > 0;
}

// An invalid date puts current_date into the text in place of the marker :xdata, so the value list
// must drop the date as well: nine values with it, eight without. Adding a column means changing
// the text and both lists in the same position.
void InserirComissao(TComando& c, const TLinhaComissao& l) {
    c.Executar(QStringLiteral("insert into comissao (coddh, data, codigo_vendedor, lote, "
                              "historico, valor, usuario,"
                              " hora, codigo_cliente, documento, venda, motorista, centro_custo)"
                              " values (:xcoddh, %1, :xvendedor, :xlote, :xhistorico, :xvalor, "
                              "current_user,"
                              " current_time, 0, '', :xvenda, :xmotorista, :xcentro_custo)")
                   .arg(l.Data.isValid() ? QStringLiteral(":xdata") : QStringLiteral("current_date")),
               l.Data.isValid() ? QVariantList{l.Coddh + QStringLiteral("CV"), l.Data, l.Vendedor, l.Lote, l.Historico,
                                               l.Valor, l.Venda, l.Motorista, l.CentroCusto}
                                : QVariantList{l.Coddh + QStringLiteral("CV"), l.Vendedor, l.Lote, l.Historico, l.Valor,
                                               l.Venda, l.Motorista, l.CentroCusto});
}

// Writes the row unless the representative has one for this load, history
// and driver already; a key is drawn only for a row written. True when it
// wrote.
bool InserirSeFaltar(TComando& c, TSequenciaCodDH& chaves, TLinhaComissao l) {
    // The check runs through the same command as the insert, so it also sees rows written earlier
    // in this transaction. `l` is taken by value, so the key set here does not reach the caller's
    // copy.
    if (JaExiste(c, "comissao", "codigo_vendedor", l.Vendedor, l.Lote, l.Historico, l.Motorista)) return false;
    l.Coddh = chaves.Proxima();
    InserirComissao(c, l);
    return true;
}

// A query in the closing's transaction when there is one.
std::unique_ptr<TComando> Comando(const TDadosComissoes& d) {
    // Without a transaction Banco is dereferenced, so one of the two pointers must be set.
    return d.Transacao ? std::make_unique<TComando>(*d.Transacao) : std::make_unique<TComando>(*d.Banco);
}

// Ends a step's bar at its maximum.
void Completar(TProgresso* p) {
    // The bar is optional: a null pointer is accepted, and callers need no check of their own.
    if (p) p->Terminar();
}

// Only the representatives whose commission row of this history is not
// there yet (a re-posting): for one load, or for each load of the set.
QString SqlSemComissaoLancada(bool conjunto) {
    // The text is attached to a derived table named g, which must offer cod_vendedor and, for a
    // set, carregamento and motorista_carga. It needs three values for one load (load, history,
    // driver) but just the history for a set, where load and driver come from the row.
    return conjunto ? QStringLiteral(" where not exists (select 1 from comissao x"
                                     " where x.codigo_vendedor = g.cod_vendedor and x.lote = g.carregamento"
                                     " and x.historico = :xhistorico2 and x.motorista = g.motorista_carga)")
                    : QStringLiteral(" where not exists (select 1 from comissao x"
                                     " where x.codigo_vendedor = g.cod_vendedor and x.lote = :xlote2"
                                     " and x.historico = :xhistorico2 and x.motorista = :xmotorista2)");
}

}  // namespace

// The order of the tests matters: 161 is decided before the method is looked at. With total 95,
// normal 80 and additional 12, representative 161 gets 95, 174 gets 92, and another one gets 80
// under "PERCENTUAL" and 92 under a different method. SelecaoComissoes repeats these rules in SQL,
// so both must change together.
double ValorComissao(int vendedor, const QString& calculo, double total, double normal, double adicional) {
    static const int comAdicional[] = {174, 175, 191, 246, 255};
    if (vendedor == 161) return total;
    if (calculo != QLatin1String("PERCENTUAL")) return normal + adicional;
    if (std::find(std::begin(comAdicional), std::end(comAdicional), vendedor) != std::end(comAdicional))
        return normal + adicional;
    return normal;
}

// Works from the inside out: sales are summed per representative and method, groups already posted
// are dropped if asked, the rest are numbered, the numbers become instants, and the outer select
// picks the amount and adds the fixed columns.
TSelecaoComissoes SelecaoComissoes(const TDadosComissoes& d, bool faltantes,
                                   const QDateTime& inicioChaves) {
    TSelecaoComissoes s;
    // InserirSelecao pairs these names with the select list by position, so a column added or
    // moved here must be added or moved in the SQL too.
    s.Colunas = QStringList{QStringLiteral("data"),           QStringLiteral("codigo_vendedor"),
                            QStringLiteral("lote"),           QStringLiteral("historico"),
                            QStringLiteral("valor"),          QStringLiteral("usuario"),
                            QStringLiteral("hora"),           QStringLiteral("codigo_cliente"),
                            QStringLiteral("documento"),      QStringLiteral("venda"),
                            QStringLiteral("motorista"),      QStringLiteral("centro_custo")};
    const TAlcanceCargas cargas = Alcance(d);
    const bool conjunto = cargas.Conjunto();
    // A set never carries keys, even with a valid instant. Therefore at most one of the two
    // leading columns, coddh or carregamento, is put in front.
    const bool chaves = inicioChaves.isValid() && !conjunto;
    if (chaves) s.Colunas.prepend(QStringLiteral("coddh"));
    if (conjunto) s.Colunas.prepend(QStringLiteral("carregamento"));
    // The codes with their own rule, as ValorComissao has them.
    const QString valor = QStringLiteral(
        "case when r.cod_vendedor = 161 then r.comissao_total"
        " when r.calculo_comissao is distinct from 'PERCENTUAL' then r.comissao_normal + r.comissao_adicional"
        " when r.cod_vendedor in (174, 175, 191, 246, 255) then r.comissao_normal + r.comissao_adicional"
        " else r.comissao_normal end");
    // Either fragment ends with a comma and a space because it is pasted directly before
    // current_date; when neither applies, it stays empty and the list starts with the date.
    QString chave;
    if (chaves) chave = SqlCodDH(QStringLiteral("r.momento")) + QStringLiteral(" || 'CV' as coddh, ");
    if (conjunto) chave = QStringLiteral("r.carregamento, ");
    // Over a set of loads each group is also the load's, with its driver.
    const QString daCarga = conjunto ? QStringLiteral("lm.carregamento, k.motorista as motorista_carga, ") : QString();
    // The same two columns as above but without the alias, since this text goes into the group by.
    const QString porCarga = conjunto ? QStringLiteral("lm.carregamento, k.motorista, ") : QString();
    // The first arg call fills %1 to %9 and the second %10 to %13. The second call also scans the
    // text inserted by the first, so no fragment may contain a percent sign followed by a digit.
    // The representatives already posted are filtered at the level that numbers the groups, so
    // they use up no number: with 10, 20 and 30 sold and 20 already posted, 10 becomes row 1 and
    // 30 row 2.
    s.Sql = QStringLiteral(
                "select %1current_date as data, r.cod_vendedor as codigo_vendedor,"
                " %9 as lote, cast(:xhistorico as varchar(100)) as historico, %2 as valor,"
                " current_user as usuario, current_time as hora, 0 as codigo_cliente, '' as documento,"
                " r.venda, %10 as motorista,"
                " cast(:xcc as varchar(30)) as centro_custo"
                " from (select n.*%8 from"
                " (select %13 as ordem, g.*"
                " from (select %11pm.cod_vendedor, v.calculo_comissao,"
                " coalesce(sum(pp.quantidade * pp.valor_unitario * pp.comissao / 100), 0) as comissao_total,"
                " coalesce(sum%3, 0) as comissao_normal, coalesce(sum%4, 0) as comissao_adicional,"
                " coalesce(sum%5, 0) as venda"
                "%6 and pm.cod_vendedor <> coalesce((select min(tv.codigo) from vendedores tv where tv.televendas = 'SIM'), 0)"
                " group by %12pm.cod_vendedor, v.calculo_comissao) g%7) n) r")
                .arg(chave, valor, SqlComissaoNormal(QStringLiteral("pp")), SqlComissaoAdicional(QStringLiteral("pp")),
                     SqlValorLinha(QStringLiteral("pp")),
                     SqlLinhasDeVenda(QStringLiteral(" join vendedores v on v.codigo = pm.cod_vendedor"), cargas),
                     !faltantes ? QString() : SqlSemComissaoLancada(conjunto),
                     chaves ? QStringLiteral(", dateadd(millisecond, n.ordem - 1, cast(:xinicio as timestamp)) as momento")
                            : QString(),
                     conjunto ? QStringLiteral("r.carregamento") : QStringLiteral("cast(:xlote as integer)"))
                .arg(conjunto ? QStringLiteral("r.motorista_carga") : QStringLiteral("cast(:xmotorista as varchar(100))"),
                     daCarga, porCarga,
                     SqlNumeracao(chaves, QStringLiteral("order by g.cod_vendedor, g.calculo_comissao")));
    // Markers in text order: the select list, the key's first instant, the
    // loads and the telesales code of the sales, the check for rows there.
    if (!conjunto) s.Valores << d.Carregamento;
    // For one load with keys and `faltantes` the list ends up as nine values: load, history,
    // driver, cost centre, first instant, load of the sales, then load, history and driver of the
    // check. Over a set the load and driver values disappear, because those come from the rows.
    s.Valores << HISTORICO_PRESTACAO;
    if (!conjunto) s.Valores << d.Motorista;
    s.Valores << d.CcComissao;
    // The instant comes before the loads because the momento column stands in the text ahead of
    // the inner select that reads the sales.
    if (chaves) s.Valores << inicioChaves;
    cargas.Valores(s.Valores);
    if (faltantes) {
        if (!conjunto) s.Valores << d.Carregamento;
        s.Valores << HISTORICO_PRESTACAO;
        if (!conjunto) s.Valores << d.Motorista;
    }
    return s;
}

namespace {

// Shared by the voucher and telesales selects, whose select lists must keep this order.
QStringList ColunasComissao(bool chaves) {
    QStringList c{QStringLiteral("data"),           QStringLiteral("codigo_vendedor"), QStringLiteral("lote"),
                  QStringLiteral("historico"),      QStringLiteral("valor"),           QStringLiteral("usuario"),
                  QStringLiteral("hora"),           QStringLiteral("codigo_cliente"),  QStringLiteral("documento"),
                  QStringLiteral("venda"),          QStringLiteral("motorista"),       QStringLiteral("centro_custo")};
    if (chaves) c.prepend(QStringLiteral("coddh"));
    return c;
}

// The key column of a select whose rows carry their instant as r.momento.
QString ColunaChave(bool chaves, const char* sufixo) {
    // Turns the instant of the row into the key text and adds the suffix, "CV" for commissions or
    // "PL" for pro-labores. It relies on ColunaMomento being used in the same select with the same
    // `chaves`, since r.momento does not exist otherwise.
    return chaves ? SqlCodDH(QStringLiteral("r.momento")) + QStringLiteral(" || '%1' as coddh, ").arg(QLatin1String(sufixo))
                  : QString();
}

// Row number 1 gets the starting instant itself and later rows one millisecond more each: starting
// at 10:00:00.000, the third row gets 10:00:00.002. That keeps the keys of one statement apart.
QString ColunaMomento(bool chaves) {
    return chaves ? QStringLiteral(", dateadd(millisecond, n.ordem - 1, cast(:xinicio as timestamp)) as momento")
                  : QString();
}

// Inserts the rows of a select that may carry keys in one statement, their
// run of keys held while it runs and taken for the rows it wrote: the select
// is read once. Returns the rows written.
template <typename F>
int InserirSelecao(TComando& c, const char* tabela, TSequenciaCodDH& chaves, TProgresso* progresso, F&& selecao) {
    // The insert is a single statement, so the bar has one step, which is completed after the
    // statement has returned.
    if (progresso) progresso->Iniciar(1);
    const int escritas = chaves.Correr([&](const QDateTime& inicio) {
        const TSelecaoComissoes s = selecao(inicio);
        // An empty text means there is nothing to select, as when no beneficiaries are configured;
        // nothing is executed and zero rows are reported, so no keys are counted as taken.
        if (s.Sql.isEmpty()) return 0;
        return c.Executar(QStringLiteral("insert into %1 (%2) %3")
                              .arg(QLatin1String(tabela), s.Colunas.join(QStringLiteral(", ")), s.Sql),
                          s.Valores);
    });
    if (progresso) progresso->Avancar(1);
    return escritas;
}

}  // namespace

// Vouchers are not grouped: a representative with two entries of 50 and 30 gets two rows, -50 and
// -30, each with the voucher's own description as history and its own cost centre. The sale column
// is zero, so these rows do not add to the sales total.
TSelecaoComissoes SelecaoVales(const TDadosComissoes& d, const QDateTime& inicioChaves) {
    TSelecaoComissoes s;
    const TAlcanceCargas cargas = Alcance(d);
    const bool conjunto = cargas.Conjunto();
    const bool chaves = inicioChaves.isValid() && !conjunto;
    s.Colunas = ColunasComissao(chaves);
    if (conjunto) s.Colunas.prepend(QStringLiteral("carregamento"));
    // Every batch of the load, closed or not, as the closing reads them.
    s.Sql = QStringLiteral(
                "select %1current_date as data, r.cod_vendedor as codigo_vendedor,"
                " %3 as lote, r.descricao as historico, -r.valor as valor,"
                " current_user as usuario, current_time as hora, 0 as codigo_cliente,"
                " cast('' as varchar(20)) as documento, 0 as venda, %4 as motorista,"
                " r.centro_custo"
                " from (select n.*%2 from"
                " (select %8 as ordem, lm.cod_vendedor, lp.descricao, lp.valor, lp.centro_custo%5"
                " from lotes_mestre lm%6 join lotes_prest lp on lm.numero = lp.lote"
                " where lp.tipo = :xtipo%7) n) r")
                .arg(conjunto ? QStringLiteral("r.carregamento, ") : ColunaChave(chaves, "CV"), ColunaMomento(chaves),
                     conjunto ? QStringLiteral("r.carregamento") : QStringLiteral("cast(:xlote as integer)"),
                     conjunto ? QStringLiteral("r.motorista_carga") : QStringLiteral("cast(:xmotorista as varchar(100))"),
                     conjunto ? QStringLiteral(", lm.carregamento, k.motorista as motorista_carga") : QString(),
                     cargas.Juntar(), cargas.Restringir(),
                     SqlNumeracao(chaves, QStringLiteral("order by lp.lote, lp.momento, lp.descricao, lp.valor")));
    // The loads stand on different sides of the voucher type. For a set they are chosen in the
    // join, before "lp.tipo = :xtipo"; for one load the restriction follows it. So one load with
    // keys binds load, driver, instant, type, load, while a set binds its loads and then the type.
    if (!conjunto) s.Valores << d.Carregamento << d.Motorista;
    if (chaves) s.Valores << inicioChaves;
    if (conjunto) cargas.Valores(s.Valores);
    s.Valores << d.TipoValeVendedor;
    if (!conjunto) cargas.Valores(s.Valores);
    return s;
}

// Adds up what the procedure returns per representative and wraps it in the same layers of check,
// numbering and key as SelecaoComissoes. Rows with a null or zero representative are left out, and
// a null sum is written as zero.
TSelecaoComissoes SelecaoTelevendas(const TDadosComissoes& d, bool faltantes, const QDateTime& inicioChaves) {
    TSelecaoComissoes s;
    const TAlcanceCargas cargas = Alcance(d);
    const bool conjunto = cargas.Conjunto();
    const bool chaves = inicioChaves.isValid() && !conjunto;
    s.Colunas = ColunasComissao(chaves);
    if (conjunto) s.Colunas.prepend(QStringLiteral("carregamento"));
    // Over a set of loads the host's procedure runs for each of them, inside
    // the one statement.
    const QString procedimento =
        conjunto ? QStringLiteral("(") + SqlConjuntoCargas(cargas.Condicao) +
                       QStringLiteral(") k left join p_vend_com_televendas(k.carregamento) t on 1 = 1")
                 : QStringLiteral("p_vend_com_televendas(:xcarregamento) t");
    // The left join over a set yields a row of nulls for a load where the procedure returns
    // nothing; the condition on t.cod_vendedor removes it, so such a load gives no row.
    s.Sql = QStringLiteral(
                "select %1current_date as data, r.cod_vendedor as codigo_vendedor,"
                " %4 as lote, cast(:xhistorico as varchar(100)) as historico,"
                " coalesce(r.comissao, 0) as valor, current_user as usuario, current_time as hora,"
                " 0 as codigo_cliente, cast('' as varchar(20)) as documento, coalesce(r.venda, 0) as venda,"
                " %5 as motorista, cast(:xcc as varchar(30)) as centro_custo"
                " from (select n.*%2 from"
                " (select %9 as ordem, g.*"
                " from (select %6t.cod_vendedor, sum(t.comissao_representante) as comissao,"
                " sum(t.total_venda) as venda from %7"
                " where coalesce(t.cod_vendedor, 0) > 0 group by %8t.cod_vendedor) g%3) n) r")
                .arg(conjunto ? QStringLiteral("r.carregamento, ") : ColunaChave(chaves, "CV"), ColunaMomento(chaves),
                     !faltantes ? QString() : SqlSemComissaoLancada(conjunto),
                     conjunto ? QStringLiteral("r.carregamento") : QStringLiteral("cast(:xlote as integer)"),
                     conjunto ? QStringLiteral("r.motorista_carga") : QStringLiteral("cast(:xmotorista as varchar(100))"),
                     conjunto ? QStringLiteral("k.carregamento, k.motorista as motorista_carga, ") : QString(),
                     procedimento, conjunto ? QStringLiteral("k.carregamento, k.motorista, ") : QString(),
                     SqlNumeracao(chaves, QStringLiteral("order by g.cod_vendedor")));
    // Markers in text order: the select list, the key's first instant, the
    // loads of the procedure, the check for rows there.
    if (!conjunto) s.Valores << d.Carregamento;
    s.Valores << HISTORICO_TELEVENDAS;
    if (!conjunto) s.Valores << d.Motorista;
    s.Valores << d.CcComissao;
    if (chaves) s.Valores << inicioChaves;
    // For one load this supplies the argument of the procedure, for a set the values of the
    // condition that chooses the loads. Both markers stand after the key's instant and before the
    // check.
    cargas.Valores(s.Valores);
    if (faltantes) {
        if (!conjunto) s.Valores << d.Carregamento;
        s.Valores << HISTORICO_TELEVENDAS;
        if (!conjunto) s.Valores << d.Motorista;
    }
    return s;
}

// The list is cleared first, so a caller that gets false is left with no old beneficiaries. True
// with an empty list is possible when the table has no rows.
bool LerFavorecidos(QVector<TFavorecidoRegra>& favorecidos) {
    favorecidos.clear();
    auto f = CarregarTabelaCache(QStringLiteral("seg13.data"));
    if (!f->Active()) return false;
    for (f->First(); !f->Eof(); f->Next()) {
        TFavorecidoRegra r;
        r.Codigo = f->FieldByName(QStringLiteral("CODIGO")).AsInteger();
        // The percentage counts with four decimals, as the host writes it.
        r.Percentual = ValorParaSQL(f->FieldByName(QStringLiteral("PERCENTUAL")).AsFloat()).toDouble();
        favorecidos.append(r);
    }
    return true;
}

// Multiplies one sales total by the list of beneficiaries, passed in as bound rows. Sales of 1000
// and a percentage of 2.5 give a value of 25. A load without sales still gives a total of zero, so
// its beneficiaries get rows of zero rather than none.
TSelecaoComissoes SelecaoProlabores(const TDadosComissoes& d, const QVector<TFavorecidoRegra>& favorecidos,
                                    bool faltantes, const QDateTime& inicioChaves) {
    TSelecaoComissoes s;
    const TAlcanceCargas cargas = Alcance(d);
    const bool conjunto = cargas.Conjunto();
    const bool chaves = inicioChaves.isValid() && !conjunto;
    s.Colunas = QStringList{QStringLiteral("data"),      QStringLiteral("codigo_favorecido"), QStringLiteral("lote"),
                            QStringLiteral("historico"), QStringLiteral("valor"),             QStringLiteral("usuario"),
                            QStringLiteral("hora"),      QStringLiteral("documento"),         QStringLiteral("venda"),
                            QStringLiteral("motorista"), QStringLiteral("centro_custo")};
    if (chaves) s.Colunas.prepend(QStringLiteral("coddh"));
    if (conjunto) s.Colunas.prepend(QStringLiteral("carregamento"));
    // The columns are already filled but the text stays empty, which InserirSelecao takes as
    // nothing to write. Going on would build an empty derived table, which is not valid SQL.
    if (favorecidos.isEmpty()) return s;
    QStringList linhas;
    QVariantList valoresFavorecidos;
    for (int i = 0; i < favorecidos.size(); ++i) {
        // rdb$database is Firebird's one-row system table, so each such select yields one
        // beneficiary. The casts give the parameters a type, which a bare marker in a select list
        // lacks.
        linhas << QStringLiteral(
            "select cast(:xposicao as integer) as posicao, cast(:xcodigo as integer) as codigo,"
            " cast(:xpercentual as double precision) as percentual from rdb$database");
        // The index is bound as posicao because a union has no order of its own; the numbering
        // sorts by it to follow the cache's order.
        valoresFavorecidos << i << favorecidos.at(i).Codigo << favorecidos.at(i).Percentual;
    }
    // The load's sales once; each beneficiary's share is a percentage of it.
    // Over a set of loads, each load's sales (none counts as zero) with its
    // driver, and the rows already there looked for per load.
    const QString vendas =
        conjunto ? QStringLiteral("select k.carregamento, k.motorista, coalesce((select sum%1%2), 0) as venda from (%3) k")
                       .arg(SqlValorLinha(QStringLiteral("pp")),
                            SqlLinhasDeVenda(QString(), cargas, QStringLiteral("k.carregamento")),
                            SqlConjuntoCargas(cargas.Condicao))
                 : QStringLiteral("select coalesce(sum%1, 0) as venda%2")
                       .arg(SqlValorLinha(QStringLiteral("pp")), SqlLinhasDeVenda());
    // The two forms use different aliases because they are placed at different levels. For one
    // load the check sits on f, before the rows are numbered, so skipped beneficiaries use up no
    // key. For a set it follows the cross join, where v supplies load and driver.
    const QString naoLancados =
        conjunto ? QStringLiteral(" where not exists (select 1 from prolabores x"
                                  " where x.codigo_favorecido = r.codigo and x.lote = v.carregamento"
                                  " and x.historico = :xhistorico2 and x.motorista = v.motorista)")
                 : QStringLiteral(" where not exists (select 1 from prolabores x"
                                  " where x.codigo_favorecido = f.codigo and x.lote = :xlote2"
                                  " and x.historico = :xhistorico2 and x.motorista = :xmotorista2)");
    // The names :xposicao, :xcodigo and :xpercentual recur in each branch of the union, which
    // works because the values are matched by position, three per beneficiary.
    const QString beneficiarios = QStringLiteral("(select n.*%1 from (select %2 as ordem, f.codigo, f.percentual"
                                                 " from (%3) f%4) n) r")
                                      .arg(ColunaMomento(chaves), SqlNumeracao(chaves, QStringLiteral("order by f.posicao")),
                                           linhas.join(QStringLiteral(" union all ")),
                                           faltantes && !conjunto ? naoLancados : QString());
    // Over a set of loads the loads lead, so that each one's sales are
    // summed once.
    s.Sql = QStringLiteral(
                "select %1current_date as data, r.codigo as codigo_favorecido, %2 as lote,"
                " cast(:xhistorico as varchar(100)) as historico, v.venda * r.percentual / 100.0 as valor,"
                " current_user as usuario, current_time as hora, cast('' as varchar(20)) as documento, v.venda,"
                " %3 as motorista, cast(:xcc as varchar(30)) as centro_custo from %4")
                .arg(conjunto ? QStringLiteral("v.carregamento, ") : ColunaChave(chaves, "PL"),
                     conjunto ? QStringLiteral("v.carregamento") : QStringLiteral("cast(:xlote as integer)"),
                     conjunto ? QStringLiteral("v.motorista") : QStringLiteral("cast(:xmotorista as varchar(100))"),
                     conjunto ? QStringLiteral("(%1) v cross join %2%3").arg(vendas, beneficiarios, faltantes ? naoLancados : QString())
                              : QStringLiteral("%1 cross join (%2) v").arg(beneficiarios, vendas));
    // Markers in text order: the select list, the key's first instant, the
    // beneficiaries, the check for rows there, the load of the sales; over
    // a set, the loads before the beneficiaries.
    if (!conjunto) s.Valores << d.Carregamento;
    s.Valores << HISTORICO_PRESTACAO;
    if (!conjunto) s.Valores << d.Motorista;
    s.Valores << d.CcComissao;
    if (chaves) s.Valores << inicioChaves;
    // Over a set the sales come first in the from clause, so their values precede the
    // beneficiaries; for one load the sales come last and their value is added after the check.
    // Moving either part of the text means moving its values too.
    if (conjunto) cargas.Valores(s.Valores);
    s.Valores += valoresFavorecidos;
    if (faltantes && !conjunto) s.Valores << d.Carregamento << HISTORICO_PRESTACAO << d.Motorista;
    if (!conjunto) cargas.Valores(s.Valores);
    if (faltantes && conjunto) s.Valores << HISTORICO_PRESTACAO;
    return s;
}

// Both inserts run through one command and draw from the same `chaves`, so the voucher keys follow
// on from those of the commissions. The result counts the rows of both.
int LancarComissoes(const TDadosComissoes& d, TSequenciaCodDH& chaves, TProgresso* progresso) {
    auto pe = Comando(d);
    TComando& escrita = *pe;

    // The representatives' rows in one statement, keys drawn for the rows
    // written only, in representative order.
    int escritas = InserirSelecao(escrita, "comissao", chaves, progresso, [&](const QDateTime& inicio) {
        return SelecaoComissoes(d, true, inicio);
    });

    // Travel vouchers handed to representatives come off their commission:
    // one statement, their keys after the representatives'.
    escritas += InserirSelecao(escrita, "comissao", chaves, progresso,
                               [&d](const QDateTime& inicio) { return SelecaoVales(d, inicio); });
    Completar(progresso);
    return escritas;
}

int LancarComissoesTelevendas(const TDadosComissoes& d, TSequenciaCodDH& chaves, TProgresso* progresso) {
    // The host's procedure read inside the one statement that writes its
    // rows.
    auto pe = Comando(d);
    // Passing true leaves out the representatives who already have a telesales row for this load
    // and driver, so repeating the step adds just what is lacking.
    const int escritas = InserirSelecao(*pe, "comissao", chaves, progresso, [&d](const QDateTime& inicio) {
        return SelecaoTelevendas(d, true, inicio);
    });
    Completar(progresso);
    return escritas;
}

int LancarProlabores(const TDadosComissoes& d, TSequenciaCodDH& chaves, TProgresso* progresso) {
    QVector<TFavorecidoRegra> favorecidos;
    // A file that cannot be opened is not an error here: the bar is still completed and zero is
    // returned, before any command is created.
    if (!LerFavorecidos(favorecidos)) {
        Completar(progresso);
        return 0;
    }
    auto pe = Comando(d);
    // At most one row per beneficiary, the load's sales summed once, in the
    // insert.
    const int escritas = InserirSelecao(
        *pe, "prolabores", chaves, progresso,
        [&](const QDateTime& inicio) { return SelecaoProlabores(d, favorecidos, true, inicio); });
    Completar(progresso);
    return escritas;
}

int LancarComissoesCarregamento(TVexoIBDatabase& banco, int carregamento) {
    const QVariant cc = LerValorCache(QStringLiteral("seg05.data"), QStringLiteral("cc_comissao_vendedor"));
    // A missing or null setting leaves the cost centre empty, and the commissions are posted all
    // the same.
    const QString centroCusto = cc.isValid() && !cc.isNull() ? cc.toString() : QString();
    // One transaction per load, which starts by taking its closed batches:
    // a restoration or closing of the load running meanwhile holds them, and
    // the re-posting then refuses instead of paying a load being reopened.
    TOperacaoDinheiro op(banco);
    TComando leitura(op.Transacao());
    // A second command on the same transaction, because the select stays open in `leitura` while
    // the loop checks and inserts through this one.
    TComando escrita(op.Transacao());
    // Must come before the sales are read, so that the amounts come from batches this transaction
    // already holds.
    TomarLotesDaCarga(escrita, carregamento, true, QStringLiteral("Comissoes"));
    TVexoIBQuery& q =
        leitura.Abrir(QStringLiteral("select pm.cod_vendedor, lm.data_fechamento, lm.motorista,"
                                     " sum%1 as comissao_normal, sum%2 as comissao_adicional, sum%3 as "
                                     "venda%4"
                                     " group by pm.cod_vendedor, lm.data_fechamento, lm.motorista")
                          .arg(SqlComissaoNormal(QStringLiteral("pp")), SqlComissaoAdicional(QStringLiteral("pp")),
                               SqlValorLinha(QStringLiteral("pp")), SqlLinhasDeVenda()),
                      {carregamento});
    // One sequence serves the whole load, and InserirSeFaltar draws from it just for rows it
    // really writes.
    TSequenciaCodDH chaves;
    int escritas = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        TLinhaComissao l;
        l.Data = q.FieldByName(QStringLiteral("DATA_FECHAMENTO")).AsDate();
        l.Vendedor = q.FieldByName(QStringLiteral("COD_VENDEDOR")).AsInteger();
        l.Lote = carregamento;
        l.Historico = HISTORICO_PRESTACAO;
        // Normal plus additional for all representatives here: 80 and 12 give 92, whatever the
        // method or code. ValorComissao is deliberately not applied on this path.
        l.Valor = q.FieldByName(QStringLiteral("COMISSAO_NORMAL")).AsFloat() +
                  q.FieldByName(QStringLiteral("COMISSAO_ADICIONAL")).AsFloat();
        l.Venda = q.FieldByName(QStringLiteral("VENDA")).AsFloat();
        l.Motorista = q.FieldByName(QStringLiteral("MOTORISTA")).AsString();
        l.CentroCusto = centroCusto;
        if (InserirSeFaltar(escrita, chaves, l)) ++escritas;
    }
    // Placed after the loop, so the rows of the load become permanent together and not one at a
    // time.
    op.Commit();
    return escritas;
}

// Loads are handled strictly one after another, each committed before the next begins. The bar
// moves on after a load is done, even if that load wrote no rows, and the result is the sum over
// the list; an empty list gives zero.
int RelancarComissoes(TVexoIBDatabase& banco, const QVector<int>& carregamentos, TProgresso* progresso) {
    TProgressoEscopo barra(progresso, carregamentos.size());
    int escritas = 0;
    for (int carga : carregamentos) {
        escritas += LancarComissoesCarregamento(banco, carga);
        barra.Avancar();
    }
    return escritas;
}
