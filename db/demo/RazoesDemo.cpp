#include "CadastrosDemo.h"
#include "ModeloCargaDemo.h"
#include "Sorteio.h"

#include <QMap>
#include <QTime>

#include <tuple>

namespace Demo {

namespace {
const QString SIM = QStringLiteral("SIM");
const QString NAO = QStringLiteral("NÃO");
const QString PRESTACAO = QStringLiteral("PRESTAÇÃO DE CONTAS");
const QString VAZIO = QStringLiteral("");
}  // namespace

double TCarga::Saldo() const {
    double movimento = 0, devolvido = 0, pedidos = 0;
    for (const TLanc& l : lancamentos) movimento += l.valor;
    for (const TDevol& d : devolucoes) devolvido += d.quantidade * d.valorUnitario;
    for (const TMerc& m : mercadorias) devolvido += m.quantidade * m.valorUnitario;
    for (const TLote& l : lotes) pedidos += l.totalPedidos;
    return movimento + devolvido - (pedidos + vale);
}

const TPedido* TCarga::Pedido(int numero) const {
    for (const TLote& l : lotes)
        for (const TPedido& p : l.pedidos)
            if (p.numero == numero) return &p;
    return nullptr;
}

QString TChaves::Formatar(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QString::number(t.date().dayOfWeek() % 7 + 1);
}

QString TChaves::Proxima() {
    t_ = t_.addMSecs(1);
    return Formatar(t_);
}

TRazoes::TRazoes(TGravacao& g)
    : caixa(g, QStringLiteral("caixaempresarial"),
            {"data",      "data_hora", "usuario",      "deb_cre",        "despesa",    "valor",      "descricao",
             "movimento", "origem",    "nf",           "cod_fornecedor", "antecipado", "documento",  "tppagto",
             "fechado",   "coddh",     "centro_custo", "prest",          "pedido",     "nome_banco", "agencia",
             "conta",     "cd"}),
      receber(g, QStringLiteral("contas_receber"), {"data_hora",
                                                    "codigo_cliente",
                                                    "nome_cliente",
                                                    "documento",
                                                    "data_emissao",
                                                    "vencimento",
                                                    "valor",
                                                    "historico",
                                                    "baixado",
                                                    "prest",
                                                    "pedido",
                                                    "vendedor",
                                                    "nome",
                                                    "valor_baixado",
                                                    "perdido",
                                                    "juros",
                                                    "usuario",
                                                    "cobranca",
                                                    "cd",
                                                    "coddh",
                                                    "comissao_estornada",
                                                    "tipo_documento",
                                                    "nominal",
                                                    "centro_custo"}),
      pagar(g, QStringLiteral("contas_pagar"),
            {"documento", "data_emissao", "vencimento", "historico", "cod_fornecedor", "baixado", "prest", "valor"}),
      custo(g, QStringLiteral("custo"),
            {"referencia", "cliente", "pedido", "tipopg", "quant", "valor_bruto", "despesa", "valor_liquido",
             "diferenca_icms", "produto", "cod_vendedor", "prest", "varejo"}),
      comissao(g, QStringLiteral("comissao"),
               {"coddh", "data", "codigo_vendedor", "lote", "historico", "valor", "usuario", "hora", "codigo_cliente",
                "documento", "venda", "motorista", "centro_custo"}),
      prolabores(g, QStringLiteral("prolabores"),
                 {"coddh", "data", "codigo_favorecido", "lote", "historico", "valor", "usuario", "hora", "documento",
                  "venda", "motorista", "centro_custo"}) {}

namespace {

// The kind of a receivable from its cost centre, later rules winning.
QString TipoDocumento(const QString& cc) {
    QString tipo = QStringLiteral("OT");
    if (cc == Config::CcReceberChDevolvido) tipo = QStringLiteral("D2");
    if (!Config::CcReceberCheques.isEmpty() && cc.contains(Config::CcReceberCheques)) tipo = QStringLiteral("CH");
    if (cc == Config::CcReceberDuplicatas) tipo = QStringLiteral("DP");
    if (cc == Config::CcReceberPromissorias) tipo = QStringLiteral("PR");
    if (cc == Config::CcReceberCartoes) tipo = QStringLiteral("CC");
    return tipo;
}

// Commission of a representative at closing, by the codes with rules of
// their own.
double ComissaoRepresentante(int codigo, double total, double normal, double adicional) {
    if (codigo == 161) return total;
    const bool percentual = VendedorDemo(codigo).calculo == QLatin1String("PERCENTUAL");
    const bool comAdicional = codigo == 174 || codigo == 175 || codigo == 191 || codigo == 246 || codigo == 255;
    if (percentual && !comAdicional) return normal;
    return normal + adicional;
}

struct TSomaVendas {
    double total = 0, normal = 0, adicional = 0, venda = 0;
};

}  // namespace

void GravarRazoes(const TCarga& carga, const QString& centro, const QVector<TClienteDemo>& clientes, TRazoes& r,
                  TSorteio& s) {
    const QDate f = carga.fechamento;
    const QDateTime momento(f, QTime(17, 30));
    const QString motoristaCurto = carga.motorista.left(15);
    const QString usuario = QStringLiteral("FINANCEIRO");
    TChaves chaves(momento.addSecs(carga.numero % 3600));
    const QTime hora(17, 35);

    // Receivables of old loads were mostly settled by the host since; the
    // recent loads keep theirs open, except the one meant to refuse its
    // restoration.
    auto receberBaixado = [&](int ordem) {
        if (carga.perfil == TPerfil::FechadoComBaixa) return ordem == 0;
        if (carga.perfil != TPerfil::Fechado) return false;
        return s.Chance(70);
    };

    // Cash book: the cash of the load and its expense pairs, per group of
    // type, destination and bank data, as the closing summary groups them.
    using TChaveGrupo = std::tuple<QString, QString, QString, QString, QString>;
    QMap<TChaveGrupo, double> grupos;
    for (const TLanc& l : carga.lancamentos)
        grupos[{l.tipo, TipoDemo(l.tipo).destino, l.agencia.toString(), l.conta.toString(), l.nomeBanco.toString()}] +=
            l.valor;
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
        const TTipoDemo& tipo = TipoDemo(std::get<0>(it.key()));
        const double total = it.value();
        if (std::get<1>(it.key()) != Config::MvPadraoCarregamento || !tipo.filialDestino.isEmpty()) continue;
        const QString banco = std::get<4>(it.key()), agencia = std::get<2>(it.key()), conta = std::get<3>(it.key());
        auto lancar = [&](const QString& debCre, const QString& despesa, const QString& descricao, const QString& cc,
                          const QString& origem) {
            r.caixa.Gravar({f,
                            momento,
                            usuario,
                            debCre,
                            despesa,
                            total,
                            descricao,
                            Config::MvPadraoCarregamento,
                            origem,
                            QStringLiteral("0"),
                            0,
                            NAO,
                            motoristaCurto,
                            QStringLiteral("P"),
                            NAO,
                            chaves.Proxima() + QStringLiteral("MV"),
                            cc,
                            carga.numero,
                            0,
                            banco,
                            agencia,
                            conta,
                            centro});
        };
        if (tipo.tag1 == QLatin1String("DNPREST") && total > 0 && tipo.descricao != QLatin1String("ANTEC. DINHEIRO")) {
            lancar(QStringLiteral("CRÉDITO"), QStringLiteral("NT"), tipo.descricaoPadrao, Config::CcReceitasDinheiro,
                   QStringLiteral("DNPREST"));
        } else if (tipo.tag1 == QLatin1String("DSPREST")) {
            const QString d = tipo.descricaoPadrao + QStringLiteral(" :") + QString::number(carga.numero);
            lancar(QStringLiteral("CRÉDITO"), QStringLiteral("NT"), d + QStringLiteral(" (CREDITO ANULAR)"),
                   Config::CcDespCreCarregamento, QStringLiteral("DSPREST"));
            lancar(QStringLiteral("DÉBITO"), QStringLiteral("SIM"), d, Config::CcDespDebCarregamento,
                   QStringLiteral("DSPREST"));
        }
    }

