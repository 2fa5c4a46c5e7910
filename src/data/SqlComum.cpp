#include "SqlComum.h"

#include <QLocale>

QString TextoSQL(const QString& texto) {
    QString s = texto;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString DataSQL(const QDate& data) {
    return QLatin1Char('\'') + data.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
}

QString ValorParaSQL(double valor) {
    // The C locale: a point, no grouping, whatever the workstation says.
    QString s = QLocale::c().toString(valor, 'f', 4);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (s == QLatin1String("-0.0000")) s = QStringLiteral("0.0000");
    return s.isEmpty() ? QStringLiteral("0.0000") : s;
}

// The inner aliases are unusual on purpose: the argument may name columns of
// the outer statement, which a common alias such as "lp" would shadow.
QString SqlValorPedidosLote(const QString& lote) {
    return QStringLiteral("coalesce((select sum(vp_i.quantidade * vp_i.valor_unitario)"
                          " from lotes_pedidos vp_l join pedidos_produtos vp_i on vp_i.cod_pedido = vp_l.pedido"
                          " where vp_l.num_lote = %1), 0)")
        .arg(lote);
}

QString SqlValorDevolucoesLote(const QString& lote) {
    return QStringLiteral("coalesce((select sum(vd_d.quantidade * vd_d.valor_unitario)"
                          " from lotes_devolucoes vd_d where vd_d.num_lote = %1), 0)")
        .arg(lote);
}

QString SqlValorMercadoriasLote(const QString& lote) {
    return QStringLiteral("coalesce((select sum(vm_m.quantidade * vm_m.valor_unitario)"
                          " from lotes_mercadoria vm_m where vm_m.num_lote = %1), 0)")
        .arg(lote);
}

QString SqlMovimentoCarregamento(const QString& carregamento) {
    return QStringLiteral("coalesce((select sum(mc_p.valor) from lotes_prest mc_p"
                          " join lotes_mestre mc_m on mc_m.numero = mc_p.lote"
                          " where mc_m.carregamento = %1), 0)")
        .arg(carregamento);
}

QString SqlFaturamentoCarregamento(const QString& carregamento) {
    return QStringLiteral("coalesce((select sum(fc_c.quant * fc_c.valor_bruto) from custo fc_c"
                          " where fc_c.prest = %1), 0)")
        .arg(carregamento);
}

QString SqlComissaoNormal(const QString& item) {
    return QStringLiteral("(%1.quantidade * %1.valor_original * %1.comissao / 100)").arg(item);
}

QString SqlComissaoAdicional(const QString& item) {
    return QStringLiteral("(%1.quantidade * %1.comissao_adicional)").arg(item);
}

QString SqlTipoVenda(const QString& tipo) {
    return QStringLiteral("(%1 in ('VENDA', 'MOSTRUARIO'))").arg(tipo);
}

double ComissaoNormal(double quantidade, double valorOriginal, double percentual) {
    return quantidade * valorOriginal * percentual / 100.0;
}

double ComissaoAdicional(double quantidade, double comissaoAdicional) {
    return quantidade * comissaoAdicional;
}

bool TipoDeVenda(const QString& tipo) {
    return tipo == QLatin1String("VENDA") || tipo == QLatin1String("MOSTRUARIO");
}

double SaldoCarregamento(double movimento, double devolucoesMercadorias, double totalPedidos, double valeViagem) {
    return movimento + devolucoesMercadorias - (totalPedidos + valeViagem);
}

bool ValorNegativo(double valor) {
    return valor < -0.005;
}
