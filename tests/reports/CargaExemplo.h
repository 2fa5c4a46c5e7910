#pragma once
// One small load that shows what the load reports must get right, shared by
// the report tests and the command-line golden tests.
//
// Load 500, arrived 20/12/2026, driver "ANTÔNIO PEREIRA", open ("PREST"):
//   batch 101, representative 12 "JOSÉ DA SILVA - NORTE - GO", no odometer;
//   batch 102, representative 7 "MARIA SOUZA" (no "-"), km 1000 to 1500;
//   batch 103, representative 12, no orders (missing from section 01).
// Orders:
//   9001 customer 1, rep 12, batch 101, VENDA, 15/12/2026, paid at sight:
//        2 x product 5000000 at 10,00 (list 12,00, 5 %, 0,50 per unit) and
//        1 x product 100 at 30,00 (list 30,00, 3 %);
//   9002 customer 2, rep 12, batch 101, TROCA (never a sale), 16/12/2026;
//   9003 customer 1, rep 7, batch 102, VENDA, 14/12/2026, no hand-held row:
//        1 x product 100 at 50,00 (list 50,00, 2 %).
// Entries: DINHEIRO 20 on 9001, DINHEIRO 50 on 9003 (no hand-held row: not in
// the mirror), CHEQUE 25 on 9001 to be received; general CTF 0 and CTF 15,
// DESPESA-G -30 on a cost centre with a long name; BOLETO 40 on 9001 for the
// memo (MEMO) and PROMISSORIA 10 on 9003 with no destination.
// A returned product (1 x 100 at 30,00) and goods (3 boxes at 4,00).

#include "Construtores.h"

#include <QDate>

constexpr int CARGA_EXEMPLO = 500;

inline void MontarCargaExemplo(TConstrutor& c) {
    c.Vendedor(12, QStringLiteral("JOSÉ DA SILVA - NORTE - GO"));
    c.Vendedor(7, QStringLiteral("MARIA SOUZA"));
    c.Vendedor(30, QStringLiteral("PEDRO SEM VENDAS"));
    c.Sql(QStringLiteral("update vendedores set funcao = 'SUPERVISOR' where codigo = 30"));
    c.Cliente(1, QStringLiteral("MERCADO AURORA"), QStringLiteral("12.345.678/0001-90"));
    c.Cliente(2, QStringLiteral("PADARIA D'OESTE"), QStringLiteral("98.765.432/0001-10"));
    c.Sql(QStringLiteral("update clientes set cidade = 'GOIÂNIA', uf = 'GO', rg_ie = '10.111.222-3' where codigo = 1"));
    c.Sql(
        QStringLiteral("update clientes set cidade = 'ANÁPOLIS', uf = 'GO', rg_ie = '20.333.444-5' where codigo = 2"));
    c.Sql(QStringLiteral("insert into produtos (codigo, nome) values (100, 'ARROZ TIPO 1 5KG')"));
    c.Sql(QStringLiteral("insert into produtos (codigo, nome) values (5000000, 'SABONETE 90G')"));

    for (const auto& [numero, vendedor] : {std::pair<int, int>{101, 12}, {102, 7}, {103, 12}}) {
        TLoteTeste l;
        l.numero = numero;
        l.carregamento = CARGA_EXEMPLO;
        l.vendedor = vendedor;
        l.saida = QDate(2026, 12, 18);
        l.chegada = QDate(2026, 12, 20);
        l.motorista = QStringLiteral("ANTÔNIO PEREIRA");
        l.totalPedidos = numero == 101 ? 50 : numero == 102 ? 50 : 0;
        l.valeViagem = 100;
        c.Lote(l);
    }
    c.Sql(QStringLiteral("update lotes_mestre set km_inicial = 1000, km_final = 1500 where numero = 102"));
    c.Sql(QStringLiteral(
        "update lotes_mestre set motivo_erro = 'SALDO NEGATIVO ACIMA DO LIMITE' where carregamento = 500"));

    c.Pedido(9001, 1, 12, 101);
    c.Pedido(9002, 2, 12, 101, QStringLiteral("TROCA"));
    c.Pedido(9003, 1, 7, 102);
    c.Sql(QStringLiteral("update pedidos_mestre set data = '2026-12-15', numero_nfe = 7001 where pedido = 9001"));
    c.Sql(QStringLiteral("update pedidos_mestre set data = '2026-12-16', numero_nfe = 7002 where pedido = 9002"));
    c.Sql(QStringLiteral("update pedidos_mestre set data = '2026-12-14', numero_nfe = 7003 where pedido = 9003"));
    c.Sql(QStringLiteral("insert into pedidos_palm (pedido, pgto) values (9001, 'À VISTA')"));
    const TItemTeste itens[] = {
        {9001, 2, 10, QStringLiteral("1"), 12, 5, 0.5, 5000000, 1},
        {9001, 1, 30, QStringLiteral("1"), 30, 3, 0, 100, 2},
        {9002, 4, 5, QStringLiteral("1"), 5, 10, 1, 100, 1},
        {9003, 1, 50, QStringLiteral("2"), 50, 2, 0, 100, 1},
    };
    for (const TItemTeste& i : itens) c.Item(i);

    struct Entrada {
        int lote;
        QVariant pedido;
        const char* tipo;
        double valor;
        const char* descricao;
        const char* destino;
        const char* documento;
        const char* centro;
    };
    const Entrada entradas[] = {
        {101, 9001, "DINHEIRO", 20, "", "RECEBER", "", ""},
        {102, 9003, "DINHEIRO", 50, "", "RECEBER", "", ""},
        {101, 9001, "CHEQUE", 25, "", "PAGAR", "CH-001", ""},
        {101, QVariant(), "CTF", 0, "CTF ZERADO", "", "", ""},
        {101, QVariant(), "CTF", 15, "CTF DA VIAGEM", "", "", ""},
        {101, 9001, "BOLETO", 40, "", "MEMO", "BL-9", ""},
        {102, 9003, "PROMISSORIA", 10, "", "", "NP-1", ""},
        {102, QVariant(), "DESPESA-G", -30, "PEDÁGIO", "", "", "COMBUSTÍVEL E PEDÁGIO NA ESTRADA"},
    };
    int minuto = 0;
    for (const Entrada& e : entradas)
        c.Sql(QStringLiteral("insert into lotes_prest (lote, pedido, tipo, valor, descricao, destino, doc_numero,"
                             " vencimento, centro_custo_str, escopo, status, momento)"
                             " values (:xlote, :xpedido, :xtipo, :xvalor, :xdescricao, :xdestino, :xdoc, '2026-12-20',"
                             " :xcentro, :xescopo, 'PREST', :xmomento)"),
              {e.lote, e.pedido, QString::fromUtf8(e.tipo), e.valor, QString::fromUtf8(e.descricao),
               QString::fromUtf8(e.destino), QString::fromUtf8(e.documento), QString::fromUtf8(e.centro),
               e.pedido.isValid() ? QStringLiteral("P") : QStringLiteral("G"),
               QDateTime(QDate(2026, 12, 20), QTime(10, minuto++))});

    c.Devolucao(101, 9001, 100, 1, 30);
    c.Mercadoria(102, 2, QStringLiteral("CAIXA PLÁSTICA"), 3, 4);
}