    // Receivables, one per entry to be received, and the payables the host
    // opened for the fleet card and the fines of the trip.
    int ordemReceber = 0;
    for (const TLanc& l : carga.lancamentos) {
        const TTipoDemo& tipo = TipoDemo(l.tipo);
        if (tipo.destino == QLatin1String("RECEBER") && l.pedido > 0) {
            const TPedido* p = carga.Pedido(l.pedido);
            const int cliente = tipo.favorecido > 0 ? Config::ClienteFavorecido : p->cliente;
            const bool baixado = receberBaixado(ordemReceber++);
            r.receber.Gravar({momento,
                              cliente,
                              clientes.at(p->cliente - 1).nome,
                              l.documento,
                              f,
                              l.vencimento,
                              l.valor,
                              tipo.descricaoPadrao.left(60),
                              baixado ? SIM : NAO,
                              carga.numero,
                              l.pedido,
                              p->vendedor,
                              VendedorDemo(p->vendedor).nome,
                              baixado ? l.valor : 0.0,
                              NAO,
                              0.0,
                              usuario,
                              NAO,
                              centro,
                              chaves.Proxima() + QStringLiteral("CR"),
                              NAO,
                              TipoDocumento(l.centroCusto),
                              l.nominal,
                              l.centroCusto});
        } else if (tipo.destino == QLatin1String("PAGAR") && l.valor != 0 && !l.descricao.startsWith("EST:")) {
            const bool baixado = carga.perfil == TPerfil::Fechado && s.Chance(60);
            r.pagar.Gravar({l.documento, f, l.vencimento, tipo.descricaoPadrao,
                            l.tipo == QLatin1String("CTF") ? 7001 : 7002, baixado ? SIM : NAO, carga.numero,
                            std::abs(l.valor)});
        }
    }

    // Costs and invoicing of what was sold (the order lines already reduced
    // by the returns), and the earlier returns as negative rows.
    for (const TLote& lote : carga.lotes)
        for (const TPedido& p : lote.pedidos) {
            if (!p.EhVenda() && p.tipoNoLote != QLatin1String("ANTERIOR")) continue;
            for (const TItem& i : p.itens) {
                const TProdutoDemo& prod = ProdutoDemo(i.codigo);
                r.custo.Gravar({f, p.cliente, p.numero, i.tipoPagamento, i.quantidade, i.valorUnitario,
                                i.valorUnitario * i.quantidade * prod.despesa / 100.0,
                                (i.valorUnitario - prod.custo) * i.quantidade, 0.0, i.codigo, p.vendedor, carga.numero,
                                NAO});
            }
        }
    for (const TDevol& d : carga.devolucoes) {
        if (d.tipo != QLatin1String("ANTERIOR")) continue;
        const TProdutoDemo& prod = ProdutoDemo(d.codigo);
        r.custo.Gravar({f, 0, d.pedido, QStringLiteral("1"), -d.quantidade, d.valorUnitario,
                        d.valorUnitario * d.quantidade * prod.despesa / 100.0,
                        (d.valorUnitario - prod.custo) * d.quantidade, 0.0, d.codigo, 0, carga.numero, NAO});
    }

    // Commissions: representatives by their rules, telesales, vouchers given
    // to representatives, reversals of earlier returns; then the fees.
    QMap<int, TSomaVendas> porVendedor, porTelevendas;
    double vendaCarga = 0;
    for (const TLote& lote : carga.lotes)
        for (const TPedido& p : lote.pedidos) {
            if (!p.EhVenda()) continue;
            for (const TItem& i : p.itens) {
                const double venda = i.quantidade * i.valorUnitario;
                vendaCarga += venda;
                if (p.vendedor != Config::CodigoTelevendas) {
                    TSomaVendas& sv = porVendedor[p.vendedor];
                    sv.total += venda * i.comissao / 100.0;
                    sv.normal += i.quantidade * i.valorOriginal * i.comissao / 100.0;
                    sv.adicional += i.quantidade * i.comissaoAdicional;
                    sv.venda += venda;
                }
                if (p.Televendas() > 0) porTelevendas[p.Televendas()].venda += venda;
            }
        }
    auto comissao = [&](int vendedor, const QString& historico, double valor, double venda, int lote, int cliente,
                        const QString& documento, const QString& cc) {
        r.comissao.Gravar({chaves.Proxima() + QStringLiteral("CV"), f, vendedor, lote, historico, valor, usuario, hora,
                           cliente, documento, venda, carga.motorista, cc});
    };
    for (auto it = porVendedor.cbegin(); it != porVendedor.cend(); ++it)
        comissao(it.key(), PRESTACAO, ComissaoRepresentante(it.key(), it->total, it->normal, it->adicional), it->venda,
                 carga.numero, 0, VAZIO, Config::CcComissaoVendedor);
    for (auto it = porTelevendas.cbegin(); it != porTelevendas.cend(); ++it)
        comissao(it.key(), QStringLiteral("PREST. CONTAS - TELEVENDAS"), it->venda * 0.01, it->venda, carga.numero, 0,
                 VAZIO, Config::CcComissaoVendedor);
    for (const TLanc& l : carga.lancamentos) {
        if (l.tipo != Config::TipoValeVendedor) continue;
        int vendedor = 0;
        for (const TLote& lote : carga.lotes)
            if (lote.numero == l.lote) vendedor = lote.vendedor;
        comissao(vendedor, l.descricao, -l.valor, 0.0, carga.numero, 0, VAZIO, l.centroCusto);
    }
    for (const TDevol& d : carga.devolucoes) {
        if (d.tipo != QLatin1String("ANTERIOR") || d.voltarEstoque != SIM) continue;
        const double valor = -(d.quantidade * d.valorUnitario * ProdutoDemo(d.codigo).comissao / 100.0);
        comissao(d.vendedorPedido, QStringLiteral("EST: PRODUTOS/PEDIDOS DEVOLVIDOS POR DEVOLUCAO ANTERIOR"), valor,
                 0.0, d.lote, d.clientePedido, QString::number(d.pedido), Config::CcDevolucaoPedido);
    }
    for (const TFavorecidoDemo& fav : FavorecidosDemo())
        r.prolabores.Gravar({chaves.Proxima() + QStringLiteral("PL"), f, fav.codigo, carga.numero, PRESTACAO,
                             vendaCarga * fav.percentual / 100.0, usuario, hora, VAZIO, vendaCarga, carga.motorista,
                             Config::CcComissaoVendedor});
}

}  // namespace Demo
